// SPDX-License-Identifier: GPL-2.0-or-later
// WRITE FIRMWARE with fast programming through a real guard against the
// simulated receiver: the flash ends up as the file says, the chips never stay
// in unlock bypass mode, and the job reports exactly as the standard one does.
#include <gmock/gmock.h>

#include <algorithm>

#include "SimGuardFixture.h"

namespace quorix {

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

constexpr uint32_t kErasedWord = 0xFFFFFFFF;

// What a write job showed the window and the console.
struct Report {
  std::vector<std::string> replies;
  std::vector<std::pair<int, AreaEvent>> areaEvents;
  std::vector<int32_t> notifications;
  bool operator==(const Report&) const = default;
};

class FastProgrammingTest : public SimGuardFixture {
protected:
  void startReceiver(int type, const std::string& options) {
    start("type=" + std::to_string(type) + (options.empty() ? "" : "," + options));
    if (type == 1) setHardware(1);
  }
  // The whole flash, every word different from what the receiver holds now;
  // with `erasedShare` 4 every fourth word is erased (0xFFFFFFFF).
  Bytes randomImage(unsigned seed, int erasedShare = 0) {
    Bytes image = randomBytes(sim->flash().size(), seed);
    const Bytes now = flash();
    for (size_t o = 0; o < image.size(); o += 4) {
      if (erasedShare && (o / 4) % erasedShare == 0)
        std::fill_n(image.begin() + o, 4, 0xFF);
      else if (std::equal(image.begin() + o, image.begin() + o + 4, now.begin() + o))
        image[o] ^= 1;
    }
    return image;
  }
  static uint64_t programmedWords(const Bytes& image, uint32_t first, uint32_t end) {
    uint64_t words = 0;
    for (size_t o = first; o < end; o += 4) words += readLittleEndian(image, o) != kErasedWord;
    return words;
  }
  static uint32_t readLittleEndian(const Bytes& b, size_t o) {
    return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | static_cast<uint32_t>(b[o + 3]) << 24;
  }
  std::vector<std::string> write(const Bytes& file, bool fast) {
    writeFile(path("program.bin"), file);
    guard->setFirstFileName(path("program.bin"));
    guard->setFastProgramming(fast);
    return run("WFW");
  }
  // The job's report without the two lines that may differ between the two
  // algorithms: which one ran, and how many seconds it took.
  Report report(std::vector<std::string> replies) const {
    std::erase_if(replies, [](const std::string& line) {
      return line.rfind("FAST PROGRAMMING", 0) == 0 ||
             line.rfind("PROGRAMMING COMPLETION TIME", 0) == 0;
    });
    std::vector<int32_t> codes;
    for (const GuardMessage& m : host.notifications()) codes.push_back(m.code);
    return {replies, host.areaEvents(), codes};
  }
};

struct FullWriteCase {
  int type;
  std::string options;
  std::string areas;  // empty: every area
  int erasedShare;
  bool bypass;  // the chips have unlock bypass
  const char* algorithmLine;
};

TEST_F(FastProgrammingTest, FullWriteOfRandomImagesLeavesTheFlashEqualToTheFile) {
  const FullWriteCase cases[] = {
      {0, "", "", 0, true, "FAST PROGRAMMING WITH UNLOCK BYPASS ON AMD AM29LV800BB"},
      {0, "", "", 4, true, "FAST PROGRAMMING WITH UNLOCK BYPASS ON AMD AM29LV800BB"},
      // A top-boot chip's sectors line up with the area table in areas 4 to 17 only.
      {0, "chip=bt", "SSSSPSSSSSSSSSSSSP", 0, true,
       "FAST PROGRAMMING WITH UNLOCK BYPASS ON AMD AM29LV800BT"},
      // The 5-volt chips of type 1 and the ST chips have no unlock bypass.
      {1, "", "", 4, false,
       "FAST PROGRAMMING NOT AVAILABLE ON AMD AM29F400BB - STANDARD PROGRAMMING"},
      {0, "chip=m29ab", "PPPP", 0, false,
       "FAST PROGRAMMING NOT AVAILABLE ON SGS-THOMSON M29W800AB - STANDARD PROGRAMMING"},
  };
  unsigned seed = 1;
  for (const FullWriteCase& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " " + c.options);
    // One status read per program keeps the full writes quick; the chips'
    // behaviour does not depend on it.
    startReceiver(c.type, "protect=none,polls=1" + (c.options.empty() ? "" : "," + c.options));
    // Every area in a Release build; under a sanitizer (ten times slower)
    // the three small areas at the bottom, which still run both algorithms
    // through every word kind and every area step of the job.
    const size_t areaCount = c.type == 0 ? 19 : 11;
    const std::string everyArea(areaCount, 'P');
    const std::string threeAreas = "PPP" + std::string(areaCount - 3, 'S');
    const std::string areas =
        c.areas.empty() ? fullOrSanitizedSize(everyArea, threeAreas) : c.areas;
    selectAreas(areas);
    Bytes image = randomImage(seed++, c.erasedShare);
    // Where nothing is programmed the file holds what the flash holds.
    const Bytes before = flash();
    uint64_t words = 0;
    for (size_t area = 0; area < areas.size() + 1 && table.offsets[area] < image.size(); ++area) {
      const uint32_t first = table.offsets[area];
      const uint32_t end = area < areas.size() ? table.offsets[area + 1] : image.size();
      if (area < areas.size() && areas[area] == 'P')
        words += programmedWords(image, first, end);
      else
        std::copy(before.begin() + first, before.begin() + end, image.begin() + first);
    }
    const auto replies = write(image, true);

    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.back(), "\"Write Firmware\" function completed successful.");
    EXPECT_EQ(std::count(replies.begin(), replies.end(), c.algorithmLine), 1);
    EXPECT_TRUE(flash() == image) << "the flash differs from the file";
    EXPECT_EQ(sim->flash().bypassProgramCount(), c.bypass ? words : 0);
    EXPECT_EQ(sim->flash().programCount(), c.bypass ? 0 : words);
    EXPECT_FALSE(sim->flash().inBypass());
  }
}

