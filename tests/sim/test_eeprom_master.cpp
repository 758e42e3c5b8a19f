/*
 * Plays the guard's side of the receiver's configuration EEPROM against a BusDevice, one register
 * at a time, throwing on any address the device does not own. Controller jobs begin with
 * serialSetup and busFree, wrap transfers in startCondition and stopCondition, move each 9-bit
 * frame through sendFrame, and end with release. readType1 instead clocks the bits on port pins by
 * hand. Results are the guard's codes, 2048 meaning all done, and writePage records the unanswered
 * polls before each page.
 */
#include "test_eeprom_master.h"

#include <stdexcept>
#include <string>

#include "HexText.h"

namespace quorix {

namespace {
// kStatus bit 2 means the transmitter takes a frame and bit 1 that one was received, the two bits
// sendFrame waits for in that order.
constexpr uint32_t kBaud = 0x20009000;
constexpr uint32_t kTransmit = 0x20009004;
constexpr uint32_t kReceive = 0x20009008;
constexpr uint32_t kControl = 0x2000900C;
constexpr uint32_t kInterruptEnable = 0x20009010;
constexpr uint32_t kStatus = 0x20009014;
constexpr uint32_t kC0s = 0x2000D024, kC0c = 0x2000D028;
constexpr uint32_t kC1s = 0x2000D034, kC1c = 0x2000D038;
constexpr uint32_t kC2s = 0x2000D044, kC2c = 0x2000D048;

std::string hex(uint32_t value) { return "0x" + hex8(value); }
}  // namespace

void EepromMaster::write(uint32_t address, uint32_t value) {
  if (!device_.write(address, value)) {
    throw std::runtime_error("write to unowned address " + hex(address));
  }
}

uint32_t EepromMaster::read(uint32_t address) {
  uint32_t value = 0;
  if (!device_.read(address, value)) {
    throw std::runtime_error("read of unowned address " + hex(address));
  }
  return value;
}

void EepromMaster::serialSetup() {
  write(kControl, 0);
  write(kBaud, 300);
  write(kInterruptEnable, 0);
  write(kControl, 0x318);
  read(kControl);
  read(kReceive);
  set(7);
  write(kC0c, 2);
  write(kC0s, 5);
  write(kC1c, 2);
  write(kC1s, 5);
  write(kC2c, 5);
  write(kC2s, 2);
}

void EepromMaster::release() {
  write(kC2c, 7);
  write(kC1c, 7);
  write(kC0c, 7);
  clear(7);
}

void EepromMaster::startCondition() {
  set(7);
  write(kC2c, 5);
  write(kC2s, 2);
  write(kC1c, 2);
  write(kC1s, 5);
  write(kC0c, 2);
  write(kC0s, 5);
  set(5);
  clear(1);
  clear(4);
  write(kC0s, 7);
  write(kC1s, 7);
  write(kC2s, 7);
}

void EepromMaster::stopCondition() {
  clear(4);
  set(3);
  write(kC2c, 5);
  write(kC2s, 2);
  write(kC1c, 2);
  write(kC1s, 5);
  write(kC0c, 2);
  write(kC0s, 5);
  clear(5);
  set(4);
  set(1);
}

// Each failed check sends a stop condition to clock a stuck device loose, and the line is checked
// again after the last attempt, so attempts = 0 still reports the current state.
bool EepromMaster::busFree(int attempts) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (portInput() & 2) {
      return true;
    }
    stopCondition();
  }
  return (portInput() & 2) != 0;
}

uint32_t EepromMaster::waitStatus(uint32_t bit) {
  for (int poll = 0; poll < 100; ++poll) {
    const uint32_t status = read(kStatus);
    if (status & bit) {
      return status;
    }
  }
  throw std::runtime_error("serial status bit " + std::to_string(bit) + " never set");
}

uint32_t EepromMaster::sendFrame(uint32_t frame) {
  waitStatus(2);
  write(kTransmit, frame);
  waitStatus(1);
  return read(kReceive) & 0x1FF;
}

