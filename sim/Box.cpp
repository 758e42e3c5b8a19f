// SPDX-License-Identifier: GPL-2.0-or-later
#include "Box.h"

#include "MemoryBus.h"

namespace quorix {

namespace {
constexpr uint8_t kDataValid = 0x08, kRxAck = 0x10;
constexpr uint8_t kReadCommand = 0x01, kWriteCommand = 0x00;
}  // namespace

Box::Box(const SimOptions& options, MemoryBus& bus) : options_(options), bus_(bus) {}

// Edges come from comparing with the previous levels. While reset is held nothing else is looked
// at, and box and bus are reset only once, on the edge into reset.
void Box::setLines(const BoxLines& now) {
  BoxLines before = lines_;
  lines_ = now;
  if (now.reset) {
    if (!before.reset) {
      holdInReset();
      bus_.reset();
    }
    return;
  }
  // The pattern is watched before the strobes are handled; a high Write strobe clears it.
  watchLoopbackPattern(now);
  if (now.read && !before.read) rxAck_ = dataValid_ = false;
  // The latched byte is the PC's data when it drives the lines, else the byte the box shows, else
  // 0xFF.
  if (now.write && !before.write) onByte(lineLevels(), now.txAck);
}

void Box::holdInReset() {
  phase_ = Phase::Command;
  index_ = 0;
  rxAck_ = dataValid_ = false;
  hiddenReads_ = 0;
  // Releasing driven_ stops the box driving the data lines; noise_ and echoes_ are left as they
  // are.
  driven_.reset();
  loopback_ = false;
  pattern_.clear();
}

// The box sees levels, not register writes: writing the same value twice is
// invisible, so only changes count.
void Box::watchLoopbackPattern(const BoxLines& now) {
  bool knowsLoopback = options_.box == SimBoxKind::Own || options_.box == SimBoxKind::Unknown;
  if (!knowsLoopback || !now.txAck || !now.pcDrivesData || now.write) {
    pattern_.clear();
    return;
  }
  // Repeated equal levels count once, e.g. 0x55, 0x55, 0xAA, 0xB3 still matches.
  if (!pattern_.empty() && pattern_.back() == now.pcData) return;
  pattern_.push_back(now.pcData);
  // Only the last three distinct levels are kept, so 0x55, 0xAA, 0x55, 0xAA, 0xB3 ends as 0x55,
  // 0xAA, 0xB3 and turns loopback on.
  if (pattern_.size() > 3) pattern_.erase(pattern_.begin());
  if (pattern_.size() == 3 && pattern_[0] == 0x55 && pattern_[1] == 0xAA) {
    if (pattern_[2] == 0xB3) setLoopback(true);
    if (pattern_[2] == 0x33) setLoopback(false);
  }
}

void Box::setLoopback(bool on) {
  // holdInReset clears loopback_, so the new state must be set after it.
  holdInReset();
  loopback_ = on;
  echoes_ = 0;
}

uint8_t Box::lineLevels() const {
  if (lines_.pcDrivesData) return lines_.pcData;
  return driven_.value_or(0xFF);
}

void Box::onByte(uint8_t byte, bool txAck) {
  ++bytesLatched_;
  if (loopback_) return loopbackByte(byte, txAck);
  if (txAck) {
    if (phase_ == Phase::SendData && byte == 0x00) acknowledged();
    return;  // an acknowledge with nothing to acknowledge changes nothing
  }
  if (phase_ == Phase::SendData) return;  // still waiting for the PC's acknowledge
  if (phase_ == Phase::Command) return commandByte(byte);
  transferByte(byte);
}

void Box::loopbackByte(uint8_t byte, bool txAck) {
  if (txAck) return raise(kRxAck);
  ++echoes_;
  // An unknown-kind box echoes 0x5A as 0xA5.
  uint8_t echo = options_.box == SimBoxKind::Unknown ? static_cast<uint8_t>(~byte) : byte;
  // Bit 7 is spoiled on the first echo of the chosen round: round 2 hits echo
  // kLoopbackEchoesPerRound + 1.
  if (options_.loopbackWrongRound > 0 &&
      echoes_ == uint64_t(options_.loopbackWrongRound - 1) * kLoopbackEchoesPerRound + 1)
    echo ^= 0x80;
  show(echo);
}

void Box::commandByte(uint8_t byte) {
  index_ = 0;
  address_ = data_ = 0;
  if (byte == kReadCommand) {
    phase_ = Phase::ReadAddress;
  } else if (byte == kWriteCommand) {
    phase_ = Phase::WriteAddress;
  } else {
    phase_ = Phase::Upload;
    // Only values 2 to 255 reach here, so an upload has at most 255 bytes.
    uploadSize_ = byte;
    upload_.clear();
  }
  raise(kRxAck);
}

void Box::transferByte(uint8_t byte) {
  switch (phase_) {
    case Phase::ReadAddress:
      // Least significant byte first: 0x78, 0x56, 0x34, 0x12 give address 0x12345678.
      address_ |= uint32_t(byte) << (8 * index_++);
      // The fourth address byte gets no RxAck; the DataValid of the first data byte answers it.
      if (index_ < 4) return raise(kRxAck);
      data_ = bus_.read(address_);
      phase_ = Phase::SendData;
      index_ = 0;
      return showReadByte();
    case Phase::WriteAddress:
      address_ |= uint32_t(byte) << (8 * index_++);
      if (index_ == 4) {
        phase_ = Phase::WriteData;
        index_ = 0;
      }
      return raise(kRxAck);
    case Phase::WriteData:
      data_ |= uint32_t(byte) << (8 * index_++);
      if (index_ == 4) {
        bus_.write(address_, data_);
        // index_ stays at 4 here; the next commandByte sets it back to 0.
        phase_ = Phase::Command;
      }
      return raise(kRxAck);
    case Phase::Upload:
      upload_.push_back(byte);
      if (upload_.size() == uploadSize_) {
        uploads_.push_back(upload_);
        phase_ = Phase::Command;
      }
      return raise(kRxAck);
    case Phase::Command:
    case Phase::SendData: return;
  }
}

void Box::acknowledged() {
  // index_ counts bytes shown; after the fourth acknowledge the box lets go of the lines.
  if (++index_ < 4) return showReadByte();
  phase_ = Phase::Command;
  driven_.reset();
}

// With data_ 0x12345678 and index_ 1 this shows 0x56.
void Box::showReadByte() { show(static_cast<uint8_t>(data_ >> (8 * index_))); }

// Noise is drawn once per byte shown, so the rate is per byte returned however
// often the PC samples the lines.
void Box::show(uint8_t byte) {
  driven_ = byte;
  noise_ = drawNoise();
  raise(kDataValid);
}

uint8_t Box::drawNoise() {
  // A rate of zero or less leaves the generator state untouched.
  if (options_.noiseRate <= 0) return 0;
  // splitmix64: small, and the same sequence on every platform.
  auto next = [this] {
    uint64_t z = (noiseState_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  // The top 53 bits scaled by 2^-53; with noiseRate 0.01 about one byte in a hundred gets one bit
  // flipped, chosen by a second draw modulo 8.
  double draw = static_cast<double>(next() >> 11) * 0x1.0p-53;  // uniform in [0, 1)
  if (draw >= options_.noiseRate) return 0;
  return static_cast<uint8_t>(1u << (next() % 8));
}

void Box::raise(uint8_t bit) {
  // A dead box never sets either flag, so its status reads stay 0 while it still shows bytes.
  if (dead_) return;
  rxAck_ = rxAck_ || bit == kRxAck;
  dataValid_ = dataValid_ || bit == kDataValid;
  // Each raise hides the flags from the next lateAcks status reads: with 2, two reads see 0 and
  // the third sees the flag.
  hiddenReads_ = options_.lateAcks;
}

uint8_t Box::statusBits() {
  if (hiddenReads_ > 0) {
    --hiddenReads_;
    return 0;
  }
  return static_cast<uint8_t>((rxAck_ ? kRxAck : 0) | (dataValid_ ? kDataValid : 0));
}

std::optional<uint8_t> Box::drivenData() const {
  if (!driven_) return std::nullopt;
  // Flip and noise are applied only here; driven_ itself stays clean, so a byte the box latches
  // from its own lines is unspoiled.
  return static_cast<uint8_t>(*driven_ ^ options_.flipDataBits ^ noise_);
}

}  // namespace quorix
