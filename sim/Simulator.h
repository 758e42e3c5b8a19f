// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Box.h"
#include "FlashBank.h"
#include "MemoryBus.h"
#include "MemoryInterface.h"
#include "PortIO.h"
#include "Ram.h"
#include "SerialEepromDevice.h"
#include "SimOptions.h"

namespace quorix {

// The simulated parallel port with the interface box and the receiver behind
// it, driven purely by port accesses. The port answers at the configured base
// (data, status, control, and the extended control register at base + 0x402);
// every other address floats (reads 0xFF, writes vanish).
//
// Port side as a real port behaves: the control register drives pin 1, 14 and
// 17 inverted and pin 16 straight, bit 0x20 turns the data lines around, and
// the control register powers up as 0x0C, which holds pin 17 low: box and
// receiver stay in reset until the first control write releases them.
//
// Calls may come from two threads (the guard, and a window polling the status
// lines), so every port access takes a lock. The accessors for tests are meant
// for moments when no job runs.
class SimulatedPort : public PortIO {
public:
  // Throws std::invalid_argument for options that do not fit the receiver
  // (an area it does not have) and std::runtime_error for an image file that
  // cannot be used.
  explicit SimulatedPort(const SimOptions& options);
  ~SimulatedPort() override;  // saves like save(), reporting a failure on stderr

  uint8_t in(uint16_t address) override;
  void out(uint16_t address, uint8_t value) override;

  // Writes the flash and EEPROM image files (when named) if their content has
  // changed or the file does not exist yet. Throws std::runtime_error.
  void save();

  const SimOptions& options() const { return options_; }
  FlashBank& flash() { return flash_; }
  MemoryInterface& memoryInterface() { return memoryInterface_; }
  MemoryBus& bus() { return bus_; }
  Ram& ram() { return ram_; }
  SerialEepromDevice& eeprom() { return *eeprom_; }
  Box* box() { return box_.get(); }  // nullptr when nothing is connected

  uint64_t portReads() const { return portReads_; }
  uint64_t portWrites() const { return portWrites_; }

private:
  BoxLines linesFromPort() const;
  void updateBox();
  // The option dead-after: the box stops answering once that many accesses were made.
  void countAccess();

  SimOptions options_;
  std::mutex mutex_;
  MemoryBus bus_;
  MemoryInterface memoryInterface_;
  FlashBank flash_;
  Ram ram_;
  std::unique_ptr<SerialEepromDevice> eeprom_;
  std::unique_ptr<Box> box_;

  uint8_t dataLatch_ = 0xFF;
  uint8_t control_ = 0x0C;
  uint8_t extendedControl_ = 0x15;
  uint64_t portReads_ = 0;
  uint64_t portWrites_ = 0;
  bool flashFileExists_ = false;
  bool eepromFileExists_ = false;
};

// optionsText is what follows "sim:" in a --port setting ("" for the defaults).
// Throws std::invalid_argument naming a bad option, and what the constructor throws.
std::unique_ptr<SimulatedPort> makeSimulator(const std::string& optionsText);

}  // namespace quorix
