#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "CommandTable.h"

namespace quorix {

// The guard runs at idle priority so the window stays responsive during long
// jobs. "High" means one step above the window's normal priority; a process
// without the right to raise its priority gets normal priority instead, which
// still keeps high above idle. Neither ever fails a command.

void setGuardPriorityIdle() {
  sched_param param{};
  param.sched_priority = 0;
  if (sched_setscheduler(0, SCHED_IDLE, &param) != 0) {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
  }
}

void setGuardPriorityHigh() {
  sched_param param{};
  param.sched_priority = 0;
  sched_setscheduler(0, SCHED_OTHER, &param);
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -1) != 0) {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 0);
  }
}

}  // namespace quorix
