#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the simulated box and receiver look like, parsed from the text after
// "sim:" in a --port setting, e.g. "sim:flash=my.bin,eeprom=ee.bin,box=compatible".
// Items are separated by commas; a file name therefore cannot hold a comma.
enum class SimBoxKind { Own, Compatible, Unknown, None };

// The flash chip fitted twice on the board. The kind sets the maker and device
// codes and on which end the small boot sectors sit; the board sets the size.
enum class SimChipKind { AmdBottomBoot, AmdTopBoot, StBottomBoot, StTopBoot };

struct SimOptions {
  int hardwareType = 0;               // type=0|1: which receiver family is on the box
  SimBoxKind box = SimBoxKind::Own;   // box=own|compatible|unknown|none
  SimChipKind chip = SimChipKind::AmdBottomBoot;  // chip=bb|bt|m29ab|m29at
  uint16_t portBase = 0x378;          // base=HEX: the only port base the box answers on
  std::string flashFile;              // flash=FILE: load the flash from it, save changes back
  std::string eepromFile;             // eeprom=FILE: the same for the configuration EEPROM
  bool eepromAbsent = false;          // eeprom-absent: nothing acknowledges on the serial bus
  bool busStuck = false;              // bus-stuck: the serial data line is held low
  bool deadBox = false;               // dead: the box never acknowledges anything
  unsigned lateAcks = 0;              // late-acks=N: RxAck/DataValid show only after N status reads
  uint8_t flipDataBits = 0;           // flip=HEX: XOR mask applied to every byte the box returns
  std::vector<uint32_t> badSectors;   // bad-sector=HEXOFFSET (repeatable): will not erase or program
  // protect=HEXOFFSET (repeatable) | protect=none. Offsets are relative to the
  // flash base; the demo receiver has its boot sector protected.
  std::vector<uint32_t> protectedSectors{0};
  unsigned pollReads = 3;             // polls=N: status reads until an erase/program completes
  // loopback-wrong=N: the loopback echo is wrong once, in round N of a short
  // DATA test (the first echo after 1000 x (N - 1) echoes since loopback on).
  int loopbackWrongRound = -1;
};

// Echoes per round of the short loopback DATA test; the box counts echoes, not rounds.
inline constexpr unsigned kLoopbackEchoesPerRound = 1000;

// Parses the option list; throws std::invalid_argument naming the bad option.
SimOptions parseSimOptions(const std::string& text);
