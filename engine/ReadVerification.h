// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quorix {

// The link has no checksum: a byte the box returns may carry a flipped bit,
// and a single read cannot tell. A verified read takes every value twice;
// when the two differ it reads again, at most five more times, until a
// reading agrees with an earlier one. A value whose readings never agree is
// unknown, and the job that needed it fails.
inline constexpr int kReadsPerValue = 2;
inline constexpr int kMostRereads = 5;

// The readings of one flash word or one EEPROM byte.
class Readings {
public:
  // Takes one more reading; true once two of them agree.
  bool add(uint32_t value);
  bool agreed() const { return agreed_; }
  uint32_t value() const { return value_; }  // the agreed value
  int count() const { return count_; }
  // True until two readings agree or every allowed reading was taken.
  bool wantsAnother() const { return !agreed_ && count_ < kReadsPerValue + kMostRereads; }
  // Whether the next reading is a re-read rather than one of the first two.
  bool nextIsReread() const { return count_ >= kReadsPerValue; }

private:
  std::array<uint32_t, kReadsPerValue + kMostRereads> values_{};
  int count_ = 0;
  bool agreed_ = false;
  uint32_t value_ = 0;
};

// One job's verified reads: whether they are on (the guard's setting when the
// job started) and how many re-reads they needed so far.
struct ReadVerification {
  bool on = false;
  uint64_t rereads = 0;

  // Reads one value through `read` once, or, when on, until two readings
  // agree. Empty when they never did.
  template <typename Read>
  std::optional<uint32_t> readValue(Read read) {
    if (!on) return read();
    Readings readings;
    while (readings.wantsAnother()) {
      if (readings.nextIsReread()) ++rereads;
      readings.add(read());
    }
    if (!readings.agreed()) return std::nullopt;
    return readings.value();
  }

  // The console line at the end of a job that verified its reads of `unit`s
  // ("word", "byte").
  std::string summaryLine(const char* unit) const;
};

// The line that names a value whose readings never agreed: `where` says
// which ("FLASH AREA 3 OFFSET 00012340", "EEPROM ADDRESS 07F0").
std::string readsDisagreeLine(const std::string& where);

}  // namespace quorix
