// The configuration EEPROM jobs (read, view, write, erase) and the bootcode
// upload. Reads and writes go through the receiver's serial controller; the
// DSI185D (hardware type 1) reads by switching the bus pins bit by bit.
#include <cstdio>
#include <string>
#include <vector>

#include "HexText.h"
#include "JobFiles.h"
#include "Jobs.h"
#include "SerialBus.h"
#include "TargetSetup.h"

namespace quorix {

namespace {

using namespace EepromRegister;

constexpr uint32_t kReadBusNotFree = 0x0EE1E001;
constexpr uint32_t kReadDeviceNotAcknowledged = 0x0EE1E002;
constexpr uint32_t kReadWordAddressFailed = 0x0EE1E003;
constexpr uint32_t kReadDeviceReadFailed = 0x0EE1E004;
constexpr uint32_t kReadInterrupted = 0x0EE1B001;
constexpr uint32_t kWriteBusNotFree = 0x0EE0E001;
constexpr uint32_t kWriteInterrupted = 0x0EE0B001;
constexpr uint32_t kWriteByteRefused = 0x0EE0A000;  // + the byte's index
constexpr uint32_t kEraseMark = 0x20000;
constexpr uint32_t kAllDone = kEepromSize;

constexpr int kBootcodeMinimum = 2;
constexpr int kBootcodeMaximum = 255;

void finishJob(GuardCore& core, const char* sentence, uint32_t style) {
  core.notification.setText(sentence);
  core.notification.value = style;
  core.notification.flag = 0;
  core.notify(Notification::JobFinished);
}

// --- reading -------------------------------------------------------------

struct ReadResult {
  uint32_t code = 0;  // meaningful only when count is short
  int count = 0;
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kEepromSize, 0);
};

// Sets the EEPROM's address counter to 0 and turns the bus round for a
// sequential read. Returns 0, or the code of the frame that failed.
uint32_t beginSequentialRead(SerialBus& bus) {
  bus.startCondition();
  if (!bus.sendFrame(Frame::DeviceWrite, FrameCheck::Acknowledged)) return kReadDeviceNotAcknowledged;
  if (!bus.sendFrame(Frame::WordAddressZero, FrameCheck::DataOnly)) return kReadWordAddressFailed;
  bus.startCondition();
  if (!bus.sendFrame(Frame::DeviceRead, FrameCheck::DataOnly)) return kReadDeviceReadFailed;
  return 0;
}

// Every byte but the last is acknowledged, so the EEPROM keeps sending.
void readSequentially(GuardCore& core, SerialBus& bus, ReadResult& result) {
  for (int i = 0; i < kEepromSize - 1 && !core.breakRaised(); ++i) {
    if ((i & 0xFF) == 0) {
      char line[48];
      std::snprintf(line, sizeof line, "CURRENTLY READING EEPROM ADDRESS %4.4X", i);
      core.reply(line);
    }
    const std::optional<uint8_t> byte = bus.receiveFrame(Frame::ReadAndAcknowledge);
    if (!byte) break;  // the break flag cut the wait
    result.bytes[i] = *byte;
    result.count = i + 1;
  }
  if (core.breakRaised()) {
    result.code = kReadInterrupted;
    return;
  }
  if (const std::optional<uint8_t> last = bus.receiveFrame(Frame::ReadLast)) {
    result.bytes[kEepromSize - 1] = *last;
    result.count = kEepromSize;
  } else {
    result.code = kReadInterrupted;
  }
}

ReadResult readThroughController(GuardCore& core, Target& target) {
  SerialBus bus(core, target.link());
  target.linkInit();
  return runThenRelease(bus, [&] {
    bus.setup();
    ReadResult result;
    if (!bus.waitBusFree()) {
      result.code = kReadBusNotFree;
      return result;
    }
    core.reply("I2C READY");
    result.code = beginSequentialRead(bus);
    if (result.code == 0) readSequentially(core, bus, result);
    bus.stopCondition();
    return result;
  });
}

// Hardware type 1: the pins themselves make the bus, bit by bit. The
// acknowledge slots of the address frames are clocked but not examined.
class BitLevelReader {
public:
  BitLevelReader(GuardCore& core, Link& link) : core_(core), link_(link) {}

