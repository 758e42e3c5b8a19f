// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "BoxIdentification.h"
#include "SimLink.h"

namespace quorix {

namespace {

// The simulator options for one box kind and the exact text identifyBox must return for it.
struct IdentificationCase {
  const char* options;
  const char* result;
};

// Failure output names each parameter by its options text.
void PrintTo(const IdentificationCase& c, std::ostream* os) { *os << c.options; }

class BoxIdentificationTest : public ::testing::TestWithParam<IdentificationCase> {};

// The identification runs from the guard's initial shadow, without a port init.
TEST_P(BoxIdentificationTest, EachBoxKindGivesItsResult) {
  SimLink rig(GetParam().options);
  SimulatedPort& sim = *rig.sim;
  EXPECT_STREQ(identifyBox(rig.link), GetParam().result);
  // For a box that answers properly, identification must leave it out of loopback. After a port
  // init, a word written at 0x80000000 must read back without any BREAK.
  if (sim.box() && !sim.options().deadBox && !sim.options().flipDataBits) {
    EXPECT_FALSE(sim.box()->loopback());
    rig.lines().init();
    rig.link.writeWord(0x80000000, 0x600DF00D);
    EXPECT_EQ(rig.link.readWord(0x80000000), 0x600DF00Du);
    EXPECT_FALSE(rig.broken());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BoxIdentificationTest,
    ::testing::Values(IdentificationCase{"box=own", "TORVEK (REV B)"},
                      IdentificationCase{"box=compatible", "H2DEETOO COMPATIBLE"},
                      IdentificationCase{"box=unknown", "CAN NOT DETECT WHICH TYPE OF"},
                      IdentificationCase{"box=none", "NO"},
                      IdentificationCase{"dead", "H2DEETOO COMPATIBLE"},
                      IdentificationCase{"flip=02", "CAN NOT DETECT WHICH TYPE OF"}));

struct LoopbackTest : ::testing::Test {
  std::unique_ptr<SimLink> rig;
  SimulatedPort* sim = nullptr;
  Link* link = nullptr;
  PortLines* lines = nullptr;
  // Each test builds its own rig, then initialises the lines and pulses reset before using the
  // link.
  void start(const std::string& options) {
    rig = std::make_unique<SimLink>(options);
    sim = rig->sim.get();
    link = &rig->link;
    lines = &rig->lines();
    lines->init();
    lines->resetPulse();
  }
  // Returns the 1-based number of the first wrong echo, 0 when all were right.
  unsigned firstWrongEcho(unsigned count) {
    for (unsigned i = 1; i <= count; ++i) {
      // Truncating to a byte varies the pattern: i=1 sends 48, and i=7 gives 270, which becomes
      // 14.
      uint8_t sent = uint8_t(i * 37 + 11);
      link->sendByte(sent);
      // Stops at the first mismatch and returns its number; 0 means every echo matched.
      if (link->receiveByte() != sent) return i;
    }
    return 0;
  }
};

TEST_F(LoopbackTest, DataComesBackAndAcknowledgesAreAnswered) {
  start("");
  link->loopbackOn();
  ASSERT_TRUE(sim->box()->loopback());
  EXPECT_EQ(firstWrongEcho(3000), 0u);
  // In loopback each acknowledge is answered, so waitAck returns before the status-read limit
  // raises BREAK.
  for (int i = 0; i < 10; ++i) link->ackReceivedByte(), link->waitAck();
  EXPECT_FALSE(rig->broken());
  link->loopbackOff();
  EXPECT_FALSE(sim->box()->loopback());
  // After loopback is switched off, ordinary word transfers work again.
  link->writeWord(0x80000000, 42);
  EXPECT_EQ(link->readWord(0x80000000), 42u);
}

TEST_F(LoopbackTest, WithoutLoopbackAnAcknowledgeGetsNoAnswer) {
  start("");
  link->ackReceivedByte();
  // With no answer, waitAck keeps reading status until the impatient port raises BREAK.
  link->waitAck();
  EXPECT_TRUE(rig->broken());
}

TEST_F(LoopbackTest, PatternWithAStrobeInBetweenDoesNotSwitch) {
  start("");
  lines->setLines(Line::TxAck), lines->clearLines(Line::DataInput);
  lines->writeData(0x55), lines->writeData(0xAA);
  // This Write strobe falls between the pattern bytes, so the box must not take them as the
  // loopback switch.
  lines->setLines(Line::Write), lines->clearLines(Line::Write);
  lines->writeData(0xB3);
  lines->setLines(Line::DataInput), lines->clearLines(Line::TxAck);
  EXPECT_FALSE(sim->box()->loopback());
}

TEST_F(LoopbackTest, WrongEchoComesInTheRequestedRound) {
  start("loopback-wrong=2");
  link->loopbackOn();
  // With "loopback-wrong=2", the first wrong echo is the first echo of the second round.
  EXPECT_EQ(firstWrongEcho(3000), kLoopbackEchoesPerRound + 1);
}

TEST_F(LoopbackTest, CompatibleBoxIgnoresThePattern) {
  start("box=compatible");
  link->loopbackOn();
  link->sendByte(0x01);
  // A compatible box stays out of loopback and treats the byte as a command.
  EXPECT_EQ(lines->readStatus() & 0x18, 0x10);  // taken as a read command
}

}  // namespace

}  // namespace quorix
