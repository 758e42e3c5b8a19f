// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "GuardClock.h"
#include "GuardHost.h"
#include "GuardMessage.h"
#include "JobBackups.h"

namespace quorix {

class GuardCore;
class PortIO;

enum class GuardState : int32_t { Idle = 0, Busy = 1, Stopped = 2 };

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
  // stop-on-error, verified-read and backup settings and the file names of the old one.
  static std::unique_ptr<TQuorixThread> createAgain(const TQuorixThread& old, GuardHost& host,
                                                    WindowCaller& caller, PortIO& port,
                                                    GuardClock& clock);

  // --- queue operations ---
  int32_t postCommand(const GuardMessage& command);
  int32_t fetchReply(GuardMessage& out);
  // Replies the guard could not queue because the window drained too slowly;
  // a front end reports a growing count instead of losing lines unnoticed.
  uint64_t repliesDropped() const;

  // --- direct calls (window thread) ---
  // Handing over the area table drops the cache bits in it: a new guard may
  // face another receiver than the one the table last described.
  void setAreaModes(uint32_t* modes);
  void setAreaOffsets(const uint32_t* offsets);
  void setFirstFileName(std::string name);
  void setSecondFileName(std::string name);
  void setEepromLoadFile(std::string name);
  void setEepromSaveFile(std::string name);
  bool setStopOnError(bool on);
  // Verified reads: the firmware read, the write's check pass and the EEPROM
  // reads take every value twice and fail where two readings never agree.
  // Doubles the read time; taken by the jobs that start after the call.
  bool setVerifyReads(bool on);
  // Backups before every write (nullptr: none). The object must outlive the
  // guard; taken by the jobs that start after the call.
  void setJobBackups(JobBackups* backups);
  // Fast programming: the write job programs through the chips' unlock
  // bypass where the signature table says they have one, and says on the
  // console which algorithm it runs. Taken by the jobs that start after the call.
  void setFastProgramming(bool on);
  void requestBreak();
  void watchdogNudge();
  int32_t currentAreaIndex() const;
  int32_t linkDepth() const;
  // Link transfers that ran to their end since the guard started.
  uint64_t linkTransfersDone() const;
  // How far the running EEPROM job or microcode upload is, in its own steps
  // (bytes); total 0 while a job runs that does not count them.
  struct Steps {
    uint32_t done;
    uint32_t total;
  };
  Steps jobSteps() const;
  // How the running command's verified read ended, for its end report:
  // "every word read twice, 3 read again"; empty when it read nothing
  // verified. Only inside a handler (the guard waits there).
  std::string verifiedReadSummary() const;
  // CPU time the guard thread has used so far, in nanoseconds; -1 once the
  // thread has ended (or when the system cannot tell). A link wait spins, so
  // a guard stuck on a dead box keeps using CPU time, while one the machine's
  // load keeps from running does not.
  int64_t cpuTimeUsed();
  // A raised break flag the guard loop has not reported yet: the abort or
  // broken-link report is still to come.
  bool breakPending() const;
  uint8_t readStatusLines();
  // The factory hardware check: one byte from or to any I/O port, straight
  // through the guard's port (the backends serialise their accesses). Throws
  // what the port throws (PortAccessError).
  uint8_t readPortDirect(uint16_t address);
  void writePortDirect(uint16_t address, uint8_t value);

  GuardState state() const;
  // How many fetched commands have finished running: lets a front end wait
  // for "its" command without racing the fetch.
  uint64_t commandsDone() const { return commandsDone_.load(); }
  bool threadEnded() const { return threadEnded_.load(); }
  // Why the guard stopped on a fatal error, as its console report says;
  // empty while it runs and after EXIT.
  std::string stopReason() const;
  // The start-up lines are queued: what the front end prints from now on
  // comes after them.
  bool started() const { return started_.load(); }
  // The thread's stop request: the loop leaves within one tick plus 250 ms.
  void requestTermination() { terminate_.store(true); }

private:
  friend struct GuardInternals;  // tests reach the guard's state through it
  void threadProcedure();
  void handleBreak();
  void reportFatal(const std::string& reason, const GuardMessage& command);

  std::unique_ptr<GuardCore> core_;
  std::atomic<bool> terminate_{false};
  std::atomic<bool> threadEnded_{false};
  std::atomic<bool> started_{false};
  std::atomic<bool> reportingBreak_{false};
  std::atomic<uint64_t> commandsDone_{0};
  std::string stopReason_;  // written before threadEnded_, read after it
  std::thread thread_;
};

// Notification 10: the text counts its terminating zero.
inline constexpr char kLinkBrokenText[] =
    "Function aborted.\rThe communication with your Quorix interface is broken.";

// Whether a text is one of the guard's command words (compared exactly).
bool isGuardCommand(std::string_view text);

}  // namespace quorix
