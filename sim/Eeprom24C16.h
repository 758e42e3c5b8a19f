// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorix {

// A 24C16-type serial EEPROM as the receiver's configuration store: 2048 bytes
// in eight 256-byte blocks, reached only through the levels of its two bus lines.
//
// The chip answers to the device addresses 0xA0 | block << 1 | R/W. A write
// transaction carries a word address and up to 16 data bytes that collect in a
// page buffer (more than 16 wrap around inside the page, overwriting the first
// ones, as real parts do); the stop condition after an acknowledged data byte
// starts the write cycle. While that cycle runs the chip ignores its address, so
// a master has to poll until it is acknowledged again. Reads run on from the
// current address across the whole array and wrap from 0x7FF to 0x000.
//
// The simulator has no clock, so the write cycle is measured in bus events: it
// lasts for the next `kWriteCyclePolls` start conditions (each one an
// unacknowledged poll), or ends at once when something slow happens on the
// receiver (see finishWriteCycle()).
class Eeprom24C16 {
public:
  static constexpr std::size_t kSize = 2048;
  static constexpr std::size_t kPageSize = 16;
  static constexpr unsigned kWriteCyclePolls = 3;

  // image must hold exactly kSize bytes; anything else throws std::invalid_argument.
  explicit Eeprom24C16(std::vector<uint8_t> image);

  // The memory array, byte i = EEPROM address i. Mutable access is for loading
  // and for tests; the chip itself changes it only when a page write completes.
  const std::vector<uint8_t>& contents() const { return memory_; }
  std::vector<uint8_t>& contents() { return memory_; }

  // True once a page write has changed the array since construction or the last
  // markSaved(); lets the owner save the image back only when needed.
  bool hasUnsavedChanges() const { return unsaved_; }
  void markSaved() { unsaved_ = false; }

  // The lines as they are now (true = high). Called by the bus whenever either
  // line changes; the chip decodes start, stop, clock edges and bits from the
  // difference to the previous call.
  void sense(bool data, bool clock);

  // Whether the chip pulls the data line low (an acknowledge or a 0 bit it sends).
  bool pullsDataLow() const { return pullDataLow_; }

  // Lets a running write cycle end: called when far more time passes than a
  // real write cycle takes, such as the receiver's reset pulse.
  void finishWriteCycle() { writeCyclePolls_ = 0; }

private:
  // Idle: waits for a start condition (also when not addressed or busy).
  enum class Phase { Idle, Receive, AcknowledgeOut, Transmit, AcknowledgeIn };
  enum class Expect { DeviceAddress, WordAddress, Data };

  void onStart();
  void onStop();
  void onClockRise(bool data);
  void onClockFall();
  bool acceptByte(uint8_t byte);
  bool acceptDeviceAddress(uint8_t byte);
  void beginTransmitByte();
  void driveTransmitBit();
  void commitPage();
  void clearPageBuffer();

  std::vector<uint8_t> memory_;
  bool unsaved_ = false;

  bool data_ = true;
  bool clock_ = true;
  bool pullDataLow_ = false;

  Phase phase_ = Phase::Idle;
  Expect expect_ = Expect::DeviceAddress;
  bool reading_ = false;
  unsigned bitCount_ = 0;
  uint8_t shift_ = 0;
  bool masterAcknowledged_ = false;

  uint16_t address_ = 0;  // current address, 11 bits
  uint8_t writeBlock_ = 0;

  std::array<uint8_t, kPageSize> pageBuffer_{};
  std::array<bool, kPageSize> pageBufferUsed_{};
  uint16_t pageBase_ = 0;
  unsigned pageOffset_ = 0;

  unsigned writeCyclePolls_ = 0;
};

}  // namespace quorix
