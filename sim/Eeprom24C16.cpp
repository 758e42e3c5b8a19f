// SPDX-License-Identifier: GPL-2.0-or-later
#include "Eeprom24C16.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace quorix {

Eeprom24C16::Eeprom24C16(std::vector<uint8_t> image) : memory_(std::move(image)) {
  if (memory_.size() != kSize) {
    throw std::invalid_argument("EEPROM image must be " + std::to_string(kSize) + " bytes, not " +
                                std::to_string(memory_.size()));
  }
}

void Eeprom24C16::sense(bool data, bool clock) {
  const bool oldData = data_;
  const bool oldClock = clock_;
  data_ = data;
  clock_ = clock;
  // A clock edge wins over a data change reported in the same call: the bus
  // reports the two lines one at a time, so this only matters to direct callers.
  if (clock != oldClock) {
    if (clock) {
      onClockRise(data);
    } else {
      onClockFall();
    }
    return;
  }
  if (clock && data != oldData) {
    if (data) {
      onStop();
    } else {
      onStart();
    }
  }
}

void Eeprom24C16::onStart() {
  pullDataLow_ = false;
  clearPageBuffer();  // a repeated start abandons a page that was not stopped
  if (writeCyclePolls_ > 0) {
    --writeCyclePolls_;  // busy: this poll goes unanswered
    phase_ = Phase::Idle;
    return;
  }
  phase_ = Phase::Receive;
  expect_ = Expect::DeviceAddress;
  reading_ = false;
  bitCount_ = 0;
  shift_ = 0;
}

void Eeprom24C16::onStop() {
  pullDataLow_ = false;
  // Only a stop that follows an acknowledged data byte writes; the bits of a
  // byte begun after that acknowledge (the clock rising before the stop) are dropped.
  const bool writePage = phase_ == Phase::Receive && expect_ == Expect::Data;
  phase_ = Phase::Idle;
  if (writePage) {
    commitPage();
  }
  clearPageBuffer();
}

void Eeprom24C16::onClockRise(bool data) {
  if (phase_ == Phase::Receive && bitCount_ < 8) {
    shift_ = static_cast<uint8_t>((shift_ << 1) | (data ? 1 : 0));
    ++bitCount_;
  } else if (phase_ == Phase::AcknowledgeIn) {
    masterAcknowledged_ = !data;
  }
}

void Eeprom24C16::onClockFall() {
  switch (phase_) {
    case Phase::Receive:
      if (bitCount_ == 8) {
        if (acceptByte(shift_)) {
          pullDataLow_ = true;
          phase_ = Phase::AcknowledgeOut;
        } else {
          phase_ = Phase::Idle;
        }
      }
      break;
    case Phase::AcknowledgeOut:
      pullDataLow_ = false;
      if (reading_) {
        beginTransmitByte();
      } else {
        phase_ = Phase::Receive;
        bitCount_ = 0;
        shift_ = 0;
      }
      break;
    case Phase::Transmit:
      ++bitCount_;
      if (bitCount_ == 8) {
        pullDataLow_ = false;  // the master's acknowledge slot
        masterAcknowledged_ = false;
        phase_ = Phase::AcknowledgeIn;
      } else {
        driveTransmitBit();
      }
      break;
    case Phase::AcknowledgeIn:
      if (masterAcknowledged_) {
        beginTransmitByte();
      } else {
        phase_ = Phase::Idle;  // no acknowledge: the master is done reading
      }
      break;
    case Phase::Idle: break;
  }
}

bool Eeprom24C16::acceptByte(uint8_t byte) {
  switch (expect_) {
    case Expect::DeviceAddress: return acceptDeviceAddress(byte);
    case Expect::WordAddress:
      address_ = static_cast<uint16_t>((writeBlock_ << 8) | byte);
      pageBase_ = static_cast<uint16_t>(address_ & ~(kPageSize - 1));
      pageOffset_ = address_ & (kPageSize - 1);
      clearPageBuffer();
      expect_ = Expect::Data;
      return true;
    case Expect::Data:
      pageBuffer_[pageOffset_] = byte;
      pageBufferUsed_[pageOffset_] = true;
      pageOffset_ = (pageOffset_ + 1) % kPageSize;  // wraps inside the page
      return true;
  }
  return false;
}

bool Eeprom24C16::acceptDeviceAddress(uint8_t byte) {
  if ((byte & 0xF0) != 0xA0) {
    return false;
  }
  const uint8_t block = (byte >> 1) & 0x07;
  if (byte & 0x01) {
    // The block bits of a read pick the block; the low byte is where the last
    // access left the counter (a preceding word address sets it).
    reading_ = true;
    address_ = static_cast<uint16_t>((block << 8) | (address_ & 0xFF));
  } else {
    writeBlock_ = block;
    expect_ = Expect::WordAddress;
  }
  return true;
}

void Eeprom24C16::beginTransmitByte() {
  shift_ = memory_[address_];
  address_ = static_cast<uint16_t>((address_ + 1) % kSize);
  bitCount_ = 0;
  phase_ = Phase::Transmit;
  driveTransmitBit();
}

void Eeprom24C16::driveTransmitBit() { pullDataLow_ = (shift_ & (0x80 >> bitCount_)) == 0; }

void Eeprom24C16::commitPage() {
  bool anyByte = false;
  for (std::size_t k = 0; k < kPageSize; ++k) {
    if (!pageBufferUsed_[k]) {
      continue;
    }
    anyByte = true;
    uint8_t& cell = memory_[pageBase_ + k];
    if (cell != pageBuffer_[k]) {
      cell = pageBuffer_[k];
      unsaved_ = true;
    }
  }
  if (anyByte) {
    writeCyclePolls_ = kWriteCyclePolls;
    address_ = static_cast<uint16_t>(pageBase_ + pageOffset_);
  }
}

void Eeprom24C16::clearPageBuffer() { pageBufferUsed_.fill(false); }

}  // namespace quorix