  ReadResult read() {
    using namespace EepromPin;
    ReadResult result;
    write(Config0Set, Data | Clock);
    write(Config1Set, 0);
    write(Config2Set, 0);
    write(OutputSet, Data | Clock);
    write(OutputSet, Data | Clock);
    write(OutputClear, Data);  // start: data falls while the clock is high
    write(OutputClear, Clock);
    sendFrameBits(Frame::DeviceWrite);
    sendFrameBits(Frame::WordAddressZero);
    write(OutputSet, Data | Clock);  // repeated start
    write(OutputClear, Data);
    write(OutputClear, Clock);
    sendFrameBits(Frame::DeviceRead);
    for (int i = 0; i < kEepromSize - 1 && !core_.breakRaised(); ++i) {
      const std::optional<uint8_t> byte = readByte(true);
      if (!byte) break;
      result.bytes[i] = *byte;
      result.count = i + 1;
    }
    if (!core_.breakRaised()) {
      result.bytes[kEepromSize - 1] = *readByte(false);
      result.count = kEepromSize;
    } else {
      // A cut read tells the same as on the serial-controller path.
      result.code = kReadInterrupted;
    }
    write(OutputClear, Data | Clock);  // stop: data rises while the clock is high
    write(OutputSet, Clock);
    write(OutputSet, Data);
    return result;
  }

private:
  void write(uint32_t address, uint32_t value) { link_.writeWord(address, value); }
  void clockPulse() {
    write(OutputSet, EepromPin::Clock);
    write(OutputClear, EepromPin::Clock);
  }

  void sendFrameBits(uint32_t frame) {
    for (int bit = 8; bit >= 0 && !core_.breakRaised(); --bit) {
      write((frame >> bit) & 1 ? OutputSet : OutputClear, EepromPin::Data);
      clockPulse();
    }
  }

  // Empty when the break flag cut the bits short (checked only while
  // acknowledging: the last byte is read to its end). The acknowledge slot is
  // clocked even for a cut byte, so the stop condition meets the same bus
  // state as after a whole byte.
  std::optional<uint8_t> readByte(bool acknowledge) {
    write(OutputSet, EepromPin::Data);  // let the EEPROM drive the data line
    uint8_t byte = 0;
    bool cut = false;
    for (int bit = 0; bit < 8; ++bit) {
      if (acknowledge && core_.breakRaised()) {
        cut = true;
        break;
      }
      write(OutputSet, EepromPin::Clock);
      byte = static_cast<uint8_t>((byte << 1) | ((link_.readWord(Input) >> 1) & 1));
      write(OutputClear, EepromPin::Clock);
    }
    // Acknowledge pulls the data line low; the last byte leaves it released.
    write(acknowledge ? OutputClear : OutputSet, EepromPin::Data);
    clockPulse();
    if (cut) return std::nullopt;
    return byte;
  }

  GuardCore& core_;
  Link& link_;
};

ReadResult readEeprom(GuardCore& core) {
  Target target(core);
  if (core.hardwareType == 0) return readThroughController(core, target);
  target.linkInit();
  return BitLevelReader(core, target.link()).read();
}

void readJob(GuardCore& core, bool openInEditor) {
  const std::string saveFile = core.files.eepromSave();
  const ReadResult result = readEeprom(core);
  if (result.count < kEepromSize) {
    finishJob(core, "Reading configuration EEprom failed.", StatusStyle::Failure);
    core.reply("EEPROM READ ERROR (" + hex8(result.code) + ") @ " + std::to_string(result.count));
    return;
  }
  core.reply("EEPROM READ - OK");
  if (!replaceFileSafely(saveFile, result.bytes)) {
    finishJob(core, "Saving configuration EEprom to disk failed.", StatusStyle::Failure);
    core.reply("EESaveToFile - " + saveFile + " - ERROR");
    return;
  }
  if (!openInEditor) {
    finishJob(core, "Reading configuration EEprom succeeded.", StatusStyle::Success);
    core.reply("EESaveToFile - " + saveFile + " - OK");
    return;
  }
  core.notification.setText(saveFile);
  try {
    core.notify(Notification::OpenInEditor);
  } catch (...) {
    core.reply("Callback 12 failed.");
  }
}

// --- writing -------------------------------------------------------------

// One 16-byte page: poll until the EEPROM, busy with its previous write cycle,
// acknowledges its address again, then the word address and the bytes.
// Returns kAllDone for a page written, else the job's result code.
uint32_t writePage(GuardCore& core, SerialBus& bus, const std::vector<uint8_t>& buffer, int first) {
  const uint32_t page = static_cast<uint32_t>(first);
  while (true) {
    do {
      bus.startCondition();
      if (core.breakRaised()) return kWriteInterrupted;
    } while (!bus.sendFrame(Frame::deviceWriteFor(page), FrameCheck::Acknowledged));
    if (bus.sendFrame(Frame::wordAddressFor(page), FrameCheck::DataOnly)) break;
    bus.stopCondition();
  }
  for (int i = first; i < first + kEepromPageSize; ++i) {
    if (!bus.sendFrame(Frame::dataByte(buffer[i]), FrameCheck::DataOnly)) {
      bus.stopCondition();
      return kWriteByteRefused + static_cast<uint32_t>(i);
    }
  }
  bus.stopCondition();  // the EEPROM starts writing the page
  return kAllDone;
}

uint32_t writeCore(GuardCore& core, const std::vector<uint8_t>& buffer) {
  Target target(core);
  SerialBus bus(core, target.link());
  target.linkInit();
  return runThenRelease(bus, [&] {
    bus.setup();
    if (!bus.waitBusFree()) return kWriteBusNotFree;
    for (int first = 0; first < kEepromSize; first += kEepromPageSize) {
      const uint32_t result = writePage(core, bus, buffer, first);
      if (result != kAllDone) return result;
    }
    bus.write(OutputClear, 7);
    return kAllDone;
  });
}

}  // namespace

