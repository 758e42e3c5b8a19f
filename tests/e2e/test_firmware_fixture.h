#pragma once
// A real guard thread on a simulated receiver, with the window's area table
// and a private folder for the image files of one test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AreaTable.h"
#include "GuardTestSupport.h"
#include "Simulator.h"

namespace quorix {

using Bytes = std::vector<uint8_t>;

// Lets a test act at a chosen area event, on the guard thread, between two
// port accesses: to raise BREAK or to break a sector in the middle of a job.
class HookedHost : public RecordingHost {
public:
  struct Notice {
    int32_t code;
    uint32_t value;
    int area;  // the guard's current area when it was raised
  };
  void notify(GuardMessage& record) override {
    {
      std::lock_guard<std::mutex> lock(noticesMutex_);
      notices_.push_back({record.code, record.value, guard ? guard->currentAreaIndex() : -1});
    }
    RecordingHost::notify(record);
  }
  std::vector<Notice> notices() const {
    std::lock_guard<std::mutex> lock(noticesMutex_);
    return notices_;
  }
  void clearNotices() {
    std::lock_guard<std::mutex> lock(noticesMutex_);
    notices_.clear();
  }
  void areaEvent(int area, AreaEvent event) override {
    RecordingHost::areaEvent(area, event);
    if (onAreaEvent) onAreaEvent(event, area);
  }
  std::function<void(AreaEvent, int)> onAreaEvent;

private:
  mutable std::mutex noticesMutex_;
  std::vector<Notice> notices_;
};

// The box's cable to the receiver: a test may plug in another receiver
// between two jobs, as a technician does at the bench.
class ReceiverSocket : public PortIO {
public:
  uint8_t in(uint16_t address) override { return receiver->in(address); }
  void out(uint16_t address, uint8_t value) override { receiver->out(address, value); }
  PortIO* receiver = nullptr;
};

class FirmwareJobTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorix-fw-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    guard.reset();
    sim.reset();
    std::filesystem::remove_all(dir);
  }

  // Starts the guard on a receiver built from simulator options ("" = demo).
  void start(const std::string& simOptions = "", std::string tempImage = "") {
    sim = makeSimulator(simOptions);
    if (tempImage.empty()) tempImage = path("quorix.LRF");
    socket.receiver = sim.get();
    guard = std::make_unique<TQuorixThread>(host, caller, socket, clock, tempImage);
    host.guard = guard.get();
    guard->setAreaOffsets(table.offsets.data());
    guard->setAreaModes(table.modes.data());
    waitForStartup(*guard);
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // Runs the command and returns its replies, the guard loop's abort report
  // included: that comes after the job, so a second command is run behind it
  // (the loop reports a raised break flag before it fetches again).
  std::vector<std::string> run(const std::string& command) { return run(makeCommand(command)); }
  std::vector<std::string> run(const GuardMessage& command) {
    host.clear();
    host.clearNotices();
    EXPECT_TRUE(runCommand(*guard, command, std::chrono::seconds(300)));
    EXPECT_TRUE(runCommand(*guard, makeCommand("VERSION")));
    std::vector<std::string> replies = drainReplies(*guard);
    EXPECT_GE(replies.size(), 2u);
    if (replies.size() >= 2 && replies[replies.size() - 2] == "VERSION")
      replies.resize(replies.size() - 2);
    return replies;
  }

  // Mode letters per area, e.g. "PPSP" (areas past the text: SKIP).
  void selectAreas(const std::string& letters) {
    setAllAreas(table.modes, AreaBits::Skip);
    for (size_t i = 0; i < letters.size(); ++i)
      table.modes[i] = withAreaMode(table.modes[i], letters[i] == 'P'   ? AreaBits::Pgm
                                                    : letters[i] == 'C' ? AreaBits::Clr
                                                                        : AreaBits::Skip);
  }

  std::vector<GuardMessage> notificationsWithCode(Notification code) const {
    std::vector<GuardMessage> out;
    for (const GuardMessage& m : host.notifications())
      if (m.code == static_cast<int32_t>(code)) out.push_back(m);
    return out;
  }
  // The last JobFinished the job itself raised (before any abort report).
  std::vector<std::string> jobFinishedTexts() const {
    std::vector<std::string> out;
    for (const GuardMessage& m : notificationsWithCode(Notification::JobFinished))
      out.push_back(m.getText());
    return out;
  }
  std::vector<int> areasWith(AreaEvent event) const {
    std::vector<int> out;
    for (const auto& [area, e] : host.areaEvents())
      if (e == event) out.push_back(area);
    return out;
  }
  bool has(int area, uint32_t bit) const { return (table.modes[area] & bit) != 0; }

  Bytes flash() { return sim->flash().image(); }
  Bytes flashRange(uint32_t first, uint32_t last) {
    const Bytes all = flash();
    return Bytes(all.begin() + first, all.begin() + last);
  }

  static Bytes readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static void writeFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A programming file: the receiver's flash with `area` replaced by a
  // pattern that needs an erase (bits go from 0 to 1) and holds erased words.
  Bytes flashWithChangedArea(int area) {
    Bytes image = flash();
    for (uint32_t o = table.offsets[area]; o < table.offsets[area + 1]; ++o)
      image[o] = (o % 64 < 4) ? 0xFF : static_cast<uint8_t>(~image[o] ^ (o >> 3));
    return image;
  }

  std::filesystem::path dir;
  FlashAreaTable table;
  HookedHost host;
  InlineWindowCaller caller;
  InstantClock clock;
  std::unique_ptr<SimulatedPort> sim;
  ReceiverSocket socket;
  std::unique_ptr<TQuorixThread> guard;
};

}  // namespace quorix
