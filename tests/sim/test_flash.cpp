// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "SimLink.h"

namespace quorix {

namespace {

// The receiver of hardware type 0 or 1 with the engine's target of the same
// board: its command words, command addresses and memory-interface set-up.
struct FlashTest : ::testing::Test {
  int type = 0;
  std::unique_ptr<SimLink> rig;
  SimulatedPort* sim = nullptr;
  Link* link = nullptr;
  std::unique_ptr<Target> target;
  // The simulator with the lines as they power up, nothing set up.
  void open(int hardwareType, const std::string& extra = "") {
    type = hardwareType;
    rig = std::make_unique<SimLink>("type=" + std::to_string(type) +
                                    (extra.empty() ? "" : "," + extra));
    sim = rig->sim.get();
    link = &rig->link;
    target = std::make_unique<Target>(rig->target(type));
  }
  void start(int hardwareType, const std::string& extra = "") {
    open(hardwareType, extra);
    target->linkInit();
  }
  uint32_t at(uint32_t offset) { return target->chipBase() + offset; }
  void command(uint8_t byte) { target->writeCommand(byte, target->firstCommandAddress()); }
  void eraseCommand(uint32_t offset) {
    target->unlock(), command(0x80);
    target->unlock(), target->writeCommand(0x30, at(offset));
  }
  void programCommand(uint32_t offset, uint32_t word) {
    target->unlock(), command(0xA0);
    link->writeWord(at(offset), word);
  }
  // Status reads until the word reads `wanted`; -1 if it never does within `limit`.
  int pollsUntil(uint32_t offset, uint32_t wanted, int limit = 50) {
    for (int reads = 0; reads < limit; ++reads)
      if (link->readWord(at(offset)) == wanted) return reads;
    return -1;
  }
};

TEST_F(FlashTest, FlashAnswersOnlyAfterTheExactMemoryInterfaceSetup) {
  for (int hardwareType : {0, 1}) {
    open(hardwareType);
    link->lines().init();
    link->lines().resetPulse();
    uint32_t demoWord = sim->flash().word(0x40000);
    EXPECT_NE(link->readWord(at(0x40000)), demoWord);
    programCommand(0x40000, 0);  // ignored: nothing is selected
    target->memoryInterfaceInit();
    EXPECT_EQ(link->readWord(at(0x40000)), demoWord) << "type " << hardwareType;
    EXPECT_EQ(sim->flash().programCount(), 0u);
    link->lines().resetPulse();  // the receiver's reset clears the set-up again
    EXPECT_NE(link->readWord(at(0x40000)), demoWord);
  }
}

TEST_F(FlashTest, OneWrongSetupWordKeepsTheFlashOff) {
  start(0);
  link->writeWord(0x2030, 0x16C8);
  EXPECT_FALSE(sim->memoryInterface().flashEnabled());
  start(1);
  link->writeWord(0x20002010, 0x44);  // selector again: bank 0x44 now holds the control words
  EXPECT_FALSE(sim->memoryInterface().flashEnabled());
}

TEST_F(FlashTest, ChannelListAliasOnlyOnType1) {
  start(1);
  EXPECT_EQ(link->readWord(0xC0020040), sim->flash().word(0x20040));
  start(0);
  EXPECT_NE(link->readWord(0xC0020040), sim->flash().word(0x20040));
}

struct SignatureCase {
  int type;
  const char* chip;
  uint32_t maker;
  uint32_t device;
  uint32_t deviceMask;
};

void PrintTo(const SignatureCase& c, std::ostream* os) {
  *os << "type " << c.type << " " << c.chip;
}

class SignatureTest : public FlashTest, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(SignatureTest, AutoselectShowsTheCodesThroughTheBoardWiring) {
  const SignatureCase& c = GetParam();
  start(c.type, std::string("chip=") + c.chip);
  uint32_t array = link->readWord(at(0));
  target->unlock(), command(0x90);
  EXPECT_EQ(link->readWord(at(0)), c.maker);
  EXPECT_EQ(link->readWord(at(4)) & c.deviceMask, c.device);
  target->readArray();
  EXPECT_EQ(link->readWord(at(0)), array);
}

// An ST chip on a type 1 board: its maker code 0x0020 reaches bit 26 through
// the interleaved wiring, so the board reads 0x04000020.
INSTANTIATE_TEST_SUITE_P(
    Chips, SignatureTest,
    ::testing::Values(SignatureCase{0, "bb", 0x00800001, 0x44DA225B, 0xFFFFFFFF},
                      SignatureCase{0, "bt", 0x00800001, 0x445B22DA, 0xFFFFFFFF},
                      SignatureCase{0, "m29ab", 0x00040020, 0x00DA005B, 0xFFFFFFFF},
                      SignatureCase{0, "m29at", 0x00040020, 0x00EB00D7, 0xFFFFFFFF},
                      SignatureCase{1, "bb", 0x00010001, 0x22AB, 0xFFFF},
                      SignatureCase{1, "bt", 0x00010001, 0x2223, 0xFFFF},
                      SignatureCase{1, "m29ab", 0x04000020, 0x005B, 0xFFFF}),
    [](const ::testing::TestParamInfo<SignatureCase>& info) {
      return "type" + std::to_string(info.param.type) + "_" + info.param.chip;
    });

TEST_F(FlashTest, WrongCommandWordsOrAddressesAreNotAccepted) {
  start(0);
  uint32_t array = link->readWord(at(0));
  const Target otherBoard = rig->target(1);
  // The DSI185D's wiring, sent to this board's command addresses.
  link->writeWord(at(0x1554), otherBoard.commandWord(0xAA));
  link->writeWord(at(0x2AA8), otherBoard.commandWord(0x55));
  link->writeWord(at(0x1554), otherBoard.commandWord(0x90));
  uint32_t mixed = link->readWord(at(0));
  EXPECT_NE(mixed, 0x00800001u) << "type 1 words on a type 0 board";
  EXPECT_EQ(mixed >> 16, array >> 16) << "the second chip saw no command";
  target->writeCommand(0xAA, at(0x1558)),
      target->writeCommand(0x55, target->secondCommandAddress()), command(0x90);
  EXPECT_EQ(link->readWord(at(0)), array) << "unlock at the wrong address";
  target->unlock(), command(0x90);
  EXPECT_NE(link->readWord(at(0)), array) << "the right sequence does enter autoselect";
}

TEST_F(FlashTest, EraseFillsOnlyItsSectorAfterThePolls) {
  start(0, "polls=5");
  uint32_t before = sim->flash().word(0x60000);
  eraseCommand(0x40000);
  EXPECT_EQ(pollsUntil(0x40000, 0xFFFFFFFF), 5);
  for (uint32_t offset = 0x40000; offset < 0x60000; offset += 4)
    ASSERT_EQ(sim->flash().word(offset), 0xFFFFFFFFu) << std::hex << offset;
  EXPECT_EQ(sim->flash().word(0x60000), before);
  EXPECT_EQ(sim->flash().word(0x20040), 4u + 30 * 34) << "the channel table below stays";
  EXPECT_EQ(sim->flash().eraseCount(), 1u);
}

TEST_F(FlashTest, ProgramCanOnlyClearBits) {
  for (int hardwareType : {0, 1}) {
    start(hardwareType, "polls=2");
    eraseCommand(0x40000);
    pollsUntil(0x40000, 0xFFFFFFFF);
    programCommand(0x40000, 0x12345678);
    EXPECT_EQ(pollsUntil(0x40000, 0x12345678), 2);
    EXPECT_EQ(sim->flash().word(0x40000), 0x12345678u);

    programCommand(0x40000, 0x0000FFFF);  // would need bits set again
    EXPECT_EQ(pollsUntil(0x40000, 0x0000FFFF), -1);
    target->readArray();
    EXPECT_EQ(link->readWord(at(0x40000)), 0x00005678u) << "type " << hardwareType;
  }
}

TEST_F(FlashTest, ProtectedSectorShowsInAutoselectAndKeepsItsContent) {
  start(0);  // the demo protects the boot sector
  uint32_t boot = sim->flash().word(0);
  target->unlock(), command(0x90);
  EXPECT_EQ(link->readWord(at(0x8)), 0x00800001u);
  EXPECT_EQ(link->readWord(at(0x8008)), 0u);
  target->readArray();
  eraseCommand(0);
  EXPECT_EQ(pollsUntil(0, boot), 3);
  EXPECT_EQ(sim->flash().word(0), boot);
}

// The second chip's protection bit reaches the bus through the board wiring:
// bit 23 on type 0, bit 16 on type 1.
TEST_F(FlashTest, ProtectionReadsThroughTheWiringOfType1) {
  start(1, "protect=4");  // area 4 starts at 0x20000
  target->unlock(), command(0x90);
  EXPECT_EQ(link->readWord(at(0x20008)), 0x00010001u);
  EXPECT_EQ(link->readWord(at(0x8)), 0u);
}

// Area 6 is the sector at 0x60000. Each failure is one-sided: the erase-failing
// sector still programs, the program-failing one still erases.
TEST_F(FlashTest, EraseFailingSectorNeverCompletesAnEraseAndKeepsItsContent) {
  start(0, "erase-fail=6");
  uint32_t before = sim->flash().word(0x60000);
  eraseCommand(0x60000);
  EXPECT_EQ(pollsUntil(0x60000, 0xFFFFFFFF), -1);
  EXPECT_TRUE(link->readWord(at(0x60000)) & 0x20) << "DQ5: exceeded time limit";
  target->readArray();
  EXPECT_EQ(link->readWord(at(0x60000)), before);
  programCommand(0x60000, before & 0x0F0F0F0F);
  EXPECT_GE(pollsUntil(0x60000, before & 0x0F0F0F0F), 0);
  eraseCommand(0x40000);  // other sectors still erase
  EXPECT_GE(pollsUntil(0x40000, 0xFFFFFFFF), 0);
}

TEST_F(FlashTest, ProgramFailingSectorErasesButNeverTakesAWord) {
  start(0, "program-fail=6");
  eraseCommand(0x60000);
  EXPECT_GE(pollsUntil(0x60000, 0xFFFFFFFF), 0);
  programCommand(0x60000, 0x12345678);
  EXPECT_EQ(pollsUntil(0x60000, 0x12345678), -1);
  EXPECT_TRUE(link->readWord(at(0x60000)) & 0x20) << "DQ5: exceeded time limit";
  target->readArray();
  EXPECT_EQ(link->readWord(at(0x60000)), 0xFFFFFFFFu);
  eraseCommand(0x40000);
  pollsUntil(0x40000, 0xFFFFFFFF);
  programCommand(0x40000, 0x12345678);  // other sectors still program
  EXPECT_GE(pollsUntil(0x40000, 0x12345678), 0);
}

// Every area number reaches the one sector at that area's start, on both
// receivers and with the boot sectors at either end.
TEST(FlashAreaOptionsTest, AreaNumbersSelectTheSectorAtTheAreaStart) {
  const uint32_t starts[] = {0x000000, 0x008000, 0x00C000, 0x010000, 0x020000, 0x040000, 0x060000,
                             0x080000, 0x0A0000, 0x0C0000, 0x0E0000, 0x100000, 0x120000, 0x140000,
                             0x160000, 0x180000, 0x1A0000, 0x1C0000, 0x1E0000};
  for (const char* receiver : {"dsx", "dsi"}) {
    const int areas = std::string(receiver) == "dsx" ? 19 : 11;
    for (int area = 0; area < areas; ++area) {
      auto sim =
          makeSimulator(std::string("receiver=") + receiver + ",protect=" + std::to_string(area));
      for (uint32_t offset : sim->flash().sectorOffsets())
        EXPECT_EQ(sim->flash().isProtected(offset), offset == starts[area])
            << receiver << " area " << area << " sector " << std::hex << offset;
    }
  }
  auto top = makeSimulator("chip=bt,protect=18");
  EXPECT_TRUE(top->flash().isProtected(0x1E0000));
  EXPECT_FALSE(top->flash().isProtected(0x1F0000));
}

TEST(FlashLayoutTest, SectorsFollowTheAreaTableOfBothTypes) {
  std::vector<uint32_t> areas{0, 0x8000, 0xC000, 0x10000};
  for (uint32_t offset = 0x20000; offset < 0x200000; offset += 0x20000) areas.push_back(offset);
  EXPECT_EQ(makeSimulator("type=0")->flash().sectorOffsets(), areas);
  areas.resize(11);
  EXPECT_EQ(makeSimulator("type=1")->flash().sectorOffsets(), areas);
  auto top = makeSimulator("type=0,chip=bt")->flash().sectorOffsets();
  EXPECT_EQ(std::vector<uint32_t>(top.end() - 4, top.end()),
            (std::vector<uint32_t>{0x1E0000, 0x1F0000, 0x1F4000, 0x1F8000}));
}

}  // namespace

// Unlock bypass as the 3-volt AMD chips take it: the bypass program needs
// no unlock cycles, the read/reset command does not end the mode, only the
// bypass reset (0x90, 0x00) or the reset line does. Each path is counted.
struct BypassTest : FlashTest {
  void enterBypass() { target->unlock(), command(0x20); }
  void bypassProgram(uint32_t offset, uint32_t word) {
    command(0xA0);
    link->writeWord(at(offset), word);
  }
  void exitBypass() { command(0x90), command(0x00); }
  void erase(uint32_t offset) {
    eraseCommand(offset);
    ASSERT_GE(pollsUntil(offset, 0xFFFFFFFF), 0);
  }
};

TEST_F(BypassTest, ProgramsWithTwoCyclesUntilTheBypassResetAndCountsEachPath) {
  start(0, "chip=bt");
  erase(0x40000);
  enterBypass();
  EXPECT_TRUE(sim->flash().inBypass());
  bypassProgram(0x40000, 0x12345678);
  EXPECT_EQ(pollsUntil(0x40000, 0x12345678), 3);
  target->readArray();  // ignored in bypass mode
  EXPECT_TRUE(sim->flash().inBypass());
  bypassProgram(0x40004, 0x9ABCDEF0);
  EXPECT_GE(pollsUntil(0x40004, 0x9ABCDEF0), 0);
  exitBypass();
  EXPECT_FALSE(sim->flash().inBypass());
  bypassProgram(0x40008, 0);  // a lone 0xA0 cycle is no command outside bypass mode
  EXPECT_EQ(link->readWord(at(0x40008)), 0xFFFFFFFFu);
  programCommand(0x40008, 0x11223344);
  EXPECT_GE(pollsUntil(0x40008, 0x11223344), 0);
  EXPECT_EQ(sim->flash().bypassProgramCount(), 2u);
  EXPECT_EQ(sim->flash().programCount(), 1u);
}

TEST_F(BypassTest, ChipsWithoutItIgnoreTheEnterSequence) {
  for (const auto& [type, chip] :
       {std::pair{1, "bb"}, std::pair{1, "bt"}, std::pair{0, "m29ab"}, std::pair{0, "m29at"}}) {
    SCOPED_TRACE(std::string(chip) + " on type " + std::to_string(type));
    start(type, std::string("chip=") + chip);
    erase(0x40000);
    enterBypass();
    EXPECT_FALSE(sim->flash().inBypass());
    bypassProgram(0x40000, 0x12345678);
    EXPECT_EQ(link->readWord(at(0x40000)), 0xFFFFFFFFu);
    EXPECT_EQ(sim->flash().bypassProgramCount() + sim->flash().programCount(), 0u);
  }
}

// A failed bypass program shows DQ5 until the reset command, which returns the
// chips to bypass mode, not to the array: the exit cycles are still needed.
TEST_F(BypassTest, FailedProgramNeedsTheResetCommandAndStaysInBypass) {
  start(0, "program-fail=6");
  erase(0x60000);
  enterBypass();
  bypassProgram(0x60000, 0x12345678);
  EXPECT_EQ(pollsUntil(0x60000, 0x12345678), -1);
  EXPECT_TRUE(link->readWord(at(0x60000)) & 0x20);
  exitBypass();  // ignored while the error shows
  EXPECT_TRUE(sim->flash().inBypass());
  command(0xF0);
  EXPECT_TRUE(sim->flash().inBypass());
  EXPECT_EQ(link->readWord(at(0x60000)), 0xFFFFFFFFu);
  exitBypass();
  EXPECT_FALSE(sim->flash().inBypass());
}

TEST_F(BypassTest, TheReceiversResetEndsBypassMode) {
  start(0);
  enterBypass();
  link->lines().resetPulse();
  EXPECT_FALSE(sim->flash().inBypass());
}

}  // namespace quorix
