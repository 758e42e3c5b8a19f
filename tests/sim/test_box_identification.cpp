#include <gtest/gtest.h>

#include "Simulator.h"
#include "test_link_driver.h"

namespace quorix {

namespace {

struct IdentificationCase {
  const char* options;
  const char* result;
};

void PrintTo(const IdentificationCase& c, std::ostream* os) { *os << c.options; }

class BoxIdentificationTest : public ::testing::TestWithParam<IdentificationCase> {};

// The identification runs from the guard's initial shadow, without a port init.
TEST_P(BoxIdentificationTest, EachBoxKindGivesItsResult) {
  auto sim = makeSimulator(GetParam().options);
  LinkDriver link(*sim);
  EXPECT_EQ(link.identify(), GetParam().result);
  if (sim->box() && !sim->options().deadBox && !sim->options().flipDataBits) {
    EXPECT_FALSE(sim->box()->loopback());
    link.portInit();
    link.writeWord(0x80000000, 0x600DF00D);
    EXPECT_EQ(link.readWord(0x80000000), 0x600DF00Du);
    EXPECT_FALSE(link.broken);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoxIdentificationTest,
                         ::testing::Values(IdentificationCase{"box=own", "TORVEK (REV B)"},
                                           IdentificationCase{"box=compatible", "H2DEETOO COMPATIBLE"},
                                           IdentificationCase{"box=unknown", "CAN NOT DETECT WHICH TYPE OF"},
                                           IdentificationCase{"box=none", "NO"},
                                           IdentificationCase{"dead", "H2DEETOO COMPATIBLE"},
                                           IdentificationCase{"flip=02", "CAN NOT DETECT WHICH TYPE OF"}));

struct LoopbackTest : ::testing::Test {
  std::unique_ptr<SimulatedPort> sim;
  std::unique_ptr<LinkDriver> link;
  void start(const std::string& options) {
    sim = makeSimulator(options);
    link = std::make_unique<LinkDriver>(*sim);
    link->portInit();
    link->resetPulse();
  }
  // Returns the 1-based number of the first wrong echo, 0 when all were right.
  unsigned firstWrongEcho(unsigned count) {
    for (unsigned i = 1; i <= count; ++i) {
      uint8_t sent = uint8_t(i * 37 + 11);
      link->sendByte(sent);
      if (link->receiveByte() != sent) return i;
    }
    return 0;
  }
};

TEST_F(LoopbackTest, DataComesBackAndAcknowledgesAreAnswered) {
  start("");
  link->loopback(true);
  ASSERT_TRUE(sim->box()->loopback());
  EXPECT_EQ(firstWrongEcho(3000), 0u);
  for (int i = 0; i < 10; ++i) link->ackReceivedByte(), link->waitAck();
  EXPECT_FALSE(link->broken);
  link->loopback(false);
  EXPECT_FALSE(sim->box()->loopback());
  link->writeWord(0x80000000, 42);
  EXPECT_EQ(link->readWord(0x80000000), 42u);
}

TEST_F(LoopbackTest, WithoutLoopbackAnAcknowledgeGetsNoAnswer) {
  start("");
  link->ackReceivedByte();
  link->waitAck();
  EXPECT_TRUE(link->broken);
}

TEST_F(LoopbackTest, PatternWithAStrobeInBetweenDoesNotSwitch) {
  start("");
  link->setLines(0x02), link->clearLines(0x20);
  link->writePort(0, 0x55), link->writePort(0, 0xAA);
  link->setLines(0x04), link->clearLines(0x04);
  link->writePort(0, 0xB3);
  link->setLines(0x20), link->clearLines(0x02);
  EXPECT_FALSE(sim->box()->loopback());
}

TEST_F(LoopbackTest, WrongEchoComesInTheRequestedRound) {
  start("loopback-wrong=2");
  link->loopback(true);
  EXPECT_EQ(firstWrongEcho(3000), kLoopbackEchoesPerRound + 1);
}

TEST_F(LoopbackTest, CompatibleBoxIgnoresThePattern) {
  start("box=compatible");
  link->loopback(true);
  link->sendByte(0x01);
  EXPECT_EQ(link->readStatus() & 0x18, 0x10);  // taken as a read command
}

}  // namespace

}  // namespace quorix
