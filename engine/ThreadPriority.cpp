// SPDX-License-Identifier: GPL-2.0-or-later
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "CommandTable.h"

namespace quorix {

// "Idle" exists so the window stays responsive during long jobs. On Linux the
// window has its own thread and, nearly always, a core of its own, so idle
// only needs to sit below the window's level: a niceness a little above
// normal. SCHED_IDLE (or a niceness of 19) would hand the guard nothing while
// any other process is busy, and a starved guard breaks a healthy link in the
// middle of a write. "High" is one step above the window's level; a process
// without the right to raise its priority gets the normal level instead,
// which still keeps high above idle. Neither ever fails a command.

namespace {

// Steps of niceness from the window's level. The idle step still gives the
// guard a fair share beside a handful of busy processes at the window's level.
constexpr int kIdleStep = 1;
constexpr int kHighStep = -1;

int currentNiceness() {
  errno = 0;
  const int niceness = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  return errno == 0 ? niceness : 0;
}

// The window's level: a new thread starts at its creator's niceness, and the
// guard asks for its priority first thing, before it changed anything.
int windowNiceness() {
  thread_local const int niceness = currentNiceness();
  return niceness;
}

void setNiceness(int step) {
  const int window = windowNiceness();
  // Ordinary time sharing first, whatever policy the thread inherited.
  sched_param param{};
  param.sched_priority = 0;
  sched_setscheduler(0, SCHED_OTHER, &param);
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), window + step) != 0)
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), window);
}

}  // namespace

void setGuardPriorityIdle() { setNiceness(kIdleStep); }

void setGuardPriorityHigh() { setNiceness(kHighStep); }

}  // namespace quorix
