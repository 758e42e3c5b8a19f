// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "GuardMessage.h"

namespace quorix {

// The window side of the guard: whatever shows its notifications and area
// events (the Qt window, the command-line program, a test). The guard calls
// these only through a WindowCaller, so they always run on the window's thread.
class GuardHost {
public:
  virtual ~GuardHost() = default;
  virtual void notify(GuardMessage& record) = 0;
  virtual void areaEvent(int area, AreaEvent event) = 0;
  virtual void guardEnded() = 0;
};

// Runs a call synchronously on the window's thread: the guard blocks until the
// call has run there, and an exception the call throws is re-thrown in the
// guard thread at the point of the call.
class WindowCaller {
public:
  virtual ~WindowCaller() = default;
  virtual void callOnWindowThread(const std::function<void()>& call) = 0;
};

// For tests that want the handlers run right on the guard thread.
class InlineWindowCaller : public WindowCaller {
public:
  void callOnWindowThread(const std::function<void()>& call) override { call(); }
};

// A small run-loop seam for programs without a toolkit: the guard queues the
// call and waits; the window's thread runs it from runPending(). After
// shutdown() no call can block any more: pending and later calls fail with an
// exception in the guard thread, so a guard never hangs on a window that left.
class QueuedWindowCaller : public WindowCaller {
public:
  void callOnWindowThread(const std::function<void()>& call) override;
  // Runs every call queued so far; returns how many ran.
  int runPending();
  // Waits up to timeoutMs for a call to arrive (to avoid a busy main loop).
  void waitForCall(int timeoutMs);
  // Runs on the guard thread each time a call is queued, so an event loop can
  // schedule runPending() on its own thread (a toolkit posts itself an event).
  // Set it before the guard starts.
  void setWakeUp(std::function<void()> wakeUp) { wakeUp_ = std::move(wakeUp); }
  void shutdown();

private:
  struct PendingCall {
    const std::function<void()>* call;
    std::exception_ptr error;
    bool done = false;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<PendingCall*> queue_;
  bool shutDown_ = false;
  std::function<void()> wakeUp_;
};

class WindowGoneError : public std::exception {
public:
  const char* what() const noexcept override { return "the window is no longer there"; }
};

}  // namespace quorix
