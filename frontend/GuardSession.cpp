#include "GuardSession.h"

#include <chrono>

namespace quorix {

namespace {
using Clock = std::chrono::steady_clock;
// The guard reports a raised break flag on its next loop tick (20 ms).
constexpr auto kSettle = std::chrono::milliseconds(60);
}  // namespace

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

bool GuardSession::post(const GuardMessage& command) {
  if (command.getText() == "STOP") {
    requestBreak();
    return true;
  }
  breakWhenStarted_ = false;
  tracker_.start(command);
  tracking_ = true;
  commandsBefore_ = guard_->commandsDone();
  if (guard_->postCommand(command) >= 0) return true;
  tracker_.rejected();
  tracking_ = false;
  drainReplies();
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
  if (!tracking_) return false;
  if (guard_->threadEnded()) {
    tracker_.guardStopped();
    tracking_ = false;
    return false;
  }
  if (guard_->commandsDone() == commandsBefore_ || guard_->breakPending()) return true;
  tracking_ = false;
  return false;
}

void GuardSession::pump() {
  if (pumping_) return;  // a handler that lets pending events run may land here again
  pumping_ = true;
  deliverPendingBreak();
  drainReplies();  // lines the guard posted before its call come first
  caller_.runPending();
  drainReplies();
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

void GuardSession::restart(uint32_t* areaModes, const uint32_t* areaOffsets) {
  finish();  // an old guard that still runs reports what it has and ends
  guard_ =
      TQuorixThread::createAgain(*guard_, static_cast<GuardHost&>(*this), caller_, port_, clock_);
  guard_->setAreaOffsets(areaOffsets);
  guard_->setAreaModes(areaModes);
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
