// SPDX-License-Identifier: GPL-2.0-or-later
#include "EepromTransfer.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace quorix {

namespace {

using namespace EepromRegister;
using namespace EepromCode;

constexpr int kLeastBusFreeTries = 100;
constexpr std::chrono::milliseconds kBusFreeRoom{500};

// --- reading through the serial controller ---------------------------------

// Sets the EEPROM's address counter to 0 and turns the bus round for a
// sequential read. Returns 0, or the code of the frame that failed.
uint32_t beginSequentialRead(SerialBus& bus) {
  bus.startCondition();
  if (!bus.sendFrame(Frame::DeviceWrite, FrameCheck::Acknowledged))
    return ReadDeviceNotAcknowledged;
  if (!bus.sendFrame(Frame::WordAddressZero, FrameCheck::DataOnly)) return ReadWordAddressFailed;
  bus.startCondition();
  if (!bus.sendFrame(Frame::DeviceRead, FrameCheck::DataOnly)) return ReadDeviceReadFailed;
  return 0;
}

// Every byte but the last is acknowledged, so the EEPROM keeps sending.
void readSequentially(Target& target, SerialBus& bus, EepromReadResult& result) {
  const LinkContext& link = target.link().context();
  for (int i = 0; i < kEepromSize - 1 && !link.breakRaised(); ++i) {
    if ((i & 0xFF) == 0) {
      char line[48];
      std::snprintf(line, sizeof line, "CURRENTLY READING EEPROM ADDRESS %4.4X", i);
      target.reply(line);
    }
    const std::optional<uint8_t> byte = bus.receiveFrame(Frame::ReadAndAcknowledge);
    if (!byte) break;  // the break flag or a silent controller cut the wait
    result.bytes[i] = *byte;
    result.count = i + 1;
    target.link().context().step();
  }
  const std::optional<uint8_t> last =
      result.count == kEepromSize - 1 ? bus.receiveFrame(Frame::ReadLast) : std::nullopt;
  if (last) {
    result.bytes[kEepromSize - 1] = *last;
    result.count = kEepromSize;
  } else {
    result.code = link.breakRaised() ? ReadInterrupted : ReadControllerSilent;
  }
}

EepromReadResult readThroughController(Target& target) {
  SerialBus bus(target.link());
  return runThenRelease(bus, [&] {
    bus.setup();
    EepromReadResult result;
    if (!bus.waitBusFree()) {
      result.code = ReadBusNotFree;
      return result;
    }
    target.reply("I2C READY");
    result.code = beginSequentialRead(bus);
    if (result.code != 0 && bus.controllerTimedOut()) result.code = ReadControllerSilent;
    if (result.code == 0) readSequentially(target, bus, result);
    bus.stopCondition();
    return result;
  });
}

// --- reading bit by bit ----------------------------------------------------

// The pins themselves make the bus, bit by bit. The acknowledge slots of the
// device address and of the word address are sampled, as the serial
// controller's frames show them on the other read path: with nothing on the
// bus the data line stays high and every byte would read as FF.
class BitLevelReader {
public:
  explicit BitLevelReader(Link& link) : link_(link), context_(link.context()) {}

  EepromReadResult read() {
    using namespace EepromPin;
    EepromReadResult result;
    write(Config0Set, Data | Clock);
    write(Config1Set, 0);
    write(Config2Set, 0);
    write(OutputSet, Data | Clock);
    write(OutputSet, Data | Clock);
    if (!busFree()) {
      result.code = context_.breakRaised() ? ReadInterrupted : ReadBusNotFree;
      return result;
    }
    write(OutputClear, Data);  // start: data falls while the clock is high
    write(OutputClear, Clock);
    result.code = addressFirstByte();
    if (result.code != 0) {
      stopCondition();
      return result;
    }
    write(OutputSet, Data | Clock);  // repeated start
    write(OutputClear, Data);
    write(OutputClear, Clock);
    sendFrameBits(Frame::DeviceRead);
    for (int i = 0; i < kEepromSize - 1 && !context_.breakRaised(); ++i) {
      const std::optional<uint8_t> byte = readByte(true);
      if (!byte) break;
      result.bytes[i] = *byte;
      result.count = i + 1;
      link_.context().step();
    }
    if (!context_.breakRaised()) {
      result.bytes[kEepromSize - 1] = *readByte(false);
      result.count = kEepromSize;
    } else {
      // A cut read tells the same as on the serial-controller path.
      result.code = ReadInterrupted;
    }
    stopCondition();
    return result;
  }

private:
  void write(uint32_t address, uint32_t value) { link_.writeWord(address, value); }
  void clockPulse() {
    write(OutputSet, EepromPin::Clock);
    write(OutputClear, EepromPin::Clock);
  }
  void stopCondition() {
    write(OutputClear, EepromPin::Data | EepromPin::Clock);  // data rises while the clock is high
    write(OutputSet, EepromPin::Clock);
    write(OutputSet, EepromPin::Data);
  }

