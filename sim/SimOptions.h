// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorix {

// What the simulated box and receiver look like, parsed from the text after
// "sim:" in a --port setting, e.g. "sim:flash=my.bin,protect=3,4,box=own".
// Items are separated by commas; a file name therefore cannot hold a comma.
// The options and what they do are listed in sim/OPTIONS.txt, which is also
// the text quorix-cli --help shows.
enum class SimBoxKind { Own, Compatible, Unknown, None };

// The flash chip fitted twice on the board. The kind sets the maker and device
// codes and on which end the small boot sectors sit; the board sets the size.
enum class SimChipKind { AmdBottomBoot, AmdTopBoot, StBottomBoot, StTopBoot };

struct SimOptions {
  int hardwareType = 0;  // receiver=dsx|dsi or type=0|1
  SimBoxKind box = SimBoxKind::Own;
  SimChipKind chip = SimChipKind::AmdBottomBoot;
  uint16_t portBase = 0x378;
  std::string flashFile;
  std::string eepromFile;
  bool eepromAbsent = false;
  bool busStuck = false;
  bool deadBox = false;
  // dead-after=N: the box answers normally for N port accesses (reads and
  // writes together), then as a dead box. 0: never.
  uint64_t deadAfterAccesses = 0;
  unsigned lateAcks = 0;
  uint8_t flipDataBits = 0;
  double noiseRate = 0;  // 0: no noise
  // Area numbers, each checked against the receiver's area count. The demo
  // receiver has its boot sector (area 0) protected.
  std::vector<int> protectedAreas{0};
  std::vector<int> eraseFailAreas;
  std::vector<int> programFailAreas;
  unsigned pollReads = 3;
  // loopback-wrong=N: the loopback echo is wrong once, in round N of a short
  // DATA test (the first echo after 1000 x (N - 1) echoes since loopback on).
  int loopbackWrongRound = -1;
};

// Echoes per round of the short loopback DATA test; the box counts echoes, not rounds.
inline constexpr unsigned kLoopbackEchoesPerRound = 1000;

// Flash areas of each receiver and where they start, in bytes from the flash
// base: 32, 16, 16 and 64 KiB, then 128 KiB each. The simulator keeps its own
// copy of the receiver's area map; one sector erase clears exactly one area.
int simAreaCount(int hardwareType);     // 19 on type 0, 11 on type 1
uint32_t simAreaStartOffset(int area);  // std::invalid_argument outside 0..18

// Parses the option list; throws std::invalid_argument naming the bad option.
SimOptions parseSimOptions(const std::string& text);

}  // namespace quorix
