#include "PortOpening.h"

#include "PortFactory.h"
#include "Simulator.h"
#include "TracingPort.h"

namespace quorix {

std::unique_ptr<PortIO> openPortByName(const std::string& portText, const std::string& traceFile) {
  std::unique_ptr<PortIO> port;
  if (portText == "sim")
    port = makeSimulator("");
  else if (portText.rfind("sim:", 0) == 0)
    port = makeSimulator(portText.substr(4));
  else
    port = openPort(portText);
  if (!traceFile.empty()) port = std::make_unique<TracingPort>(std::move(port), traceFile);
  return port;
}

}  // namespace quorix
