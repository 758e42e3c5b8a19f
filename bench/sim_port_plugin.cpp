// SPDX-License-Identifier: GPL-2.0-or-later
// The simulated box and receiver behind the port plug-in interface, so that
// the plug-in backend can be measured (and tried on a loaded machine) the way
// an outside emulator would be used: --port plugin:/path/libquorix_sim_port.so?OPTIONS,
// with the options of "sim:OPTIONS".
#include <cstdio>
#include <exception>
#include <memory>

#include "Simulator.h"
#include "quorix_port_plugin.h"

namespace {

// The plug-in ABI has no handle: one simulator per loaded library.
std::unique_ptr<quorix::SimulatedPort> simulator;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int quorix_port_open(const char* options) {
  try {
    simulator = quorix::makeSimulator(options);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "simulator plug-in: %s\n", error.what());
    return 1;
  }
}

__attribute__((visibility("default"))) void quorix_port_close(void) { simulator.reset(); }

__attribute__((visibility("default"))) uint8_t quorix_port_in(uint16_t address) {
  return simulator->in(address);
}

__attribute__((visibility("default"))) void quorix_port_out(uint16_t address, uint8_t value) {
  simulator->out(address, value);
}

}  // extern "C"
