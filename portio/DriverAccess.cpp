// SPDX-License-Identifier: GPL-2.0-or-later
#include "DriverAccess.h"

namespace quorix {

void DriverAccess::load() {
  needsDriver_ = os_.platformNeedsDriver();
  if (!needsDriver_) {
    ready_ = true;
    enabled_ = true;
    return;
  }
  if (os_.openDevice().empty()) {
    ready_ = true;
    return;
  }
  // The first failure may only mean the driver is not there yet: make sure it
  // is, then try once more. The second answer is the one worth reporting.
  problem_ = os_.installAndStart();
  if (!problem_.empty()) return;
  problem_ = os_.openDevice();
  ready_ = problem_.empty();
}

void DriverAccess::start() {
  if (!needsDriver_ || !ready_ || enabled_) return;
  // Unlike a fire-and-forget request, a refused claim is remembered: the port
  // must not look usable when it is not.
  problem_ = os_.enable();
  enabled_ = problem_.empty();
}

void DriverAccess::end() {
  if (!needsDriver_ || !ready_) return;
  os_.stopAndRemove();
  ready_ = false;
  enabled_ = false;
}

}  // namespace quorix
