// SPDX-License-Identifier: GPL-2.0-or-later
#include "GuardSession.h"

#include <chrono>

namespace quorix {

namespace {
using Clock = std::chrono::steady_clock;
// The guard reports a raised break flag on its next loop tick (20 ms).
constexpr auto kSettle = std::chrono::milliseconds(60);
}  // namespace

std::string lostRepliesText(uint64_t count) {
  return std::to_string(count) + " console line(s) lost: the guard's reply queue was full";
}

GuardSession::GuardSession(PortIO& port, GuardClock& clock, std::string temporaryImageFile,
                           SessionView& view)
    : port_(port),
      clock_(clock),
      view_(view),
      guard_(std::make_unique<TQuorixThread>(static_cast<GuardHost&>(*this), caller_, port, clock,
                                             std::move(temporaryImageFile))) {}

GuardSession::~GuardSession() {
  guard_->requestTermination();
  guard_->requestBreak();
  caller_.shutdown();
  guard_.reset();  // joins
}

void GuardSession::useAreaTable(FlashAreaTable& table) {
  areas_ = &table;
  guard_->setAreaOffsets(table.offsets.data());
  guard_->setAreaModes(table.modes.data());
}

bool GuardSession::setJobFile(std::string_view command, const std::string& file) {
  struct JobFileSlot {
    std::string_view command;
    bool second;
  };
  static constexpr JobFileSlot kSlots[] = {{"PFW", false},          {"PREVIEW FIRMWARE", false},
                                           {"WFW", false},          {"WRITE FIRMWARE", false},
                                           {"RBB", false},          {"RFW", true},
                                           {"READ FIRMWARE", true}, {"WBB", true},
                                           {"RESTORE", false}};
  for (const JobFileSlot& slot : kSlots) {
    if (slot.command != command) continue;
    if (slot.second)
      guard_->setSecondFileName(file);
    else
      guard_->setFirstFileName(file);
    return true;
  }
  return false;
}

bool GuardSession::post(const GuardMessage& command) {
  if (command.getText() == "STOP") {
    requestBreak();
    return true;
  }
  breakWhenStarted_ = false;
  command_ = command;
  tracker_.start(command);
  tracking_ = true;
  commandsBefore_ = guard_->commandsDone();
  if (guard_->postCommand(command) >= 0) return true;
  tracker_.rejected();
  tracking_ = false;
  drainReplies();
  view_.commandEnded(command_, tracker_.outcome());
  return false;
}

void GuardSession::requestBreak() {
  const bool waitingToStart =
      tracking_ && guard_->state() == GuardState::Idle && guard_->commandsDone() == commandsBefore_;
  if (waitingToStart) breakWhenStarted_ = true;
  guard_->requestBreak();
}

void GuardSession::deliverPendingBreak() {
  if (!breakWhenStarted_) return;
  if (guard_->state() == GuardState::Busy) guard_->requestBreak();
  if (guard_->state() == GuardState::Busy || !tracking_ ||
      guard_->commandsDone() != commandsBefore_)
    breakWhenStarted_ = false;
}

bool GuardSession::commandRunning() {
  checkCommandEnded();
  return tracking_;
}

void GuardSession::checkCommandEnded() {
  if (!tracking_) return;
  if (guard_->threadEnded()) {
    tracker_.guardStopped();
    endCommand();
    return;
  }
  if (guard_->commandsDone() == commandsBefore_ || guard_->breakPending()) return;
  endCommand();
}

void GuardSession::endCommand() {
  drainReplies();  // the command's last lines come before its end
  tracking_ = false;
  // The guard is idle now, so the table is the front end's again.
  if (areas_ && command_.getText() == "SETHARDWARE")
    for (uint32_t& mode : areas_->modes) mode &= ~AreaBits::WriteProtected;
  view_.commandEnded(command_, tracker_.outcome());
}

void GuardSession::pump() {
  if (pumping_) return;  // a handler that lets pending events run may land here again
  pumping_ = true;
  deliverPendingBreak();
  drainReplies();  // lines the guard posted before its call come first
  caller_.runPending();
  drainReplies();
  checkCommandEnded();
  pumping_ = false;
}

void GuardSession::pumpFor(int ms) {
  caller_.waitForCall(ms);
  pump();
}

void GuardSession::timerTick() {
  pump();
  watchdogTick();
}

void GuardSession::restart() {
  finish();  // an old guard that still runs reports what it has and ends
  guard_ =
      TQuorixThread::createAgain(*guard_, static_cast<GuardHost&>(*this), caller_, port_, clock_);
  if (areas_) useAreaTable(*areas_);
  tracking_ = false;
  repliesDroppedSeen_ = 0;
  transfersAtLastTick_ = 0;
  guardCpuTimeAtLastTick_ = -1;
}

void GuardSession::finish() {
  const auto settle = Clock::now() + kSettle;
  while (Clock::now() < settle && !guard_->threadEnded()) pumpFor(5);
  guard_->requestTermination();
  guard_->requestBreak();  // lets a job stuck in a wait go (does nothing when idle)
  while (!guard_->threadEnded()) pumpFor(5);
  pump();
}

void GuardSession::notify(GuardMessage& record) {
  if (tracking_) tracker_.notification(record, guard_->commandsDone() != commandsBefore_);
  switch (static_cast<Notification>(record.code)) {
    case Notification::LoopbackProgress: progressSeen(); break;
    case Notification::SignatureResult: programmingEnabled_ = record.flag == 0; break;
    case Notification::ProgrammingEnable: programmingEnabled_ = record.param != 0; break;
    default: break;
  }
  view_.notify(record);
}

void GuardSession::areaEvent(int area, AreaEvent event) {
  if (event == AreaEvent::AreaProgress) progressSeen();
  view_.areaEvent(area, event);
}

void GuardSession::guardEnded() { view_.guardEnded(); }

void GuardSession::drainReplies() {
  GuardMessage reply;
  while (guard_->fetchReply(reply) >= 0) {
    if (tracking_) tracker_.reply(reply);
    view_.consoleReply(reply);
  }
  const uint64_t dropped = guard_->repliesDropped();
  if (dropped > repliesDroppedSeen_) {
    view_.repliesLost(dropped - repliesDroppedSeen_);
    repliesDroppedSeen_ = dropped;
  }
}

// The countdown runs only while one and the same transfer stays pending and
// the guard ran in between: a long job of many quick transfers (an EEPROM
// read) is no stalled link, and neither is a guard that a busy machine gave
// no CPU time since the last tick. A dead box keeps the guard spinning in its
// wait, so it is still found in the watchdog's time.
void GuardSession::watchdogTick() {
  if (!timeoutControl_) return;
  const uint64_t transfers = guard_->linkTransfersDone();
  const int64_t cpuTime = guard_->cpuTimeUsed();
  const bool guardRan = cpuTime != guardCpuTimeAtLastTick_;
  if (guard_->linkDepth() <= 0 || transfers != transfersAtLastTick_) {
    watchdogCountdown_ = kWatchdogTicks;
  } else if (guardRan && watchdogCountdown_ > 0 && --watchdogCountdown_ == 0) {
    guard_->watchdogNudge();
  }
  transfersAtLastTick_ = transfers;
  guardCpuTimeAtLastTick_ = cpuTime;
}

}  // namespace quorix
