// SPDX-License-Identifier: GPL-2.0-or-later
#include "PortFactory.h"
#include <charconv>
#include <stdexcept>
#include "DirectPort.h"
#include "FailedPort.h"
#include "PluginPort.h"
#include "PpdevDevice.h"
#include "PpdevPort.h"

namespace quorix {

namespace {

constexpr const char* kForms =
    "sim, sim:OPTIONS, ppdev:/dev/parportN, ppdev:/dev/parportN@BASE, direct, "
    "plugin:/path/lib.so or plugin:/path/lib.so?OPTIONS";

[[noreturn]] void reject(const std::string& portText, const std::string& why) {
  throw std::invalid_argument("Port \"" + portText + "\": " + why + " (ports: " + kForms + ").");
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The highest base whose extended control register (base + 0x402) still is an
// I/O address.
constexpr unsigned kHighestBase = 0xFFFF - 0x402;

uint16_t parseBase(const std::string& portText, std::string text) {
  if (startsWith(text, "0x") || startsWith(text, "0X")) text.erase(0, 2);
  unsigned base = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), base, 16);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      base > kHighestBase)
    reject(portText, "the port base must be a hexadecimal number up to FBFD, like 0x378");
  return uint16_t(base);
}

PortChoice parsePpdev(const std::string& portText, const std::string& rest) {
  PortChoice parsed{PortChoice::Kind::Ppdev, rest, PpdevPort::kDefaultBase, {}};
  if (const auto at = rest.rfind('@'); at != std::string::npos) {
    parsed.path = rest.substr(0, at);
    parsed.base = parseBase(portText, rest.substr(at + 1));
  }
  if (parsed.path.empty()) reject(portText, "name the ppdev device, like ppdev:/dev/parport0");
  return parsed;
}

PortChoice parsePlugin(const std::string& portText, const std::string& rest) {
  PortChoice parsed{PortChoice::Kind::Plugin, rest, 0, {}};
  if (const auto mark = rest.find('?'); mark != std::string::npos) {
    parsed.path = rest.substr(0, mark);
    parsed.options = rest.substr(mark + 1);
  }
  if (parsed.path.empty()) reject(portText, "name the plug-in library, like plugin:/path/lib.so");
  return parsed;
}

std::unique_ptr<PortIO> openPpdev(const PortChoice& choice) {
  const std::string name = "ppdev:" + choice.path;
  return std::make_unique<PpdevPort>(std::make_unique<PpdevDevice>(choice.path), choice.base, name);
}

}  // namespace

PortChoice parsePortChoice(const std::string& portText) {
  if (portText == "direct") return {PortChoice::Kind::Direct, {}, 0, {}};
  if (startsWith(portText, "ppdev:")) return parsePpdev(portText, portText.substr(6));
  if (startsWith(portText, "plugin:")) return parsePlugin(portText, portText.substr(7));
  if (portText == "sim" || startsWith(portText, "sim:"))
    reject(portText, "the simulator is not opened here");
  reject(portText, "unknown port");
}

std::unique_ptr<PortIO> openPort(const std::string& text) {
  const PortChoice choice = parsePortChoice(text);
  try {
    switch (choice.kind) {
      case PortChoice::Kind::Ppdev: return openPpdev(choice);
      case PortChoice::Kind::Plugin:
        return std::make_unique<PluginPort>(choice.path, choice.options);
      case PortChoice::Kind::Direct: return openDirectPort(std::make_unique<X86DirectIo>());
    }
  } catch (const PortAccessError& error) {
    return std::make_unique<FailedPort>(error.what());
  }
  return nullptr;  // not reached: every kind is handled above
}

}  // namespace quorix