  // Both lines released high: the data line must read high, or something
  // holds the bus and every bit read would be a zero. Stop conditions free a
  // device stuck in the middle of a byte, as on the serial-controller path.
  bool busFree() {
    PollPatience patience(kLeastBusFreeTries, kBusFreeRoom);
    while (!(link_.readWord(Input) & EepromPin::Data)) {
      if (context_.breakRaised() || !patience.allowsAnotherPoll()) return false;
      stopCondition();
    }
    return true;
  }

  // Device address and word address 0, each acknowledged. Returns 0, or the
  // code of the frame nobody answered (the type-0 path's codes).
  uint32_t addressFirstByte() {
    const bool device = sendAcknowledgedByte(Frame::DeviceWrite);
    if (context_.breakRaised()) return ReadInterrupted;
    if (!device) return ReadDeviceNotAcknowledged;
    const bool wordAddress = sendAcknowledgedByte(Frame::WordAddressZero);
    if (context_.breakRaised()) return ReadInterrupted;
    if (!wordAddress) return ReadWordAddressFailed;
    return 0;
  }

  // The frame's eight data bits, then its acknowledge slot sampled.
  bool sendAcknowledgedByte(uint32_t frame) {
    for (int bit = 8; bit >= 1 && !context_.breakRaised(); --bit) sendBit((frame >> bit) & 1);
    return acknowledgeSlot();
  }

  void sendFrameBits(uint32_t frame) {
    for (int bit = 8; bit >= 0 && !context_.breakRaised(); --bit) sendBit((frame >> bit) & 1);
  }

  void sendBit(uint32_t bit) {
    write(bit ? OutputSet : OutputClear, EepromPin::Data);
    clockPulse();
  }

