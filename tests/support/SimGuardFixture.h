// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One fixture for the end-to-end tests: a real guard thread driving the
// simulated box and receiver, with the window's area table and a private
// folder for the files of one test.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "AreaTable.h"
#include "GuardTestSupport.h"
#include "Simulator.h"

namespace quorix {

using Bytes = std::vector<uint8_t>;

inline Bytes readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline Bytes randomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// A folder of one test's own, gone with everything in it when the test is.
// Its name is short: console lines and notification texts are cut to 100
// characters, and the tests compare whole lines that name these files.
class PrivateFolder {
public:
  PrivateFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qx-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    root_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ignored;  // a leftover folder in /tmp must not fail the test
    std::filesystem::remove_all(root_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  std::string path(const std::string& name) const { return (root_ / name).string(); }

private:
  std::filesystem::path root_;
};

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

// The box's cable to the receiver. A test may plug in another receiver
// between two jobs, as a technician does at the bench, or have the break flag
// raised at one chosen access, as the window's BREAK button would: a break at
// a fixed point of a job, without any timing.
class ReceiverCable : public PortIO {
public:
  uint8_t in(uint16_t address) override {
    count();
    return receiver->in(address);
  }
  void out(uint16_t address, uint8_t value) override {
    count();
    receiver->out(address, value);
  }
  uint64_t accesses() const { return accesses_.load(); }
  void breakAt(uint64_t access, TQuorixThread* guard) {
    guard_.store(guard);
    breakAt_.store(access);
  }

  PortIO* receiver = nullptr;  // swapped only while the guard is idle

private:
  void count() {
    const uint64_t n = ++accesses_;
    if (n != breakAt_.load()) return;
    if (TQuorixThread* guard = guard_.load()) guard->requestBreak();
  }
  std::atomic<uint64_t> accesses_{0};
  std::atomic<uint64_t> breakAt_{0};
  std::atomic<TQuorixThread*> guard_{nullptr};
};

// Time passes at once; optionally the first 1 ms sleep (the EEPROM jobs'
// wait for a free bus) raises the break flag, as a user would while the job
// hangs there.
class TestClock : public InstantClock {
public:
  void sleepMilliseconds(unsigned ms) override {
    if (ms != 1) return;
    if (TQuorixThread* guard = breakWhileWaiting.exchange(nullptr)) guard->requestBreak();
  }
  std::atomic<TQuorixThread*> breakWhileWaiting{nullptr};
};

class SimGuardFixture : public ::testing::Test {
protected:
  void TearDown() override { stop(); }

  // Starts a guard on a receiver built from simulator options ("" = demo),
  // after stopping the one that ran before, if any.
  void start(const std::string& simOptions = "", std::string tempImage = "") {
    stop();
    if (tempImage.empty()) tempImage = path("quorix.LRF");
    plugIn(makeSimulator(simOptions));
    guard = std::make_unique<TQuorixThread>(host, caller, cable, clock, tempImage);
    host.guard = guard.get();
    guard->setAreaOffsets(table.offsets.data());
    guard->setAreaModes(table.modes.data());
    waitForStartup(*guard);
  }
  // The guard goes first: its thread uses the receiver up to its end.
  void stop() {
    guard.reset();
    host.guard = nullptr;
    cable.breakAt(0, nullptr);
    cable.receiver = nullptr;
    sim.reset();
  }
  // Another receiver on the cable, between two jobs.
  void plugIn(std::unique_ptr<SimulatedPort> receiver) {
    cable.receiver = receiver.get();
    sim = std::move(receiver);
  }

  // Runs the command and returns its replies, the guard loop's abort report
  // included: that comes a tick after the job, so a VERSION is run behind the
  // command (the loop reports a raised break flag before it fetches again),
  // and VERSION's own two lines mark where the job's replies end.
  std::vector<std::string> run(const std::string& command) { return run(makeCommand(command)); }
  std::vector<std::string> run(const GuardMessage& command) {
    drainReplies(*guard);  // what the file name setters echoed is no reply to the job
    host.clear();
    host.clearNotices();
    EXPECT_TRUE(runCommand(*guard, command, std::chrono::minutes(5)));
    EXPECT_TRUE(runCommand(*guard, makeCommand("VERSION")));
    std::vector<std::string> replies = drainReplies(*guard);
    const bool versionLast = replies.size() >= 2 && replies[replies.size() - 2] == "VERSION";
    EXPECT_TRUE(versionLast) << "the replies do not end with VERSION's";
    if (versionLast) replies.resize(replies.size() - 2);
    return replies;
  }
  void setHardware(int type) { run(makeCommand("SETHARDWARE", type)); }

  // The window's BREAK, `accesses` port accesses from now.
  void breakAfterAccesses(uint64_t accesses) {
    cable.breakAt(cable.accesses() + accesses, guard.get());
  }
  // The guard loop's report of a break that ended the job, or "" if the
  // replies do not end with one.
  static std::string abortReport(const std::vector<std::string>& replies) {
    if (replies.empty()) return "";
    const std::string& last = replies.back();
    return last == "Operation aborted." || last == "Communication with Quorix broken." ? last : "";
  }

  // Mode letters per area, e.g. "PPSP" (areas past the text: SKIP).
  void selectAreas(const std::string& letters) {
    setAllAreas(table.modes, AreaBits::Skip);
    for (size_t i = 0; i < letters.size(); ++i)
      table.modes[i] = withAreaMode(table.modes[i], letters[i] == 'P'   ? AreaBits::Pgm
                                                    : letters[i] == 'C' ? AreaBits::Clr
                                                                        : AreaBits::Skip);
  }
  bool has(int area, uint32_t bit) const { return (table.modes[area] & bit) != 0; }

  std::vector<GuardMessage> notificationsWithCode(Notification code) const {
    std::vector<GuardMessage> out;
    for (const GuardMessage& m : host.notifications())
      if (m.code == static_cast<int32_t>(code)) out.push_back(m);
    return out;
  }
  // The job's own JobFinished texts, then the abort report's, if any.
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

  Bytes flash() { return sim->flash().image(); }
  Bytes flashRange(uint32_t first, uint32_t last) {
    const Bytes all = flash();
    return Bytes(all.begin() + first, all.begin() + last);
  }

  std::string path(const std::string& name) const { return folder.path(name); }

  PrivateFolder folder;  // first in, last out: the guard's files live there
  FlashAreaTable table;
  HookedHost host;
  InlineWindowCaller caller;
  TestClock clock;
  ReceiverCable cable;
  std::unique_ptr<SimulatedPort> sim;
  std::unique_ptr<TQuorixThread> guard;
};

}  // namespace quorix
