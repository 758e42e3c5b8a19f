// SPDX-License-Identifier: GPL-2.0-or-later
#include "Simulator.h"

#include <iostream>

#include "DemoImage.h"
#include "EepromDemoImage.h"
#include "ImageFile.h"

namespace quorix {

namespace {

// Register offsets from options_.portBase: data at 0, status at 1, control at 2, and the extended
// control register at 0x402.
constexpr uint16_t kStatus = 1, kControl = 2, kExtendedControl = 0x402;
// Status pins the box does not use: pins 10 and 12 low, pin 11 (inverted) low,
// reserved bits high. With nothing connected every input floats high.
constexpr uint8_t kBoxIdleStatus = 0x87, kFloatingStatus = 0x7F;

// Uses the named flash file only when loadImageFile yields bytes for the board's size; otherwise
// the demo image is used and fileExists stays false, so save() later creates the file.
std::vector<uint8_t> initialFlash(const SimOptions& options, bool& fileExists) {
  uint32_t size = FlashBank::sizeFor(options.hardwareType);
  if (!options.flashFile.empty()) {
    if (auto bytes = loadImageFile(options.flashFile, size)) {
      fileExists = true;
      return *bytes;
    }
  }
  return DemoImage::flashImage(options.hardwareType, size);
}

// Falls back to the demo EEPROM image whenever no file bytes were loaded; the absent and stuck-bus
// options become the device's bus faults.
std::unique_ptr<SerialEepromDevice> makeEeprom(const SimOptions& options, bool& fileExists) {
  std::vector<uint8_t> image;
  if (!options.eepromFile.empty()) {
    if (auto bytes = loadImageFile(options.eepromFile, Eeprom24C16::kSize)) {
      fileExists = true;
      image = std::move(*bytes);
    }
  }
  if (image.empty()) image = demoEepromImage();
  return std::make_unique<SerialEepromDevice>(
      Eeprom24C16(std::move(image)), EepromBusFaults{options.eepromAbsent, options.busStuck});
}

}  // namespace

SimulatedPort::SimulatedPort(const SimOptions& options)
    : options_(options),
      memoryInterface_(options.hardwareType),
      flash_(options, memoryInterface_),
      ram_(Ram::kOnChipBase, Ram::kOnChipSize) {
  // The image must be in place before the protection and failure areas below are set on it; each
  // area goes through simAreaStartOffset, which throws for an area outside 0..18.
  flash_.loadImage(initialFlash(options_, flashFileExists_));
  for (int area : options_.protectedAreas) flash_.protectSector(simAreaStartOffset(area));
  for (int area : options_.eraseFailAreas) flash_.failErasing(simAreaStartOffset(area));
  for (int area : options_.programFailAreas) flash_.failProgramming(simAreaStartOffset(area));
  eeprom_ = makeEeprom(options_, eepromFileExists_);

  bus_.attach(memoryInterface_);
  bus_.attach(flash_);
  bus_.attach(ram_);
  bus_.attach(*eeprom_);
  // Reset handlers run for the memory interface, the flash and the EEPROM together, whenever the
  // bus signals a reset.
  bus_.onReset([this] { memoryInterface_.reset(); });
  bus_.onReset([this] { flash_.hardwareReset(); });
  bus_.onReset([this] { eeprom_->receiverReset(); });
  // With box=none box_ stays null, so data and status reads float and writes reach nothing.
  if (options_.box != SimBoxKind::None) box_ = std::make_unique<Box>(options_, bus_);
}

// A destructor must not let an exception escape, so a failed save is only reported.
SimulatedPort::~SimulatedPort() {
  try {
    save();
  } catch (const std::exception& error) {
    std::cerr << "simulated receiver: " << error.what() << '\n';
  }
}

// Control bits 0 and 1 are inverted, bits 2 and 3 are not: the power-up value 0x0C gives read,
// txAck, write and reset all true, with the PC driving data.
BoxLines SimulatedPort::linesFromPort() const {
  BoxLines lines;
  lines.read = !(control_ & 0x01);
  lines.txAck = !(control_ & 0x02);
  lines.write = (control_ & 0x04) != 0;
  lines.reset = (control_ & 0x08) != 0;
  lines.pcDrivesData = !(control_ & 0x20);
  lines.pcData = dataLatch_;
  return lines;
}

void SimulatedPort::updateBox() {
  if (box_) box_->setLines(linesFromPort());
}

void SimulatedPort::countAccess() {
  const uint64_t accesses = portReads_ + portWrites_;
  // The counters are incremented before this check, so their sum is at least 1 and a setting of 0
  // never matches.
  if (box_ && accesses == options_.deadAfterAccesses) box_->stopAnswering();
}

uint8_t SimulatedPort::in(uint16_t address) {
  std::lock_guard lock(mutex_);
  ++portReads_;
  countAccess();
  // The 16-bit subtraction wraps an address below the base to a large offset. For example, base
  // 0x378 and address 0x377 give 0xFFFF, which floats to 0xFF.
  uint16_t offset = static_cast<uint16_t>(address - options_.portBase);
  if (offset == 0) {
    // With bit 0x20 clear the PC drives the lines and reads back its own latch; otherwise the
    // box's byte is read, or 0xFF when it drives none.
    if (!(control_ & 0x20)) return dataLatch_;
    return box_ ? box_->drivenData().value_or(0xFF) : 0xFF;
  }
  if (offset == kStatus) return box_ ? kBoxIdleStatus | box_->statusBits() : kFloatingStatus;
  // The two top bits of control always read back as set.
  if (offset == kControl) return control_ | 0xC0;
  if (offset == kExtendedControl) return extendedControl_;
  return 0xFF;
}

void SimulatedPort::out(uint16_t address, uint8_t value) {
  std::lock_guard lock(mutex_);
  ++portWrites_;
  countAccess();
  uint16_t offset = static_cast<uint16_t>(address - options_.portBase);
  // Only data and control writes change the box's lines; extended control is just stored, and
  // status or other addresses are dropped.
  if (offset == 0) {
    dataLatch_ = value;
    updateBox();
  } else if (offset == kControl) {
    control_ = value;
    updateBox();
  } else if (offset == kExtendedControl) {
    extendedControl_ = value;
  }
}

void SimulatedPort::save() {
  std::lock_guard lock(mutex_);
  // The flash file is written first, so if that write throws, the EEPROM file is not saved in this
  // call.
  if (!options_.flashFile.empty() && (flash_.modified() || !flashFileExists_)) {
    saveImageFileAtomically(options_.flashFile, flash_.image());
    flash_.clearModified();
    flashFileExists_ = true;
  }
  Eeprom24C16& chip = eeprom_->eeprom();
  if (!options_.eepromFile.empty() && (chip.hasUnsavedChanges() || !eepromFileExists_)) {
    saveImageFileAtomically(options_.eepromFile, chip.contents());
    chip.markSaved();
    eepromFileExists_ = true;
  }
}

std::unique_ptr<SimulatedPort> makeSimulator(const std::string& optionsText) {
  return std::make_unique<SimulatedPort>(parseSimOptions(optionsText));
}

}  // namespace quorix
