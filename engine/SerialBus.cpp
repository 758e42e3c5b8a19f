// SPDX-License-Identifier: GPL-2.0-or-later
#include "SerialBus.h"

#include <array>

#include "RegisterWrites.h"

namespace quorix {

namespace {

using namespace EepromRegister;

// Pin configuration (c2 c1 c0) per pin: 5 = the controller's pin, 1 or 3 =
// port output, 0 = input. The sequences below move pins between those.
constexpr std::array<RegisterWrite, 7> kSetupPins{{
    {OutputSet, 7},
    {Config0Clear, 2},
    {Config0Set, 5},
    {Config1Clear, 2},
    {Config1Set, 5},
    {Config2Clear, 5},
    {Config2Set, 2},
}};

constexpr std::array<RegisterWrite, 4> kRelease{{
    {Config2Clear, 7},
    {Config1Clear, 7},
    {Config0Clear, 7},
    {OutputClear, 7},
}};

// Data falls while the clock is high, then the controller takes all pins.
constexpr std::array<RegisterWrite, 13> kStart{{
    {OutputSet, 7},
    {Config2Clear, 5},
    {Config2Set, 2},
    {Config1Clear, 2},
    {Config1Set, 5},
    {Config0Clear, 2},
    {Config0Set, 5},
    {OutputSet, 5},
    {OutputClear, 1},
    {OutputClear, 4},
    {Config0Set, 7},
    {Config1Set, 7},
    {Config2Set, 7},
}};

// Both lines low as port outputs, the clock rises, then data rises.
constexpr std::array<RegisterWrite, 11> kStop{{
    {OutputClear, 4},
    {OutputSet, 3},
    {Config2Clear, 5},
    {Config2Set, 2},
    {Config1Clear, 2},
    {Config1Set, 5},
    {Config0Clear, 2},
    {Config0Set, 5},
    {OutputClear, 5},
    {OutputSet, 4},
    {OutputSet, 1},
}};

constexpr uint32_t kFrameMode = 0x318;
constexpr uint32_t kBaud300 = 300;
constexpr uint32_t kTransmitEmpty = 0x2;
constexpr uint32_t kReceiveFull = 0x1;

// A 9-bit frame takes 30 ms at 300 baud; a released bus needs one stop
// condition, a device stuck mid-byte at most nine clocks.
constexpr int kLeastStatusPolls = 1000;
constexpr std::chrono::milliseconds kFrameRoom{1000};
constexpr int kLeastBusFreeTries = 100;
constexpr std::chrono::milliseconds kBusFreeRoom{500};

// The controller stopped, at 300 baud, without interrupts, then in frame mode.
constexpr std::array<RegisterWrite, 4> kControllerSetup{{
    {SerialControl, 0},
    {SerialBaud, kBaud300},
    {SerialInterruptEnable, 0},
    {SerialControl, kFrameMode},
}};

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
  writeRegisters(link_, kControllerSetup);
  // Reading both once clears whatever the controller held from before.
  read(SerialControl);
  read(SerialReceive);
  writeRegisters(link_, kSetupPins);
}

void SerialBus::release() { writeRegisters(link_, kRelease); }
void SerialBus::startCondition() { writeRegisters(link_, kStart); }
void SerialBus::stopCondition() { writeRegisters(link_, kStop); }

bool SerialBus::waitBusFree() {
  if (read(Input) & EepromPin::Data) return true;
  // Something holds the data line: stop conditions until it lets go.
  LinkDepthScope depth(context());
  PollPatience patience(kLeastBusFreeTries, kBusFreeRoom);
  do {
    stopCondition();
    context().clock.sleepMilliseconds(1);
    if (context().breakRaised() || !patience.allowsAnotherPoll()) return false;
  } while (!(read(Input) & EepromPin::Data));
  return true;
}

bool SerialBus::waitSerialStatus(uint32_t bit) {
  PollPatience patience(kLeastStatusPolls, kFrameRoom);
  while (!context().breakRaised()) {
    if (read(SerialStatus) & bit) return true;
    if (!patience.allowsAnotherPoll()) {
      controllerTimedOut_ = true;
      return false;
    }
  }
  return false;
}

// Each half (frame out, frame in) is one transfer for the link depth.
std::optional<uint32_t> SerialBus::transfer(uint32_t frame) {
  {
    LinkDepthScope depth(context());
    if (!waitSerialStatus(kTransmitEmpty)) return std::nullopt;
    write(SerialTransmit, frame);
  }
  LinkDepthScope depth(context());
  if (!waitSerialStatus(kReceiveFull)) return std::nullopt;
  return read(SerialReceive) & 0x1FF;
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