void runEepromRead(GuardCore& core, const GuardMessage&) { readJob(core, false); }

void runEepromView(GuardCore& core, const GuardMessage&) { readJob(core, true); }

void runEepromWrite(GuardCore& core, const GuardMessage&) {
  const std::string loadFile = core.files.eepromLoad();
  const std::optional<std::vector<uint8_t>> file = readWholeFile(loadFile);
  if (!file) {
    core.reply("EELoadFromFile - " + loadFile + " - ERROR");
    core.raiseBreak();
    return;
  }
  // A shorter file would leave the rest of the EEPROM to chance: refused.
  if (file->size() < static_cast<size_t>(kEepromSize)) {
    core.reply("EELoadFromFile - " + loadFile + " - ERROR");
    finishJob(core, "Error writing configuration EEprom: the file holds fewer than 2048 bytes.",
              StatusStyle::Failure);
    return;
  }
  const std::vector<uint8_t> buffer(file->begin(), file->begin() + kEepromSize);
  core.reply("EELoadFromFile - " + loadFile + " - OK");
  const uint32_t result = writeCore(core, buffer);
  if (result == kAllDone) {
    finishJob(core, "Writing configuration EEprom succeeded.", StatusStyle::Success);
    core.reply("EEPROM WRITE - OK");
    return;
  }
  if (!core.breakRaised()) finishJob(core, "Error writing configuration EEprom.", StatusStyle::Failure);
  core.reply("EEPROM WRITE ERROR (" + hex8(result) + ")");
}

void runEepromErase(GuardCore& core, const GuardMessage&) {
  const uint32_t result = writeCore(core, std::vector<uint8_t>(kEepromSize, 0xFF));
  if (result == kAllDone) {
    finishJob(core, "Erasing configuration EEprom succeeded.", StatusStyle::Success);
    core.reply("EEPROM ERASE - OK");
    return;
  }
  if (!core.breakRaised()) finishJob(core, "Erasing configuration EEprom failed.", StatusStyle::Failure);
  core.reply("EEPROM ERASE ERROR (" + hex8(result | kEraseMark) + ")");
}

// The bootcode goes straight through the link, no link init: its size byte
// first, then its bytes, each acknowledged by the box.
void runBootcode(GuardCore& core, const GuardMessage&) {
  const std::string loadFile = core.files.eepromLoad();
  const std::optional<std::vector<uint8_t>> code = readWholeFile(loadFile);
  if (!code) {
    core.reply("BootCodeLoadFromFile - " + loadFile + " - ERROR");
    core.raiseBreak();
    return;
  }
  if (code->size() < static_cast<size_t>(kBootcodeMinimum)) {
    finishJob(core, "Error uploading MicroCode (bootcode) program too small.", StatusStyle::Failure);
    return;
  }
  if (code->size() > static_cast<size_t>(kBootcodeMaximum)) {
    finishJob(core, "Error uploading MicroCode (bootcode) program too large.", StatusStyle::Failure);
    return;
  }
  core.reply("BootCodeLoadFromFile - " + loadFile + " - OK");
  Link link(core);
  auto sendAcknowledged = [&](uint8_t byte) {
    core.linkDepth.fetch_add(1);
    link.sendByte(byte);
    link.waitAck();
    core.linkDepth.fetch_sub(1);
  };
  sendAcknowledged(static_cast<uint8_t>(code->size()));
  for (uint8_t byte : *code) {
    if (core.breakRaised()) break;
    sendAcknowledged(byte);
  }
  if (core.breakRaised()) {
    core.reply("BOOTCODE WRITE - ERROR");
    return;
  }
  finishJob(core, "Uploading MicroCode (bootcode) program succeeded.", StatusStyle::Success);
  core.reply("BOOTCODE WRITE - OK");
}

}  // namespace quorix
