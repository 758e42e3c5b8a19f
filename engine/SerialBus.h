// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

#include "Link.h"

namespace quorix {

// The receiver's peripheral registers that reach its two-wire EEPROM bus:
// the synchronous serial controller (9-bit frames) and the general-purpose
// port whose pins 0-2 carry the bus (bit 1 data, bit 2 clock).
namespace EepromRegister {
inline constexpr uint32_t SerialBaud = 0x20009000;
inline constexpr uint32_t SerialTransmit = 0x20009004;
inline constexpr uint32_t SerialReceive = 0x20009008;
inline constexpr uint32_t SerialControl = 0x2000900C;
inline constexpr uint32_t SerialInterruptEnable = 0x20009010;
inline constexpr uint32_t SerialStatus = 0x20009014;
inline constexpr uint32_t OutputSet = 0x2000D004;
inline constexpr uint32_t OutputClear = 0x2000D008;
inline constexpr uint32_t Input = 0x2000D010;
inline constexpr uint32_t Config0Set = 0x2000D024;
inline constexpr uint32_t Config0Clear = 0x2000D028;
inline constexpr uint32_t Config1Set = 0x2000D034;
inline constexpr uint32_t Config1Clear = 0x2000D038;
inline constexpr uint32_t Config2Set = 0x2000D044;
inline constexpr uint32_t Config2Clear = 0x2000D048;
}  // namespace EepromRegister

namespace EepromPin {
inline constexpr uint32_t Data = 0x2;
inline constexpr uint32_t Clock = 0x4;
}  // namespace EepromPin

inline constexpr int kEepromSize = 2048;
inline constexpr int kEepromPageSize = 16;

// 9-bit frames: bits 8-1 carry a byte (most significant bit first on the bus),
// bit 0 is the acknowledge slot; a 1 there leaves the slot to the other side.
namespace Frame {
inline constexpr uint32_t DeviceWrite = 0x141;  // 0xA0, block 0
inline constexpr uint32_t WordAddressZero = 0x001;
inline constexpr uint32_t DeviceRead = 0x143;  // 0xA1
inline constexpr uint32_t ReadAndAcknowledge = 0x1FE;
inline constexpr uint32_t ReadLast = 0x1FF;  // no acknowledge: the read ends

// Device address 0xA0 carrying the 256-byte block (address bits 10-8) of byte i.
constexpr uint32_t deviceWriteFor(uint32_t i) { return DeviceWrite | ((i >> 6) & 0x1C); }
constexpr uint32_t deviceReadFor(uint32_t i) { return DeviceRead | ((i >> 6) & 0x1C); }
constexpr uint32_t wordAddressFor(uint32_t i) { return ((i * 2) & 0x1FE) | 1; }
constexpr uint32_t dataByte(uint8_t byte) { return (uint32_t{byte} << 1) | 1; }
}  // namespace Frame

// A bounded wait on the receiver: at least `leastPolls` polls and at least
// `room` of wall-clock time, so that neither a slow machine (where one poll
// takes long) nor a fast one cuts a wait short that real hardware needs.
class PollPatience {
public:
  PollPatience(int leastPolls, std::chrono::milliseconds room)
      : leastPolls_(leastPolls), deadline_(std::chrono::steady_clock::now() + room) {}
  // Counts one poll; false once both the polls and the time are used up.
  bool allowsAnotherPoll() {
    ++polls_;
    return polls_ < leastPolls_ || std::chrono::steady_clock::now() < deadline_;
  }

private:
  const int leastPolls_;
  const std::chrono::steady_clock::time_point deadline_;
  int polls_ = 0;
};

// How the frame clocked in while a frame went out must look.
enum class FrameCheck {
  Acknowledged,     // the data bits came back and the slave pulled the slot low
  NotAcknowledged,  // the data bits came back and nobody pulled the slot
  DataOnly,         // the data bits came back, the slot does not matter
};
bool frameMatches(uint32_t sent, uint32_t received, FrameCheck check);

// The two-wire bus as driven through the serial controller. Every register
// access is one 32-bit link transfer. The waits end on a raised break flag:
// the waits only poll finished transfers, so the flag is the user's BREAK
// (the watchdog breaks a transfer that stalls, and reports that itself), and
// the job ends as aborted, as a BREAK during any other job does. They also end when the bus or the
// controller does not come round in a time generous for a real 24C16 at 300 baud (a data line held
// low, a status bit that never shows): that is a bus failure the job reports, not a hang.
class SerialBus {
public:
  explicit SerialBus(Link& link) : link_(link) {}

  void setup();           // controller in frame mode, pins 0 and 2 outputs at 1
  void release();         // every pin back to input, outputs low
  void startCondition();  // ends with all three pins handed to the controller
  void stopCondition();
  // False when the break flag ended the wait or the data line stayed low.
  bool waitBusFree();

  bool sendFrame(uint32_t frame, FrameCheck check);
  // The byte clocked in; empty when the break flag ended a wait or the
  // controller never finished the frame.
  std::optional<uint8_t> receiveFrame(uint32_t frame);
  // A status wait ran out of patience since the bus was made: the controller
  // never showed a frame sent or received.
  bool controllerTimedOut() const { return controllerTimedOut_; }

  void write(uint32_t address, uint32_t value) { link_.writeWord(address, value); }
  uint32_t read(uint32_t address) { return link_.readWord(address); }
  Link& link() { return link_; }

private:
  bool waitSerialStatus(uint32_t bit);
  std::optional<uint32_t> transfer(uint32_t frame);
  LinkContext& context() { return link_.context(); }

  Link& link_;
  bool controllerTimedOut_ = false;
};

// Runs a serial-controller job and releases the bus pins afterwards, also
// when an exception ends the job, so a failed job never leaves the receiver's
// bus driven. A failing release while another exception is on its way is
// dropped: the first failure is the one worth reporting.
template <typename Job>
auto runThenRelease(SerialBus& bus, Job job) {
  try {
    auto result = job();
    bus.release();
    return result;
  } catch (...) {
    try {
      bus.release();
    } catch (...) {
    }
    throw;
  }
}

}  // namespace quorix
