// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The engine's own link driving the simulator, without a guard: a LinkContext,
// the Link on it and a Target for any board row. A user who loses patience
// stands in for BREAK: the port raises the break flag when a wait spins on the
// status lines too long, or (when asked) after a number of port accesses, so
// that a box or an EEPROM that never answers ends every wait as the guard's
// BREAK would.

#include <cstdint>
#include <memory>
#include <string>

#include "Boards.h"
#include "GuardClock.h"
#include "Link.h"
#include "LinkContext.h"
#include "PortIO.h"
#include "Simulator.h"
#include "TargetSetup.h"

namespace quorix {

class ImpatientUserPort : public PortIO {
public:
  explicit ImpatientUserPort(PortIO& port) : port_(port) {}

  LinkContext* context = nullptr;
  unsigned statusReadLimit = 2000;  // status reads in a row before BREAK

  // BREAK once this many more accesses have been made.
  void breakAfter(uint64_t accesses) { accessesLeft_ = accesses; }

  uint8_t in(uint16_t address) override {
    countAccess();
    if (context && address == context->portBase + 1 && ++statusReadsInARow_ > statusReadLimit)
      context->raiseBreak();
    return port_.in(address);
  }
  void out(uint16_t address, uint8_t value) override {
    countAccess();
    statusReadsInARow_ = 0;
    port_.out(address, value);
  }

private:
  void countAccess() {
    if (accessesLeft_ != 0 && --accessesLeft_ == 0 && context) context->raiseBreak();
  }
  PortIO& port_;
  unsigned statusReadsInARow_ = 0;
  uint64_t accessesLeft_ = 0;  // 0: no BREAK pending
};

struct SimLink {
  explicit SimLink(const std::string& options, uint16_t base = kDefaultPortBase)
      : sim(makeSimulator(options)), port(*sim), context(port, clock), link(context) {
    port.context = &context;
    context.portBase = base;
  }

  // Target of the board that SETHARDWARE `selection` selects.
  Target target(int32_t selection) { return Target(context, *boardForSelection(selection)); }
  bool broken() const { return context.breakRaised(); }
  PortLines& lines() { return link.lines(); }

  std::unique_ptr<SimulatedPort> sim;
  ImpatientUserPort port;
  InstantClock clock;
  LinkContext context;
  Link link;
};

}  // namespace quorix
