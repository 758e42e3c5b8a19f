// SPDX-License-Identifier: GPL-2.0-or-later
#include "PortOpening.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "PortFactory.h"
#include "Simulator.h"
#include "TracingPort.h"

namespace quorix {

// rfind with position 0 matches only a leading "sim:"; everything after those four characters goes
// to the simulator as its options.
std::unique_ptr<PortIO> openPortByName(const std::string& portText, const std::string& traceFile) {
  std::unique_ptr<PortIO> port;
  if (portText == "sim")
    port = makeSimulator("");
  else if (portText.rfind("sim:", 0) == 0)
    port = makeSimulator(portText.substr(4));
  else
    port = openPort(portText);
  // The tracer wraps whichever port was made, so simulator accesses are traced as well.
  if (!traceFile.empty()) port = std::make_unique<TracingPort>(std::move(port), traceFile);
  return port;
}

std::string portDisplayName(const std::string& portText) {
  if (portText == "sim") return "Simulator";
  if (portText.rfind("sim:", 0) == 0) return "Simulator (" + portText.substr(4) + ")";
  try {
    const PortChoice choice = parsePortChoice(portText);
    char base[8];
    std::snprintf(base, sizeof base, "0x%X", choice.base);
    switch (choice.kind) {
      case PortChoice::Kind::Ppdev:
        // The usual base 0x378 is left out; any other base is added, as in " @0x278".
        return "ppdev " + choice.path + (choice.base == 0x378 ? "" : std::string(" @") + base);
      case PortChoice::Kind::Direct: return "direct 0x378";  // the guard's port base at start
      case PortChoice::Kind::Plugin:
        return "plug-in " + std::filesystem::path(choice.path).filename().string();
    }
  } catch (const std::invalid_argument&) {
  }
  return portText;
}

}  // namespace quorix
