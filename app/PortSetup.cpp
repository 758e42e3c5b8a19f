/*
 * Opens "sim" as a simulator with no argument, "sim:X" as one given X, any other spec through
 * openPort, then optionally wraps it in a tracing port.
 */
#include "PortSetup.h"

#include "PortFactory.h"
#include "Simulator.h"
#include "TracingPort.h"

std::unique_ptr<PortIO> openPortForSpec(const std::string& spec, const std::string& traceFile) {
  std::unique_ptr<PortIO> port;
  if (spec == "sim") port = makeSimulator("");
  else if (spec.rfind("sim:", 0) == 0) port = makeSimulator(spec.substr(4));
  else port = openPort(spec);
  if (!traceFile.empty()) port = std::make_unique<TracingPort>(std::move(port), traceFile);
  return port;
}
