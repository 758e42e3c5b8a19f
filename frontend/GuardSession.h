// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "AreaTable.h"
#include "GuardClock.h"
#include "GuardHost.h"
#include "JobOutcome.h"
#include "QuorixThread.h"

namespace quorix {

class PortIO;

// What a front end shows of the guard: its handlers (run on the front end's
// thread) plus every console reply in order.
class SessionView : public GuardHost {
public:
  virtual void consoleReply(const GuardMessage& reply) = 0;
  // Replies the guard had to drop because the queue was full.
  virtual void repliesLost(uint64_t count) = 0;
  // The last posted command has ended (or the guard refused it), after its
  // last reply and notification; `command` is the one that was posted.
  virtual void commandEnded(const GuardMessage& command, JobOutcome outcome) {
    (void)command;
    (void)outcome;
  }
};

// The console's line for replies the guard had to drop.
std::string lostRepliesText(uint64_t count);

// The window's half of the guard protocol, shared by quorix-cli and the
// desktop program: owns the guard and the queued window caller, posts
// commands, drains replies, runs the guard's calls, keeps the link watchdog,
// and judges each command's outcome.
//
// Everything here runs on the front end's thread. pump() does the work; call
// it whenever the caller's wake-up fires and from a 100 ms timer (timerTick).
class GuardSession : private GuardHost {
public:
  static constexpr int kWatchdogTicks = 30;  // of 100 ms

  GuardSession(PortIO& port, GuardClock& clock, std::string temporaryImageFile, SessionView& view);
  // Ends the guard. A guard waiting in a window call is let go (the call
  // fails in the guard thread), so closing never hangs on a running job.
  ~GuardSession();
  GuardSession(const GuardSession&) = delete;
  GuardSession& operator=(const GuardSession&) = delete;

  TQuorixThread& guard() { return *guard_; }
  // The area table the guard works on (not owned; it outlives the session),
  // handed on to every new guard of restart(). After a receiver selection
  // (SETHARDWARE) has ended, its write-protected marks are dropped: they
  // describe the sectors of another receiver.
  void useAreaTable(FlashAreaTable& table);
  // Runs on the guard thread when a call waits for pump(); set it before the
  // first command. An event loop posts itself a zero-delay pump from it.
  void setWakeUp(std::function<void()> wakeUp) { caller_.setWakeUp(std::move(wakeUp)); }

  // The guard keeps two file names and each job takes its file from one:
  // the firmware to program (PFW, WFW) and a block read's output (RBB) from
  // the first, a firmware read's output (RFW) and a block write's input
  // (WBB) from the second. Hands `file` to the slot of `command`; false for
  // a command that takes no file from them.
  bool setJobFile(std::string_view command, const std::string& file);

  // Posts a command as the console does: "STOP" raises the break flag
  // instead. Returns false when the guard refused it (busy, not running).
  bool post(const GuardMessage& command);
  // BREAK: raises the break flag. A command posted but not yet taken up by
  // the guard (it looks every 20 ms) is broken as soon as it starts, so a
  // quick BREAK after a click is never lost.
  void requestBreak();
  // The last posted command is still running, or its abort report is still
  // to come.
  bool commandRunning();
  JobOutcome lastOutcome() const { return tracker_.outcome(); }
  // Whether programming is allowed, as the window's programming controls:
  // on after a recognised signature or ENABLEPGM, off after an unrecognised
  // one or DISABLEPGM; empty until either was seen.
  std::optional<bool> programmingEnabled() const { return programmingEnabled_; }
  // Another receiver selection: the signature read before says nothing
  // about the chip the guard addresses now.
  void forgetProgrammingState() { programmingEnabled_.reset(); }

  // Runs the guard's pending calls and moves its replies to the view.
  void pump();
  // One tick of the 100 ms main timer: replies, then the watchdog.
  void timerTick();
  // Waits up to `ms` for a call of the guard, then pumps.
  void pumpFor(int ms);

  // The watchdog breaks off a link transfer that stays pending for 30 ticks
  // in which the guard ran, with one nudge per stall, while timeout control
  // is on.
  void setTimeoutControl(bool on) { timeoutControl_ = on; }
  bool timeoutControl() const { return timeoutControl_; }
  int watchdogCountdown() const { return watchdogCountdown_; }
  // Any sign of progress starts the watchdog's countdown again.
  void progressSeen() { watchdogCountdown_ = kWatchdogTicks; }

  // Restart: a new guard that keeps the old one's files and stop-on-error,
  // on the same area table.
  void restart();
  // Lets the guard finish its last report, then ends its thread.
  void finish();
  bool guardHasEnded() const { return guard_->threadEnded(); }

private:
  void notify(GuardMessage& record) override;
  void areaEvent(int area, AreaEvent event) override;
  void guardEnded() override;
  void drainReplies();
  // Ends the tracking of the last command once the guard is done with it.
  void checkCommandEnded();
  void endCommand();
  void deliverPendingBreak();
  void watchdogTick();

  PortIO& port_;
  GuardClock& clock_;
  SessionView& view_;
  QueuedWindowCaller caller_;
  std::unique_ptr<TQuorixThread> guard_;
  OutcomeTracker tracker_;
  bool tracking_ = false;
  GuardMessage command_;  // the last one posted
  FlashAreaTable* areas_ = nullptr;
  uint64_t commandsBefore_ = 0;
  uint64_t repliesDroppedSeen_ = 0;
  bool timeoutControl_ = true;
  int watchdogCountdown_ = kWatchdogTicks;
  uint64_t transfersAtLastTick_ = 0;
  int64_t guardCpuTimeAtLastTick_ = -1;
  bool pumping_ = false;
  bool breakWhenStarted_ = false;
  std::optional<bool> programmingEnabled_;
};

}  // namespace quorix
