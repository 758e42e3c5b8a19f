#pragma once
// The guard's side of the configuration EEPROM, written out register by register
// as the engine does it, so the simulated receiver can be tested on its own.

#include "BusDevice.h"

#include <cstdint>
#include <vector>

namespace quorix {

class EepromMaster {
public:
  static constexpr uint32_t kWriteDone = 2048;
  // Not a guard code: the test gave up polling a silent EEPROM.
  static constexpr uint32_t kGaveUpPolling = 0xDEAD0001;

  struct ReadResult {
    uint32_t code = 0;  // 2048 or the guard's error code
    std::vector<uint8_t> bytes;
  };

  explicit EepromMaster(BusDevice& device) : device_(device) {}

  // Single register accesses; an address the device does not own fails the test.
  void write(uint32_t address, uint32_t value);
  uint32_t read(uint32_t address);

  void set(uint32_t pins) { write(0x2000D004, pins); }
  void clear(uint32_t pins) { write(0x2000D008, pins); }
  uint32_t portInput() { return read(0x2000D010); }

  void serialSetup();
  void release();
  void startCondition();
  void stopCondition();
  bool busFree(int attempts = 20);

  // Sends a 9-bit frame and returns the frame received meanwhile; throws when
  // the controller never finishes (the guard would wait for BREAK).
  uint32_t sendFrame(uint32_t frame);
  static bool acknowledged(uint32_t sent, uint32_t received) { return received == (sent & 0x1FE); }
  static bool dataMatches(uint32_t sent, uint32_t received) {
    return (received & 0x1FE) == (sent & 0x1FE);
  }

  ReadResult readType0();
  ReadResult readType1();

  // One page of the write core: polls the device address until acknowledged
  // (at most maxPolls unanswered tries), then word address, data and stop.
  // Returns kWriteDone, 0x0EE0A000 + index, or kGaveUpPolling.
  uint32_t writePage(uint32_t address, const std::vector<uint8_t>& bytes, int maxPolls = 50);
  // The whole write core for a 2048-byte buffer, with setup and release.
  uint32_t writeCore(const std::vector<uint8_t>& buffer);

  // Unanswered polls before each page of the last writeCore/writePage calls.
  const std::vector<int>& pollsPerPage() const { return pollsPerPage_; }

private:
  uint32_t waitStatus(uint32_t bit);
  void bitOut(bool one);
  uint8_t bitLevelByte();

  BusDevice& device_;
  std::vector<int> pollsPerPage_;
};

}  // namespace quorix
