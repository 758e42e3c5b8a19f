// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include "PortIO.h"

namespace quorix {

// The handful of register operations the kernel's ppdev interface offers on a
// claimed port. Kept apart from the address mapping so the mapping can be
// tested without a parallel port.
class PpdevLines {
public:
  virtual ~PpdevLines() = default;
  virtual uint8_t readData() = 0;
  virtual void writeData(uint8_t value) = 0;
  virtual uint8_t readStatus() = 0;
  // Bits 0-3 of the control register (strobe, auto-feed, init, select-in).
  virtual uint8_t readControl() = 0;
  virtual void writeControl(uint8_t lowBits) = 0;
  virtual void setDataReverse(bool reverse) = 0;
};

// Presents one ppdev-claimed port as the I/O registers of a PC parallel port at
// `base`: base+0 data, base+1 status, base+2 control (bits 0-3 as control lines,
// bit 5 as data direction), base+0x402 the extended control register. Any other
// address is refused with a PortAccessError naming the port.
class PpdevPort : public PortIO {
public:
  static constexpr uint16_t kDefaultBase = 0x378;

  // `name` identifies the port in messages, e.g. "ppdev:/dev/parport0" (no base).
  PpdevPort(std::unique_ptr<PpdevLines> lines, uint16_t base, std::string name);

  uint8_t in(uint16_t address) override;
  void out(uint16_t address, uint8_t value) override;

private:
  enum class Register { Data, Status, Control, ExtendedControl };
  Register registerAt(uint16_t address) const;
  void writeControlRegister(uint8_t value);
  void selectEcrMode(uint8_t value);

  // The status display reads from the window's thread while the guard writes.
  std::mutex mutex_;
  std::unique_ptr<PpdevLines> lines_;
  uint16_t base_;
  std::string name_;
  uint8_t control_;  // the last value written to base+2, as a read of it returns
};

}  // namespace quorix
