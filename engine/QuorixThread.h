#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "GuardCore.h"

namespace quorix {

// The guard: the worker thread that alone touches the interface. The window
// creates it, hands it references and file names through the direct calls
// below, and otherwise only posts commands and fetches replies.
class TQuorixThread {
public:
  // Starts the thread at once, at idle priority.
  TQuorixThread(GuardHost& host, WindowCaller& caller, PortIO& port, GuardClock& clock,
                std::string temporaryImageFile);
  // Requests termination, raises the break flag so that a waiting job lets go,
  // and joins. The window must keep running its WindowCaller (or shut it down)
  // until then.
  ~TQuorixThread();
  TQuorixThread(const TQuorixThread&) = delete;
  TQuorixThread& operator=(const TQuorixThread&) = delete;

  // Restart: a new guard with the defaults of a fresh one, keeping the
  // stop-on-error setting and the file names of the old one.
  static std::unique_ptr<TQuorixThread> createAgain(const TQuorixThread& old, GuardHost& host,
                                                    WindowCaller& caller, PortIO& port,
                                                    GuardClock& clock);

  // --- queue operations ---
  int32_t postCommand(const GuardMessage& command);
  int32_t fetchReply(GuardMessage& out) { return core_.replies.fetch(out); }

  // --- direct calls (window thread) ---
  void setAreaModes(uint32_t* modes) { core_.areaModes = modes; }
  void setAreaOffsets(const uint32_t* offsets) { core_.areaOffsets = offsets; }
  void setFirstFileName(std::string name) { core_.files.setFirst(std::move(name)); }
  void setSecondFileName(std::string name) { core_.files.setSecond(std::move(name)); }
  void setEepromLoadFile(std::string name);
  void setEepromSaveFile(std::string name);
  bool setStopOnError(bool on);
  void requestBreak();
  void watchdogNudge();
  int32_t currentAreaIndex() const { return core_.currentArea.load(); }
  int32_t linkDepth() const { return core_.link.linkDepth.load(); }
  uint8_t readStatusLines();

  GuardState state() const { return static_cast<GuardState>(core_.state.load()); }
  // How many fetched commands have finished running: lets a front end wait
  // for "its" command without racing the fetch.
  uint64_t commandsDone() const { return commandsDone_.load(); }
  bool threadEnded() const { return threadEnded_.load(); }
  // The thread's stop request: the loop leaves within one tick plus 250 ms.
  void requestTermination() { terminate_.store(true); }

  GuardCore& core() { return core_; }  // for tests and the program's wiring
  const GuardCore& core() const { return core_; }

private:
  void threadProcedure();
  void handleBreak();
  void reportFatal(const std::string& reason, const GuardMessage& command);

  GuardCore core_;
  std::atomic<bool> terminate_{false};
  std::atomic<bool> threadEnded_{false};
  std::atomic<uint64_t> commandsDone_{0};
  std::thread thread_;
};

// Notification 10: the text counts its terminating zero.
inline constexpr char kLinkBrokenText[] =
    "Function aborted.\rThe communication with your Quorix interface is broken.";

}  // namespace quorix
