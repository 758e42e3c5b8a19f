// SPDX-License-Identifier: GPL-2.0-or-later
#include "QuorixThread.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <pthread.h>

#include "AreaTable.h"
#include "CommandTable.h"
#include "GuardCore.h"
#include "JobEnding.h"
#include "LocalTime.h"
#include "PortIO.h"

namespace quorix {

namespace {

// Each pass of the guard loop sleeps this long, so a posted command waits about 20 ms before it is
// fetched.
constexpr std::chrono::milliseconds kTick{20};

// snprintf cuts the line at 127 characters; address and data print as eight hex digits, so 0x1F0
// shows as 000001F0.
std::string formatFatalContext(const GuardMessage& command, int32_t callbackCode) {
  char line[128];
  std::snprintf(line, sizeof line,
                "*** ERROR:  FUNCTION: %d   ADR:%8.8X   DATA:%8.8X   CALLBACK: %d", command.param,
                command.address, command.value, callbackCode);
  return line;
}

}  // namespace

TQuorixThread::TQuorixThread(GuardHost& host, WindowCaller& caller, PortIO& port, GuardClock& clock,
                             std::string temporaryImageFile)
    : core_(std::make_unique<GuardCore>(host, caller, port, clock, std::move(temporaryImageFile))) {
  // The core is complete before the thread starts, since threadProcedure uses it at once.
  thread_ = std::thread([this] { threadProcedure(); });
}

TQuorixThread::~TQuorixThread() {
  // Terminate first, then break: a job spinning in a link wait returns, the loop sees the request
  // on its next pass, and the join waits out its 250 ms sleep.
  terminate_.store(true);
  core_->raiseBreak();
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<TQuorixThread> TQuorixThread::createAgain(const TQuorixThread& old, GuardHost& host,
                                                          WindowCaller& caller, PortIO& port,
                                                          GuardClock& clock) {
  const GuardCore& previous = *old.core_;
  // Only stop-on-error, verified reads, the backups pointer, fast programming and the four file
  // names carry over; all else starts fresh.
  auto guard =
      std::make_unique<TQuorixThread>(host, caller, port, clock, previous.temporaryImageFile);
  GuardCore& core = *guard->core_;
  core.stopOnError.store(previous.stopOnError.load());
  core.verifyReads.store(previous.verifyReads.load());
  core.backups.store(previous.backups.load());
  core.fastProgramming.store(previous.fastProgramming.load());
  core.files.setFirst(previous.files.first());
  core.files.setSecond(previous.files.second());
  core.files.setEepromLoad(previous.files.eepromLoad());
  core.files.setEepromSave(previous.files.eepromSave());
  return guard;
}

int32_t TQuorixThread::fetchReply(GuardMessage& out) { return core_->replies.fetch(out); }
uint64_t TQuorixThread::repliesDropped() const { return core_->replies.dropped(); }

void TQuorixThread::setAreaModes(uint32_t* modes) {
  core_->areaModes = modes;
  // New modes make whatever the core had cached of the target's content stale.
  core_->dropCachedContent();
}
void TQuorixThread::setAreaOffsets(const uint32_t* offsets) { core_->areaOffsets = offsets; }
void TQuorixThread::setFirstFileName(std::string name) { core_->files.setFirst(std::move(name)); }
void TQuorixThread::setSecondFileName(std::string name) { core_->files.setSecond(std::move(name)); }
int32_t TQuorixThread::currentAreaIndex() const { return core_->currentArea.load(); }
int32_t TQuorixThread::linkDepth() const { return core_->link.linkDepth.load(); }
uint64_t TQuorixThread::linkTransfersDone() const { return core_->link.transfersDone.load(); }

// Guard-thread CPU time in nanoseconds, -1 once ended or when either call fails; 2 s and 500 ns
// give 2000000500.
int64_t TQuorixThread::cpuTimeUsed() {
  // An ended thread has no clock any more (glibc answers ESRCH until the
  // join), so the ended flag is checked first.
  clockid_t clock;
  timespec used{};
  if (threadEnded_.load() || pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 ||
      clock_gettime(clock, &used) != 0)
    return -1;
  return int64_t{used.tv_sec} * 1'000'000'000 + used.tv_nsec;
}
// Stays true while handleBreak is reporting, after it has already lowered the flag.
bool TQuorixThread::breakPending() const { return core_->breakRaised() || reportingBreak_.load(); }
GuardState TQuorixThread::state() const { return static_cast<GuardState>(core_->state.load()); }

// Only an idle guard takes commands; a busy or stopped one posts a rejection reply and returns -1,
// the same value a full command ring gives.
int32_t TQuorixThread::postCommand(const GuardMessage& command) {
  switch (state()) {
    case GuardState::Busy: {
      GuardMessage busy =
          GuardMessage::withText("Quorix guard is currently busy. Click BREAK to abort job !");
      busy.code = static_cast<int32_t>(Notification::CommandRejected);
      busy.value = StatusStyle::Busy;
      core_->replies.post(busy);
      return -1;
    }
    case GuardState::Stopped: {
      GuardMessage stopped =
          GuardMessage::withText("Quorix guard is not running, command rejected.");
      stopped.code = static_cast<int32_t>(Notification::CommandRejected);
      stopped.value = StatusStyle::Success;
      core_->replies.post(stopped);
      return -1;
    }
    case GuardState::Idle: break;
  }
  return core_->commands.post(command);
}

void TQuorixThread::setEepromLoadFile(std::string name) {
  core_->files.setEepromLoad(name);
  // Every file-name change is echoed to the console.
  core_->reply("EELOADFILENAME " + name);
}

void TQuorixThread::setEepromSaveFile(std::string name) {
  core_->files.setEepromSave(name);
  core_->reply("EESAVEFILENAME " + name);
}

bool TQuorixThread::setStopOnError(bool on) {
  core_->stopOnError.store(on);
  core_->reply(std::string(on ? "ENABLE" : "DISABLE") + " STOP ON ERROR");
  return on;
}

bool TQuorixThread::setVerifyReads(bool on) {
  core_->verifyReads.store(on);
  core_->reply(std::string(on ? "ENABLE" : "DISABLE") + " VERIFIED READS");
  return on;
}

// A unit of "WORD" with 3 rereads gives "every word read twice, 3 read again"; empty while no unit
// is set.
std::string TQuorixThread::verifiedReadSummary() const {
  if (core_->verifiedUnit.empty()) return {};
  std::string unit = core_->verifiedUnit;
  for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "every " + unit + " read twice, " + std::to_string(core_->verifiedRereads) + " read again";
}

TQuorixThread::Steps TQuorixThread::jobSteps() const {
  return {core_->link.stepsDone.load(), core_->link.stepsTotal.load()};
}

void TQuorixThread::setJobBackups(JobBackups* backups) { core_->backups.store(backups); }
void TQuorixThread::setFastProgramming(bool on) { core_->fastProgramming.store(on); }

void TQuorixThread::requestBreak() {
  // An idle guard has no job to abort, so the flag stays down and no abort is reported.
  if (state() != GuardState::Idle) core_->raiseBreak();
}

void TQuorixThread::watchdogNudge() {
  // Adding 1000 keeps the depth nonzero, so the next handleBreak reports a broken link instead of
  // an abort and resets the depth to 0.
  core_->link.linkDepth.fetch_add(1000);
  requestBreak();
}

uint8_t TQuorixThread::readStatusLines() {
  // The base is loaded atomically because a running command may move it while the window reads the
  // pins.
  return core_->portIn(static_cast<uint16_t>(core_->link.portBase.load() + 1));
}

uint8_t TQuorixThread::readPortDirect(uint16_t address) { return core_->portIn(address); }

void TQuorixThread::writePortDirect(uint16_t address, uint8_t value) {
  core_->portOut(address, value);
}

void TQuorixThread::threadProcedure() {
  setGuardPriorityIdle();
  GuardMessage command{};
  try {
    core_->state.store(static_cast<int32_t>(GuardState::Idle));
    core_->reply("QUORIX GUARD STARTING ...");
    core_->reply("QUORIX GUARD RUNNING - VERSION 1.00 - BUILD 020407");
    started_.store(true);
    // Termination is checked at the top of each pass, so a command already fetched runs to its end
    // first.
    while (true) {
      if (terminate_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        break;
      }
      if (core_->commands.fetch(command) >= 0) {
        core_->state.store(static_cast<int32_t>(GuardState::Busy));
        // An echoed command line reaches the console before any reply the command itself produces.
        if (command.textLength() != 0) core_->replyRecord(command);
        const AfterCommand after = dispatchCommand(*core_, command);
        // Counted only after the command has run, so a front end waiting on this count finds every
        // reply already posted.
        commandsDone_.fetch_add(1);
        if (after == AfterCommand::EndThread) break;
        int32_t busy = static_cast<int32_t>(GuardState::Busy);
        // Only a state still Busy returns to Idle; any other state the command left stays.
        core_->state.compare_exchange_strong(busy, static_cast<int32_t>(GuardState::Idle));
      }
      std::this_thread::sleep_for(kTick);
      // Breaks are handled here, between commands on the guard thread, after the tick's sleep.
      if (core_->breakRaised()) handleBreak();
    }
  } catch (const std::exception& error) {
    reportFatal(error.what(), command);
  } catch (...) {
    // Without a standard exception, errno's text stands in as the reason.
    reportFatal(std::strerror(errno), command);
  }
  // Set before guardEnded, so stopReason and cpuTimeUsed already see the thread as ended.
  threadEnded_.store(true);
  try {
    core_->guardEnded();
  } catch (...) {
    // The window is gone; nobody is left to tell.
  }
}

void TQuorixThread::handleBreak() {
  reportingBreak_.store(true);
  // The flag is lowered first; reportingBreak_ keeps breakPending true until the report is done.
  core_->link.breakFlag.store(0);
  // A depth left raised, by a cut-short transfer or a watchdog nudge, means the link broke rather
  // than a job being aborted.
  if (core_->link.linkDepth.load() != 0) {
    core_->link.linkDepth.store(0);
    core_->dropCachedContent();  // whatever answers next may be another receiver
    GuardMessage& record = core_->notification;
    // The text is length-prefixed: the first byte holds the size including the zero, the
    // characters follow.
    record.text[0] = sizeof kLinkBrokenText;  // the zero character is counted
    std::memcpy(record.text + 1, kLinkBrokenText, sizeof kLinkBrokenText);
    core_->notify(Notification::LinkBroken);
    core_->reply("Communication with Quorix broken.");
  } else {
    endJob(*core_, {"Job aborted and Quorix guard ready to start new job !", StatusStyle::Success,
                    JobEnding::Flag::Keep});
    core_->reply("Operation aborted.");
  }
  reportingBreak_.store(false);
}

// On Linux the "last error" of the report is the exception's own message when
// it has one (a port backend says which port and why), else errno's text.
void TQuorixThread::reportFatal(const std::string& reason, const GuardMessage& command) {
  // Stopped makes postCommand reject every later command.
  core_->state.store(static_cast<int32_t>(GuardState::Stopped));
  stopReason_ = reason;
  core_->reply("*** FATAL QUORIX GUARD EXCEPTION - " + localDateTime());
  // The reason is the one line that says what to mend: it goes whole, over
  // as many lines as a console line's 100 characters need.
  core_->replyWhole("*** LAST ERROR REPORT \"" + reason + "\"", "*** ");
  core_->reply(formatFatalContext(command, core_->notification.code));
  commandsDone_.fetch_add(1);  // after the lines, so a waiting front end sees them
}

std::string TQuorixThread::stopReason() const {
  // Empty until the thread has ended, even after reportFatal has set the reason.
  return threadEnded_.load() ? stopReason_ : std::string();
}

}  // namespace quorix
