// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "SimLink.h"
#include "Simulator.h"

namespace quorix {

namespace {

constexpr uint32_t kRam = 0x80000010;

struct BoxLinkTest : ::testing::Test {
  std::unique_ptr<SimLink> rig;
  SimulatedPort* sim = nullptr;
  Link* link = nullptr;
  PortLines* lines = nullptr;
  void start(const std::string& options, uint16_t base = 0x378) {
    rig = std::make_unique<SimLink>(options, base);
    sim = rig->sim.get();
    link = &rig->link;
    lines = &rig->lines();
    lines->init();
    lines->resetPulse();
  }
  bool broken() const { return rig->broken(); }
  // The read command and the address up to its last byte, which the box
  // takes without an acknowledge and answers with the first data byte.
  void beginRead(uint32_t address) {
    link->sendByte(0x01), link->waitAck();
    for (int i = 0; i < 4; ++i)
      link->sendByte(uint8_t(address >> (8 * i))), i < 3 ? link->waitAck() : void();
  }
};

TEST_F(BoxLinkTest, WordsRoundTripThroughTheBoxInBothSendVariants) {
  for (bool laptop : {false, true}) {
    start("");
    rig->context.laptopDriver = laptop;
    link->writeWord(kRam, 0x12345678);
    link->writeWord(kRam + 4, 0xCAFEF00D);
    EXPECT_EQ(link->readWord(kRam), 0x12345678u) << "laptop " << laptop;
    EXPECT_EQ(link->readWord(kRam + 4), 0xCAFEF00Du) << "laptop " << laptop;
    EXPECT_FALSE(broken());
  }
}

TEST_F(BoxLinkTest, AddressBytesMostSignificantFirstMissTheWord) {
  start("");
  link->writeWord(kRam, 0x12345678);
  link->sendByte(0x01), link->waitAck();
  for (uint8_t byte : {0x80, 0x00, 0x00}) link->sendByte(byte), link->waitAck();
  link->sendByte(0x10);
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i)
    word |= uint32_t(link->receiveByte()) << (8 * i), link->ackReceivedByte();
  EXPECT_FALSE(broken());
  EXPECT_NE(word, 0x12345678u);
}

TEST_F(BoxLinkTest, ReceivedBytesWithoutAcknowledgeStallTheTransfer) {
  start("");
  link->writeWord(kRam, 0x12345678);
  beginRead(kRam);
  EXPECT_EQ(link->receiveByte(), 0x78);
  EXPECT_EQ(link->receiveByte(), 0xFF);  // no acknowledge: no second byte
  EXPECT_TRUE(broken());
}

TEST_F(BoxLinkTest, ANewCommandIsIgnoredWhileAByteAwaitsItsAcknowledge) {
  start("");
  beginRead(0);
  link->receiveByte();
  link->sendByte(0x01);  // skips the acknowledge
  link->waitAck();
  EXPECT_TRUE(broken());
}

// A base nobody answers on floats high: every wait ends at once and every
// byte reads 0xFF, but nothing reaches the receiver.
TEST_F(BoxLinkTest, OnlyTheConfiguredBaseAnswers) {
  start("", 0x278);
  EXPECT_EQ(lines->readStatus(), 0xFF);
  link->writeWord(kRam, 0x01020304);
  EXPECT_EQ(link->readWord(kRam), 0xFFFFFFFFu);
  EXPECT_EQ(sim->bus().writeCount(), 0u);

  start("base=278", 0x278);
  link->writeWord(kRam, 0x01020304);
  EXPECT_EQ(link->readWord(kRam), 0x01020304u);
  EXPECT_FALSE(broken());
}

TEST_F(BoxLinkTest, DeadBoxNeverAcknowledges) {
  start("dead");
  EXPECT_EQ(link->readWord(kRam), 0xFFFFFFFFu);
  EXPECT_TRUE(broken());
}

// The box answers for exactly the accesses it was given: a run that needs no
// more goes through, the next transfer finds it dead.
TEST_F(BoxLinkTest, BoxDiesAfterTheGivenNumberOfPortAccesses) {
  start("");
  link->writeWord(kRam, 0x12345678);
  EXPECT_EQ(link->readWord(kRam), 0x12345678u);
  const uint64_t accesses = sim->portReads() + sim->portWrites();

  start("dead-after=" + std::to_string(accesses));
  link->writeWord(kRam, 0x12345678);
  EXPECT_EQ(link->readWord(kRam), 0x12345678u);
  EXPECT_FALSE(broken());
  link->readWord(kRam);
  EXPECT_TRUE(broken());
}

TEST_F(BoxLinkTest, LateAcknowledgesShowAfterTheGivenNumberOfStatusReads) {
  start("late-acks=3");
  link->sendByte(0x01);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines->readStatus() & 0x10, 0) << i;
  EXPECT_EQ(lines->readStatus() & 0x10, 0x10);
  lines->readDataStrobed();
  for (int i = 0; i < 4; ++i)
    link->sendByte(uint8_t(kRam >> (8 * i))), i < 3 ? link->waitAck() : void();
  for (int i = 0; i < 4; ++i) link->receiveByte(), link->ackReceivedByte();
  link->writeWord(kRam, 0x0BADCAFE);
  EXPECT_EQ(link->readWord(kRam), 0x0BADCAFEu);
  EXPECT_FALSE(broken());
}

