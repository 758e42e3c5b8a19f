// SPDX-License-Identifier: GPL-2.0-or-later
// Verified reads over a link that flips bits: a job either delivers exactly
// what the receiver holds or fails naming where, never a success with wrong
// content. The simulator's noise repeats exactly from run to run.
#include <gmock/gmock.h>

#include <cstdlib>
#include <optional>

#include "SimGuardFixture.h"

namespace quorix {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

constexpr uint32_t kFirstFourAreas = 0x20000;
constexpr uint32_t kArea2 = 0xC000;
constexpr uint32_t kArea3 = 0x10000;
constexpr size_t kEepromBytes = 2048;

class VerifiedReadTest : public SimGuardFixture {
protected:
  void startVerifying(const std::string& simOptions, bool verify = true) {
    start(simOptions);
    guard->setVerifyReads(verify);
  }
  // The count in the job's "VERIFIED READ - ..." line; empty without one.
  static std::optional<long> rereads(const std::vector<std::string>& replies, const char* unit) {
    const std::string prefix = std::string("VERIFIED READ - EVERY ") + unit + " READ TWICE, ";
    for (const std::string& line : replies)
      if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    return std::nullopt;
  }
  // The offset in the job's "*** VERIFIED READ ERROR: FLASH AREA n OFFSET ..." line.
  static std::optional<uint32_t> disagreeingOffset(const std::vector<std::string>& replies,
                                                   int area) {
    const std::string prefix =
        "*** VERIFIED READ ERROR: FLASH AREA " + std::to_string(area) + " OFFSET ";
    for (const std::string& line : replies)
      if (line.rfind(prefix, 0) == 0)
        return static_cast<uint32_t>(std::strtoul(line.c_str() + prefix.size(), nullptr, 16));
    return std::nullopt;
  }
  GuardMessage onlyJobFinished() const {
    const auto finished = notificationsWithCode(Notification::JobFinished);
    EXPECT_EQ(finished.size(), 1u) << "an abort report would follow the job's own";
    return finished.empty() ? GuardMessage{} : finished.front();
  }
};

TEST_F(VerifiedReadTest, NoisyFirmwareReadGivesTheFlashOrFails) {
  // Unverified, the same noise spoils the file unnoticed: what the test guards against.
  startVerifying("noise=0.001", false);
  selectAreas("PPPP");
  guard->setSecondFileName(path("plain.bin"));
  EXPECT_EQ(run("RFW").back(), "Read Firmware function completed successful.");
  ASSERT_NE(readFile(path("plain.bin")), flashRange(0, kFirstFourAreas));

  startVerifying("noise=0.001");
  selectAreas("PPPP");
  guard->setSecondFileName(path("verified.bin"));
  const auto replies = run("RFW");
  EXPECT_GT(rereads(replies, "WORD").value_or(0), 0);
  if (onlyJobFinished().value == StatusStyle::Success)
    EXPECT_EQ(readFile(path("verified.bin")), flashRange(0, kFirstFourAreas));
  else
    EXPECT_TRUE(disagreeingOffset(replies, 0) || disagreeingOffset(replies, 1) ||
                disagreeingOffset(replies, 2) || disagreeingOffset(replies, 3));
}

TEST_F(VerifiedReadTest, WordsThatNeverAgreeFailTheReadNamingAreaAndOffset) {
  startVerifying("noise=1");  // a bit flipped in every byte returned
  selectAreas("SSPP");
  guard->setSecondFileName(path("out.bin"));
  const auto replies = run("RFW");

  const std::optional<uint32_t> offset = disagreeingOffset(replies, 2);
  ASSERT_TRUE(offset.has_value());
  EXPECT_GE(*offset, kArea2);
  EXPECT_LT(*offset, kArea3);
  EXPECT_THAT(areasWith(AreaEvent::AreaReadError), ElementsAre(2));
  const GuardMessage finished = onlyJobFinished();
  EXPECT_EQ(finished.getText(), "Read Firmware function failed: the flash reads do not agree.");
  EXPECT_EQ(finished.value, StatusStyle::Failure);
  EXPECT_EQ(abortReport(replies), "");
  EXPECT_TRUE(rereads(replies, "WORD").has_value());
  EXPECT_FALSE(std::filesystem::exists(path("out.bin")));
  for (int i = 0; i < kAreaSlots; ++i) EXPECT_FALSE(has(i, AreaBits::Cached)) << i;
}

// The check pass compares what it reads with the file: a flipped bit there
// would have an area erased and programmed for nothing. Without verified
// reads the differing words are read again, and this noisy a link stops
// the job; with them every word is read twice to begin with.
TEST_F(VerifiedReadTest, CheckPassFindsTheFlashUpToDateOrFails) {
  startVerifying("noise=0.001", false);
  selectAreas("PPPP");
  writeFile(path("program.bin"), flash());
  guard->setFirstFileName(path("program.bin"));
  EXPECT_THAT(run("PFW"), Contains(StartsWith("*** LINK NOT RELIABLE: ")));
  EXPECT_THAT(areasWith(AreaEvent::AreaNeedsUpdate), IsEmpty());

  startVerifying("noise=0.001");
  selectAreas("PPPP");
  guard->setFirstFileName(path("program.bin"));
  const auto replies = run("PFW");
  EXPECT_GT(rereads(replies, "WORD").value_or(0), 0);
  if (onlyJobFinished().value == StatusStyle::Success) {
    EXPECT_THAT(areasWith(AreaEvent::AreaNeedsUpdate), IsEmpty());
  }
}

TEST_F(VerifiedReadTest, WriteWhoseCheckReadsNeverAgreeTouchesNothing) {
  startVerifying("noise=1");
  selectAreas("PP");
  const Bytes before = flash();
  writeFile(path("program.bin"), randomBytes(before.size(), 9));
  guard->setFirstFileName(path("program.bin"));
  const auto replies = run("WFW");

  EXPECT_TRUE(disagreeingOffset(replies, 0).has_value());
  const GuardMessage finished = onlyJobFinished();
  EXPECT_EQ(finished.getText(),
            "Function Failed - the flash reads do not agree, nothing was written.");
  EXPECT_EQ(finished.value, StatusStyle::Failure);
  EXPECT_EQ(sim->flash().eraseCount(), 0u);
  EXPECT_EQ(flash(), before);
  EXPECT_THAT(areasWith(AreaEvent::AreaEraseStarted), IsEmpty());
}

class VerifiedEepromRead : public VerifiedReadTest, public ::testing::WithParamInterface<int> {
protected:
  void startReceiver(bool verify) {
    writeFile(path("E.bin"), randomBytes(kEepromBytes, 17));
    startVerifying("type=" + std::to_string(GetParam()) + ",noise=0.01,eeprom=" + path("E.bin"),
                   verify);
    setHardware(GetParam());
    guard->setEepromSaveFile(path("r.bin"));
  }
};

TEST_P(VerifiedEepromRead, NoisyReadSavesTheEepromOrFails) {
  startReceiver(false);
  run("EEREAD");
  ASSERT_NE(readFile(path("r.bin")), sim->eeprom().eeprom().contents());
  std::filesystem::remove(path("r.bin"));

  startReceiver(true);
  const auto replies = run("EEREAD");
  EXPECT_GT(rereads(replies, "BYTE").value_or(0), 0);
  if (onlyJobFinished().value == StatusStyle::Success)
    EXPECT_EQ(readFile(path("r.bin")), sim->eeprom().eeprom().contents());
  else
    EXPECT_FALSE(std::filesystem::exists(path("r.bin")));
}

INSTANTIATE_TEST_SUITE_P(HardwareType, VerifiedEepromRead, ::testing::Values(0, 1));

}  // namespace

}  // namespace quorix
