#include "SerialBus.h"

#include <array>

namespace quorix {

namespace {

using namespace EepromRegister;

struct RegisterWrite {
  uint32_t address;
  uint32_t value;
};

// Pin configuration (c2 c1 c0) per pin: 5 = the controller's pin, 1 or 3 =
// port output, 0 = input. The sequences below move pins between those.
constexpr std::array<RegisterWrite, 7> kSetupPins{{
    {OutputSet, 7}, {Config0Clear, 2}, {Config0Set, 5}, {Config1Clear, 2},
    {Config1Set, 5}, {Config2Clear, 5}, {Config2Set, 2},
}};

constexpr std::array<RegisterWrite, 4> kRelease{{
    {Config2Clear, 7}, {Config1Clear, 7}, {Config0Clear, 7}, {OutputClear, 7},
}};

// Data falls while the clock is high, then the controller takes all pins.
constexpr std::array<RegisterWrite, 13> kStart{{
    {OutputSet, 7}, {Config2Clear, 5}, {Config2Set, 2}, {Config1Clear, 2},
    {Config1Set, 5}, {Config0Clear, 2}, {Config0Set, 5}, {OutputSet, 5},
    {OutputClear, 1}, {OutputClear, 4}, {Config0Set, 7}, {Config1Set, 7},
    {Config2Set, 7},
}};

// Both lines low as port outputs, the clock rises, then data rises.
constexpr std::array<RegisterWrite, 11> kStop{{
    {OutputClear, 4}, {OutputSet, 3}, {Config2Clear, 5}, {Config2Set, 2},
    {Config1Clear, 2}, {Config1Set, 5}, {Config0Clear, 2}, {Config0Set, 5},
    {OutputClear, 5}, {OutputSet, 4}, {OutputSet, 1},
}};

constexpr uint32_t kFrameMode = 0x318;
constexpr uint32_t kBaud300 = 300;
constexpr uint32_t kTransmitEmpty = 0x2;
constexpr uint32_t kReceiveFull = 0x1;

template <std::size_t N>
void writeAll(SerialBus& bus, const std::array<RegisterWrite, N>& writes) {
  for (const RegisterWrite& w : writes) bus.write(w.address, w.value);
}

}  // namespace

bool frameMatches(uint32_t sent, uint32_t received, FrameCheck check) {
  switch (check) {
    case FrameCheck::Acknowledged: return received == (sent & 0x1FE);
    case FrameCheck::NotAcknowledged: return received == (sent | 1);
    case FrameCheck::DataOnly: return (received & 0x1FE) == (sent & 0x1FE);
  }
  return false;
}

void SerialBus::setup() {
  write(SerialControl, 0);
  write(SerialBaud, kBaud300);
  write(SerialInterruptEnable, 0);
  write(SerialControl, kFrameMode);
  // Reading both once clears whatever the controller held from before.
  read(SerialControl);
  read(SerialReceive);
  writeAll(*this, kSetupPins);
}

void SerialBus::release() { writeAll(*this, kRelease); }
void SerialBus::startCondition() { writeAll(*this, kStart); }
void SerialBus::stopCondition() { writeAll(*this, kStop); }

bool SerialBus::waitBusFree() {
  if (read(Input) & EepromPin::Data) return true;
  // Something holds the data line: stop conditions until it lets go.
  core_.linkDepth.fetch_add(1);
  do {
    stopCondition();
    core_.clock().sleepMilliseconds(1);
    if (core_.breakRaised()) return false;
  } while (!(read(Input) & EepromPin::Data));
  core_.linkDepth.fetch_sub(1);
  return true;
}

bool SerialBus::waitSerialStatus(uint32_t bit) {
  while (!core_.breakRaised()) {
    if (read(SerialStatus) & bit) return true;
  }
  return false;
}

std::optional<uint32_t> SerialBus::transfer(uint32_t frame) {
  core_.linkDepth.fetch_add(1);
  if (!waitSerialStatus(kTransmitEmpty)) return std::nullopt;
  write(SerialTransmit, frame);
  core_.linkDepth.fetch_sub(1);
  core_.linkDepth.fetch_add(1);
  if (!waitSerialStatus(kReceiveFull)) return std::nullopt;
  const uint32_t received = read(SerialReceive) & 0x1FF;
  core_.linkDepth.fetch_sub(1);
  return received;
}

bool SerialBus::sendFrame(uint32_t frame, FrameCheck check) {
  const std::optional<uint32_t> received = transfer(frame);
  return received && frameMatches(frame, *received, check);
}

std::optional<uint8_t> SerialBus::receiveFrame(uint32_t frame) {
  const std::optional<uint32_t> received = transfer(frame);
  if (!received) return std::nullopt;
  return static_cast<uint8_t>((*received >> 1) & 0xFF);
}

}  // namespace quorix
