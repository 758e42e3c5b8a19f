#pragma once
// A guard driving the simulated box and receiver, for the EEPROM and
// diagnostics end-to-end tests.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "GuardTestSupport.h"
#include "Simulator.h"

namespace quorix {

// Passes every access on to the simulator and, at one chosen access, raises
// the break flag as the window's BREAK button would: a break at a fixed point
// of a job, without any timing.
class BreakingPort : public PortIO {
public:
  explicit BreakingPort(PortIO& inner) : inner_(inner) {}
  uint8_t in(uint16_t address) override {
    count();
    return inner_.in(address);
  }
  void out(uint16_t address, uint8_t value) override {
    count();
    inner_.out(address, value);
  }
  uint64_t accesses() const { return accesses_.load(); }
  void breakAt(uint64_t access, TQuorixThread* guard) {
    breakAt_ = access;
    guard_ = guard;
  }

private:
  void count() {
    const uint64_t n = ++accesses_;
    if (guard_ != nullptr && n == breakAt_) guard_->requestBreak();
  }
  PortIO& inner_;
  std::atomic<uint64_t> accesses_{0};
  uint64_t breakAt_ = 0;
  TQuorixThread* guard_ = nullptr;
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

class SimGuardTest : public ::testing::Test {
protected:
  void TearDown() override {
    stop();
    std::filesystem::remove_all(directory);
  }

  // Builds the simulator from its option text and a guard on it.
  void start(const std::string& simOptions) {
    stop();
    sim = makeSimulator(simOptions);
    port = std::make_unique<BreakingPort>(*sim);
    guard = std::make_unique<TQuorixThread>(host, caller, *port, clock, path("guard.LRF"));
    host.guard = guard.get();
    waitForStartup(*guard);
  }
  void stop() {
    guard.reset();
    host.guard = nullptr;
    port.reset();
    sim.reset();
  }

  std::vector<std::string> run(const GuardMessage& command) {
    host.clear();
    drainReplies(*guard);
    EXPECT_TRUE(runCommand(*guard, command));
    return drainReplies(*guard);
  }

  // The guard loop reports a raised break flag a tick after the job ended:
  // waits for that report, adds every line up to it, and returns it.
  std::string awaitAbortReport(std::vector<std::string>& lines) {
    for (int i = 0; i < 5000; ++i) {
      for (const std::string& line : drainReplies(*guard)) {
        lines.push_back(line);
        if (line == "Operation aborted." || line == "Communication with Quorix broken.") return line;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return "";
  }
  std::vector<std::string> run(const std::string& text) { return run(makeCommand(text)); }

  void setHardware(int type) { run(makeCommand("SETHARDWARE", type)); }

  std::string path(const std::string& name) const { return (directory / name).string(); }

  std::vector<GuardMessage> notificationsWithCode(Notification code) const {
    std::vector<GuardMessage> out;
    for (const GuardMessage& m : host.notifications())
      if (m.code == static_cast<int32_t>(code)) out.push_back(m);
    return out;
  }

  std::filesystem::path directory = makeDirectory();
  RecordingHost host;
  InlineWindowCaller caller;
  TestClock clock;
  std::unique_ptr<SimulatedPort> sim;
  std::unique_ptr<BreakingPort> port;
  std::unique_ptr<TQuorixThread> guard;

private:
  // Short names: console lines and notification texts are cut to 100
  // characters, and the tests compare whole lines that name these files.
  static std::filesystem::path makeDirectory() {
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("qx" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
  }
};

inline std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

inline void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace quorix