TEST_F(BoxLinkTest, FlippedBitsSpoilEveryReturnedByte) {
  start("flip=01");
  link->writeWord(kRam, 0x12345678);
  EXPECT_EQ(link->readWord(kRam), 0x13355779u);
}

// Every spoiled byte differs in exactly one bit, about RATE of the bytes are
// spoiled, and the same options spoil the same bytes again.
TEST_F(BoxLinkTest, NoiseFlipsOneBitInAboutRateOfTheReturnedBytes) {
  auto spoiledBytes = [this](const std::string& options) {
    start(options);
    link->writeWord(kRam, 0);
    std::vector<int> spoiled;
    for (int i = 0; i < 2000; ++i) {
      uint32_t word = link->readWord(kRam);
      for (int byte = 0; byte < 4; ++byte) {
        uint8_t bits = uint8_t(word >> (8 * byte));
        if (bits == 0) continue;
        EXPECT_EQ(bits & (bits - 1), 0) << "more than one bit flipped: " << int(bits);
        spoiled.push_back(4 * i + byte);
      }
    }
    EXPECT_FALSE(broken());
    return spoiled;
  };
  const std::vector<int> first = spoiledBytes("noise=0.05");
  EXPECT_GT(first.size(), 300u);  // 8000 bytes at 5 %: 400 expected
  EXPECT_LT(first.size(), 500u);
  EXPECT_EQ(spoiledBytes("noise=0.05"), first);
  EXPECT_EQ(spoiledBytes("noise=1").size(), 8000u);
  EXPECT_TRUE(spoiledBytes("").empty());
}

TEST_F(BoxLinkTest, ResetMidTransferReturnsTheBoxToTheCommandPhase) {
  start("");
  link->writeWord(kRam, 0x55AA55AA);
  link->sendByte(0x01), link->waitAck();
  link->sendByte(0x10), link->waitAck();
  lines->resetPulse();
  EXPECT_EQ(lines->readStatus() & 0x18, 0);
  EXPECT_EQ(link->readWord(kRam), 0x55AA55AAu);
}

TEST_F(BoxLinkTest, UploadedProgramIsTakenByteByByte) {
  start("");
  link->sendByte(3), link->waitAck();
  for (uint8_t byte : {0x01, 0x00, 0xFE}) link->sendByte(byte), link->waitAck();
  EXPECT_FALSE(broken());
  ASSERT_EQ(sim->box()->uploadedPrograms().size(), 1u);
  EXPECT_EQ(sim->box()->uploadedPrograms()[0], (std::vector<uint8_t>{0x01, 0x00, 0xFE}));
  link->writeWord(kRam, 7);  // and the box is ready for transfers again
  EXPECT_EQ(link->readWord(kRam), 7u);
}

TEST_F(BoxLinkTest, BoxIsHeldInResetUntilTheFirstControlWrite) {
  SimLink fresh("");
  EXPECT_EQ(fresh.sim->in(0x37A) & 0x0F, 0x0C);  // pin 17 low
  fresh.link.sendByte(0x01);  // the first control write releases reset, then strobes
  fresh.link.waitAck();
  EXPECT_FALSE(fresh.broken());
}

}  // namespace

}  // namespace quorix