EepromMaster::ReadResult EepromMaster::readType0() {
  ReadResult result;
  serialSetup();
  // Only this failure releases the pins without a stop condition; every later outcome, success or
  // error, ends with stop and release.
  if (!busFree()) {
    result.code = 0x0EE1E001;
    release();
    return result;
  }
  startCondition();
  if (!acknowledged(0x141, sendFrame(0x141))) {
    result.code = 0x0EE1E002;
  } else if (!dataMatches(0x001, sendFrame(0x001))) {
    result.code = 0x0EE1E003;
  } else {
    startCondition();
    if (!dataMatches(0x143, sendFrame(0x143))) {
      result.code = 0x0EE1E004;
    } else {
      // Every byte but the last is acknowledged with 0x1FE; the last goes out as 0x1FF,
      // unacknowledged, ending the read. Data sits in bits 1..8, so a received 0x0B5 gives 0x5A.
      for (int i = 0; i < 2047; ++i) {
        result.bytes.push_back(static_cast<uint8_t>((sendFrame(0x1FE) >> 1) & 0xFF));
      }
      result.bytes.push_back(static_cast<uint8_t>((sendFrame(0x1FF) >> 1) & 0xFF));
      result.code = 2048;
    }
  }
  stopCondition();
  release();
  return result;
}

void EepromMaster::bitOut(bool one) {
  if (one) {
    set(2);
  } else {
    clear(2);
  }
  set(4);
  clear(4);
}

uint8_t EepromMaster::bitLevelByte() {
  set(2);
  uint8_t byte = 0;
  for (int bit = 0; bit < 8; ++bit) {
    set(4);
    // Bits arrive most significant first, taken from input bit 1 while pin 4 is set.
    byte = static_cast<uint8_t>((byte << 1) | ((portInput() >> 1) & 1));
    clear(4);
  }
  return byte;
}

EepromMaster::ReadResult EepromMaster::readType1() {
  ReadResult result;
  write(kC0s, 6);
  write(kC1s, 0);
  write(kC2s, 0);
  set(6);
  set(6);
  clear(2);
  clear(4);
  auto sendBits = [this](uint32_t frame) {
    // Nine bits go out most significant first, so 0x141 sends 1 0100 0001.
    for (int bit = 8; bit >= 0; --bit) {
      bitOut((frame >> bit) & 1);
    }
  };
  sendBits(0x141);
  sendBits(0x001);
  set(6);
  clear(2);
  clear(4);
  sendBits(0x143);
  for (int i = 0; i < 2047; ++i) {
    result.bytes.push_back(bitLevelByte());
    clear(2);  // acknowledge
    set(4);
    clear(4);
  }
  result.bytes.push_back(bitLevelByte());
  set(2);  // no acknowledge
  set(4);
  clear(4);
  clear(6);
  set(4);
  set(2);
  result.code = 2048;
  return result;
}

uint32_t EepromMaster::writePage(uint32_t address, const std::vector<uint8_t>& bytes, int maxPolls) {
  // Address bits 8..10 become the block bits of the device frame: 0x700 >> 6 is 0x1C, giving
  // 0x15D.
  const uint32_t deviceAddress = 0x141 | ((address >> 6) & 0x1C);
  for (;;) {
    int polls = 0;
    for (;;) {
      startCondition();
      if (acknowledged(deviceAddress, sendFrame(deviceAddress))) {
        break;
      }
      // With the default of 50, the 51st unanswered try gives up.
      if (++polls > maxPolls) {
        return kGaveUpPolling;
      }
    }
    pollsPerPage_.push_back(polls);
    // The low eight address bits are shifted into bits 1..8 with bit 0 set: 0x230 gives 0x061.
    const uint32_t wordAddress = ((address * 2) & 0x1FE) | 1;
    if (!dataMatches(wordAddress, sendFrame(wordAddress))) {
      stopCondition();
      // A refused word address restarts the whole page from device-address polling, which adds
      // another pollsPerPage entry.
      continue;  // the page starts over
    }
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      const uint32_t frame = (static_cast<uint32_t>(bytes[n]) << 1) | 1;
      if (!dataMatches(frame, sendFrame(frame))) {
        stopCondition();
        return 0x0EE0A000 + address + static_cast<uint32_t>(n);
      }
    }
    stopCondition();
    return kWriteDone;
  }
}

uint32_t EepromMaster::writeCore(const std::vector<uint8_t>& buffer) {
  pollsPerPage_.clear();
  serialSetup();
  uint32_t result = kWriteDone;
  if (!busFree()) {
    result = 0x0EE0E001;
  } else {
    // Pages of 16 bytes at offsets 0, 16, ..., 2032; the first result other than kWriteDone ends
    // the loop, and the buffer must hold at least 2048 bytes.
    for (uint32_t i = 0; i < 2048 && result == kWriteDone; i += 16) {
      const std::vector<uint8_t> page(buffer.begin() + i, buffer.begin() + i + 16);
      result = writePage(i, page);
    }
    if (result == kWriteDone) {
      clear(7);
    }
  }
  release();
  return result;
}

}  // namespace quorix
