// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "SimOptions.h"

namespace quorix {

class MemoryBus;

// Line levels at the box's side of the cable.
struct BoxLines {
  bool read = false;          // pin 1 high: the PC's read strobe
  bool txAck = false;         // pin 14 high: the PC acknowledges a byte
  bool write = false;         // pin 16 high: the PC's write strobe
  bool reset = true;          // pin 17 low: box and receiver held in reset
  bool pcDrivesData = false;  // the PC's data lines are outputs
  uint8_t pcData = 0xFF;      // what the PC drives on them
};

// The interface box: turns the byte handshake on the parallel port into word
// transfers on the receiver's memory bus.
//
// Handshake, as the box sees it:
// - A byte is latched from the data lines on the rising edge of Write. Where
//   the PC waits for an acknowledge, the box raises RxAck; the PC's read
//   strobe (rising edge of Read) takes both RxAck and DataValid down again.
// - With TxAck low, the byte belongs to a transfer. In the command phase
//   0x01 starts a read, 0x00 a write; any other value N announces an uploaded
//   program of N bytes. Read: four address bytes, least significant first; the
//   first three are acknowledged, the fourth starts the bus read, and the box
//   puts the word's bytes on the lines one by one, least significant first,
//   each with DataValid. Write: four address and four data bytes, each
//   acknowledged; the bus write happens after the last one.
// - With TxAck high, a latched 0x00 is the PC's acknowledge of the byte the
//   box shows; the box then shows the next one, or after the fourth goes back
//   to the command phase. While a byte waits for this acknowledge, strobes with
//   TxAck low are ignored: a PC that skips the acknowledge hangs.
// - The box drives the data lines only while the PC has released them.
// - Pin 17 low resets the box (transfer state, loopback) and the receiver.
// - Loopback (own and unknown kind only): 0x55, 0xAA, then 0xB3 (on) or 0x33
//   (off) appearing on the data lines while TxAck is high and no strobe comes
//   in between. In loopback every byte strobed with TxAck low comes back with
//   DataValid (the unknown kind sends it back inverted), and every strobe with
//   TxAck high is answered with RxAck.
// - Line faults (flip, noise) spoil only what the PC reads, never what the box
//   itself holds. Noise draws from a fixed-seed generator, so a run repeats.
class Box {
public:
  Box(const SimOptions& options, MemoryBus& bus);

  void setLines(const BoxLines& lines);
  // RxAck (0x10) and DataValid (0x08) as one status read shows them.
  uint8_t statusBits();
  // The byte on the data lines when the PC has released them, if the box drives one.
  std::optional<uint8_t> drivenData() const;

  bool loopback() const { return loopback_; }
  // From now on the box acknowledges nothing, as with the option "dead".
  void stopAnswering() { dead_ = true; }
  const std::vector<std::vector<uint8_t>>& uploadedPrograms() const { return uploads_; }
  uint64_t bytesLatched() const { return bytesLatched_; }

private:
  enum class Phase { Command, ReadAddress, WriteAddress, WriteData, SendData, Upload };

  void holdInReset();
  void watchLoopbackPattern(const BoxLines& now);
  void setLoopback(bool on);
  void onByte(uint8_t byte, bool txAck);
  void loopbackByte(uint8_t byte, bool txAck);
  void commandByte(uint8_t byte);
  void transferByte(uint8_t byte);
  void acknowledged();
  void showReadByte();
  void show(uint8_t byte);
  uint8_t drawNoise();
  void raise(uint8_t bit);
  uint8_t lineLevels() const;

  SimOptions options_;
  MemoryBus& bus_;
  bool dead_ = options_.deadBox;
  BoxLines lines_;

  Phase phase_ = Phase::Command;
  unsigned index_ = 0;
  uint32_t address_ = 0;
  uint32_t data_ = 0;
  std::vector<uint8_t> upload_;
  size_t uploadSize_ = 0;

  bool rxAck_ = false;
  bool dataValid_ = false;
  unsigned hiddenReads_ = 0;
  std::optional<uint8_t> driven_;
  uint8_t noise_ = 0;                            // bits flipped in the byte the PC sees now
  uint64_t noiseState_ = 0x5157'0A1C'E5EE'D001;  // fixed seed: noisy runs repeat

  bool loopback_ = false;
  uint64_t echoes_ = 0;
  std::vector<uint8_t> pattern_;  // last distinct levels seen while TxAck is high

  std::vector<std::vector<uint8_t>> uploads_;
  uint64_t bytesLatched_ = 0;
};

}  // namespace quorix