  // The data line released and the clock high: an EEPROM that took the byte
  // pulls the line low for this one clock.
  bool acknowledgeSlot() {
    write(OutputSet, EepromPin::Data);
    write(OutputSet, EepromPin::Clock);
    const bool lineLow = (link_.readWord(Input) & EepromPin::Data) == 0;
    write(OutputClear, EepromPin::Clock);
    return lineLow;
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
      if (acknowledge && context_.breakRaised()) {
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

  Link& link_;
  const LinkContext& context_;
};

}  // namespace

EepromReadResult readEeprom(Target& target) {
  target.linkInit();
  switch (target.board().eepromRead) {
    case EepromReadMethod::SerialController: return readThroughController(target);
    case EepromReadMethod::BitLevel: return BitLevelReader(target.link()).read();
  }
  return {};
}

// Both read methods read from address 0 on in one sequence, so a byte is
// read again by reading the whole EEPROM again; a byte whose readings already
// agree keeps its value.
EepromReadResult readEepromVerified(Target& target, ReadVerification& verification) {
  std::vector<Readings> readings(kEepromSize);
  bool open = true;
  for (int pass = 0; open && pass < kReadsPerValue + kMostRereads; ++pass) {
    const EepromReadResult read = readEeprom(target);
    if (read.count < kEepromSize) return read;  // a failed pass fails the read
    open = false;
    for (int i = 0; i < kEepromSize; ++i) {
      Readings& byte = readings[static_cast<size_t>(i)];
      if (!byte.wantsAnother()) continue;
      if (byte.nextIsReread()) ++verification.rereads;
      byte.add(read.bytes[static_cast<size_t>(i)]);
      open = open || byte.wantsAnother();
    }
  }
  EepromReadResult result;
  for (int i = 0; i < kEepromSize; ++i) {
    const Readings& byte = readings[static_cast<size_t>(i)];
    if (!byte.agreed()) {
      result.code = ReadBytesDisagree;
      return result;
    }
    result.bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(byte.value());
    result.count = i + 1;
  }
  return result;
}

// --- writing -----------------------------------------------------------------

namespace {

// A 24C16 ignores its address for at most 10 ms while it writes a page. The
// polls get five times that in wall-clock time, and never fewer than
// 20 polls, so a slow machine or a checking build, where one poll takes long,
// is not cut short. An EEPROM silent after that is not busy: it does not
// answer at all.
constexpr int kLeastAcknowledgePolls = 20;
constexpr std::chrono::milliseconds kWriteCycleRoom{50};

// Polls until the EEPROM, busy with its previous write cycle, acknowledges its
// address again, then sends the page's word address. Returns AllDone or the
// code of the failure.
uint32_t addressPage(SerialBus& bus, uint32_t page) {
  const LinkContext& link = bus.link().context();
  PollPatience patience(kLeastAcknowledgePolls, kWriteCycleRoom);
  while (true) {
    bus.startCondition();
    if (link.breakRaised()) return WriteInterrupted;
    if (bus.sendFrame(Frame::deviceWriteFor(page), FrameCheck::Acknowledged)) {
      if (bus.sendFrame(Frame::wordAddressFor(page), FrameCheck::DataOnly)) return AllDone;
      bus.stopCondition();
    }
    if (link.breakRaised()) return WriteInterrupted;
    if (bus.controllerTimedOut()) return WriteControllerSilent;
    if (!patience.allowsAnotherPoll()) {
      bus.stopCondition();
      return WriteNotAnswering + page;
    }
  }
}

// Reads the page at `first` once: a random read from its first address.
std::optional<std::vector<uint8_t>> readPageOnce(SerialBus& bus, int first) {
  const uint32_t page = static_cast<uint32_t>(first);
  if (addressPage(bus, page) != AllDone) return std::nullopt;
  bus.startCondition();
  std::vector<uint8_t> bytes;
  if (bus.sendFrame(Frame::deviceReadFor(page), FrameCheck::DataOnly)) {
    for (int i = 0; i < kEepromPageSize; ++i) {
      const bool last = i == kEepromPageSize - 1;
      const std::optional<uint8_t> byte =
          bus.receiveFrame(last ? Frame::ReadLast : Frame::ReadAndAcknowledge);
      if (!byte) break;
      bytes.push_back(*byte);
    }
  }
  bus.stopCondition();
  if (bytes.size() != static_cast<size_t>(kEepromPageSize)) return std::nullopt;
  return bytes;
}

// Whether the page at `first` holds buffer's bytes. Each byte is read until
// two readings agree, so that a bit the link flips neither fails a good page
// nor passes a bad one.
bool pageVerifies(SerialBus& bus, const std::vector<uint8_t>& buffer, int first) {
  std::vector<Readings> readings(kEepromPageSize);
  bool open = true;
  for (int pass = 0; open && pass < kReadsPerValue + kMostRereads; ++pass) {
    const std::optional<std::vector<uint8_t>> bytes = readPageOnce(bus, first);
    if (!bytes) return false;
    open = false;
    for (int i = 0; i < kEepromPageSize; ++i) {
      Readings& byte = readings[static_cast<size_t>(i)];
      if (byte.wantsAnother()) byte.add((*bytes)[static_cast<size_t>(i)]);
      open = open || byte.wantsAnother();
    }
  }
  for (int i = 0; i < kEepromPageSize; ++i) {
    const Readings& byte = readings[static_cast<size_t>(i)];
    if (!byte.agreed() || byte.value() != buffer[static_cast<size_t>(first + i)]) return false;
  }
  return true;
}

// Writes the page and reads it back, again when it does not verify.
uint32_t writeVerifiedPage(SerialBus& bus, const std::vector<uint8_t>& buffer, int first) {
  const LinkContext& link = bus.link().context();
  for (int attempt = 0; attempt < kPageWriteAttempts; ++attempt) {
    const uint32_t written = writeEepromPage(bus, buffer, first);
    // A refused byte may be a flipped echo: the read-back decides.
    if (written != AllDone && written / 0x1000 != WriteByteRefused / 0x1000) return written;
    if (pageVerifies(bus, buffer, first)) return AllDone;
    if (link.breakRaised()) return WriteInterrupted;
    if (bus.controllerTimedOut()) return WriteControllerSilent;
  }
  return WritePageNotVerified + static_cast<uint32_t>(first);
}

}  // namespace

// Polls until the EEPROM, busy with its previous write cycle, acknowledges its
// address again, then sends the word address and the bytes.
uint32_t writeEepromPage(SerialBus& bus, const std::vector<uint8_t>& buffer, int first) {
  const uint32_t addressed = addressPage(bus, static_cast<uint32_t>(first));
  if (addressed != AllDone) return addressed;
  for (int i = first; i < first + kEepromPageSize; ++i) {
    if (!bus.sendFrame(Frame::dataByte(buffer[i]), FrameCheck::DataOnly)) {
      bus.stopCondition();
      if (bus.controllerTimedOut()) return WriteControllerSilent;
      return WriteByteRefused + static_cast<uint32_t>(i);
    }
  }
  bus.stopCondition();  // the EEPROM starts writing the page
  return AllDone;
}

std::optional<uint32_t> pageNotAnswering(uint32_t code) {
  const uint32_t page = code - WriteNotAnswering;
  if (code < WriteNotAnswering || page >= static_cast<uint32_t>(kEepromSize)) return std::nullopt;
  return page;
}

std::optional<uint32_t> pageNotVerified(uint32_t code) {
  const uint32_t page = code - WritePageNotVerified;
  if (code < WritePageNotVerified || page >= static_cast<uint32_t>(kEepromSize))
    return std::nullopt;
  return page;
}

uint32_t writeEeprom(Target& target, const std::vector<uint8_t>& buffer, int* stoppedAt) {
  SerialBus bus(target.link());
  if (stoppedAt != nullptr) *stoppedAt = -1;
  target.linkInit();
  return runThenRelease(bus, [&] {
    bus.setup();
    if (!bus.waitBusFree()) return WriteBusNotFree;
    for (int first = 0; first < kEepromSize; first += kEepromPageSize) {
      const uint32_t result = writeVerifiedPage(bus, buffer, first);
      if (result != AllDone && stoppedAt != nullptr) *stoppedAt = first;
      if (result != AllDone) return result;
      target.link().context().step(kEepromPageSize);
    }
    bus.write(OutputClear, 7);
    return AllDone;
  });
}

}  // namespace quorix