// Area 1 changes, area 2 changes too (so a failure or break in area 1 leaves
// work behind), area 3 is cleared. The same receiver and file run once with
// each algorithm: the fast one must report exactly what the standard one does.
struct EndingCase {
  const char* name;
  std::string options;
  std::function<void(TQuorixThread&)> atSecondProgramProgressOfArea1;  // may be empty
  std::vector<int> failedAreas;
  std::string abortReport;
};

TEST_F(FastProgrammingTest, EveryEndingLeavesBypassModeAndReportsAsTheStandardAlgorithm) {
  const EndingCase cases[] = {
      {"success", "", {}, {}, ""},
      {"BREAK", "", [](TQuorixThread& g) { g.requestBreak(); }, {1}, "Operation aborted."},
      {"broken link",
       "",
       [](TQuorixThread& g) { g.watchdogNudge(); },
       {1},
       "Communication with Quorix broken."},
      {"program failure", "program-fail=1", {}, {1}, ""},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Report reports[2];
    for (const bool fast : {false, true}) {
      startReceiver(0, c.options);
      selectAreas("SPPC");
      Bytes image = randomImage(7);
      std::fill(image.begin() + table.offsets[3], image.begin() + table.offsets[4], 0xFF);
      int progress = -1;  // counts once area 1's programming has started
      host.onAreaEvent = [&](AreaEvent e, int area) {
        if (area != 1 || !c.atSecondProgramProgressOfArea1) return;
        if (e == AreaEvent::AreaProgramStarted) progress = 0;
        if (e == AreaEvent::AreaProgress && progress >= 0 && ++progress == 2)
          c.atSecondProgramProgressOfArea1(*guard);
      };
      const auto replies = write(image, fast);
      host.onAreaEvent = nullptr;

      EXPECT_EQ(areasWith(AreaEvent::AreaProgramFailed), c.failedAreas) << fast;
      EXPECT_EQ(abortReport(replies), c.abortReport) << fast;
      EXPECT_FALSE(sim->flash().inBypass()) << fast;
      if (fast) {
        EXPECT_GT(sim->flash().bypassProgramCount(), 0u);
      }
      reports[fast] = report(replies);
    }
    EXPECT_EQ(reports[true].replies, reports[false].replies);
    EXPECT_TRUE(reports[true] == reports[false]) << "area events or notifications differ";
  }
}

// A word that does not verify in bypass mode gets the full sequence's own
// attempts before the area counts as failed.
TEST_F(FastProgrammingTest, WordThatFailsInBypassIsRetriedWithTheFullSequence) {
  startReceiver(0, "program-fail=1");
  selectAreas("SP");
  const auto replies = write(randomImage(9), true);

  EXPECT_THAT(replies, Contains("ERROR PROGRAMMING AREA 1"));
  EXPECT_EQ(sim->flash().bypassProgramCount(), 10u) << "the full attempts in bypass mode";
  EXPECT_EQ(sim->flash().programCount(), 10u) << "then the full sequence's";
  EXPECT_FALSE(sim->flash().inBypass());
}

}  // namespace

}  // namespace quorix
