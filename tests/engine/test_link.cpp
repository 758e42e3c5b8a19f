// SPDX-License-Identifier: GPL-2.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "GuardTestSupport.h"
#include "Link.h"
#include "TargetSetup.h"

namespace quorix {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Tests the parallel-port link layer against a RecordingPort, which logs every in and out access.
// Covered are port set-up, word reads and writes with their byte order and handshake waits, BREAK,
// clean-up after exceptions, the laptop framing, the reset pulse, the port base, the command words
// for each board wiring, hardware selection and the memory-interface init. statusReads counts
// inputs from 0x379, the status register of a port based at 0x378, so it counts handshake waits.
class LinkTest : public ::testing::Test {
protected:
  RecordingHost host;
  InlineWindowCaller caller;
  RecordingPort port;
  InstantClock clock;
  GuardCore core{host, caller, port, clock, "/tmp/unused.LRF"};

  size_t statusReads() const {
    size_t n = 0;
    for (const auto& a : port.accesses())
      if (!a.isOut && a.address == 0x379) ++n;
    return n;
  }
};

TEST_F(LinkTest, PortInitLeavesStrobesLowResetReleasedAndDataInput) {
  // 0xCF keeps only bits 6-7 (0xC0). Adding 0x20 gives the shadow 0xE0. The control register
  // inverts bits 0 and 1 in hardware, so the value written is the shadow XOR 0x03, which is 0xE3.
  port.controlRead = 0xCF;  // bits 6-7 are someone else's and must survive
  PortLines(core.link).init();
  const auto accesses = port.accesses();
  ASSERT_FALSE(accesses.empty());
  // The first access goes to the extended control register at base + 0x402.
  EXPECT_EQ(accesses.front().address, 0x378 + 0x402);
  EXPECT_EQ(accesses.front().value, 0x35);
  EXPECT_EQ(core.link.controlShadow, 0xE0);
  EXPECT_EQ(accesses.back().address, 0x37A);
  EXPECT_EQ(accesses.back().value, 0xE0 ^ 0x03);
}

TEST_F(LinkTest, ReadWordSendsCommandAndAddressLeastSignificantFirst) {
  port.dataByte = 0x42;
  const uint32_t word = Link(core.link).readWord(0x12345678);
  // Five address-phase bytes, then one 0x00 acknowledgement per received byte.
  EXPECT_THAT(port.strobedBytes(), ElementsAre(0x01, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0));
  // Every data read returns 0x42, so all four bytes of the word are 0x42.
  EXPECT_EQ(word, 0x42424242u);
  // RxAck waited for after the first four bytes only, DataValid for each received byte.
  EXPECT_EQ(statusReads(), 4u + 4u);
  EXPECT_EQ(core.link.linkDepth.load(), 0);
}

TEST_F(LinkTest, WriteWordWaitsForAckAfterEveryByte) {
  Link(core.link).writeWord(0x80000000, 0x12345678);
  // Write command 0x00, then the address 0x80000000 low byte first, then the value 0x12345678 low
  // byte first.
  EXPECT_THAT(port.strobedBytes(),
              ElementsAre(0x00, 0x00, 0x00, 0x00, 0x80, 0x78, 0x56, 0x34, 0x12));
  // Nine bytes are sent and each waits once for an acknowledgement.
  EXPECT_EQ(statusReads(), 9u);
}

TEST_F(LinkTest, RaisedBreakSkipsEveryWaitAndReadsAllOnes) {
  core.raiseBreak();
  // After BREAK, all nine bytes are still strobed, no status line is polled, and the read gives
  // all ones.
  EXPECT_EQ(Link(core.link).readWord(0x7FE00000), 0xFFFFFFFFu);
  EXPECT_EQ(port.strobedBytes().size(), 9u);
  EXPECT_EQ(statusReads(), 0u);
  EXPECT_EQ(core.link.linkDepth.load(), 0);
}

// A port backend that loses its device throws out of a transfer; the depth
// must not stay raised, or a later BREAK would read as a broken link.
TEST(LinkDepth, TransferEndedByAnExceptionLowersTheDepth) {
  // The status read throws, so both the read and the write fail at their first handshake wait.
  class LostDevicePort : public RecordingPort {
  public:
    uint8_t in(uint16_t address) override {
      if (address == 0x379) throw std::runtime_error("device gone");
      return RecordingPort::in(address);
    }
  } port;
  InstantClock clock;
  LinkContext link(port, clock);
  EXPECT_THROW(Link(link).readWord(0x7FE00000), std::runtime_error);
  EXPECT_THROW(Link(link).writeWord(0x80000000, 1), std::runtime_error);
  EXPECT_EQ(link.linkDepth.load(), 0);
}

TEST_F(LinkTest, LaptopVariantFramesEachByteWithFFAndTwoDataReads) {
  core.link.laptopDriver = true;
  Link(core.link).sendByte(0x3C);
  std::vector<std::pair<bool, uint16_t>> shape;
  std::vector<uint8_t> dataWrites;
  size_t dataReads = 0;
  for (const auto& a : port.accesses()) {
    if (a.address != 0x378) continue;
    if (a.isOut)
      dataWrites.push_back(a.value);
    else
      ++dataReads;
  }
  // In laptop mode each byte is preceded by a 0xFF on the data lines and uses two data reads. Only
  // the real byte is strobed.
  EXPECT_THAT(dataWrites, ElementsAre(0xFF, 0x3C));
  EXPECT_EQ(dataReads, 2u);
  EXPECT_THAT(port.strobedBytes(), ElementsAre(0x3C));
}

TEST_F(LinkTest, ResetPulseLeavesOtherLinesAlone) {
  PortLines lines(core.link);
  core.link.controlShadow = 0x22;
  lines.resetPulse();
  const auto a = port.accesses();
  ASSERT_EQ(a.size(), 2u);
  // The reset pulse sets bit 3 and then restores the shadow, each time XOR 0x03. With shadow 0x22
  // that gives 0x29 and then 0x21.
  EXPECT_EQ(a[0].value, (0x22 | 0x08) ^ 0x03);
  EXPECT_EQ(a[1].value, 0x22 ^ 0x03);
}

TEST_F(LinkTest, PortBaseMovesEveryAccess) {
  core.link.portBase = 0x278;
  port.base = 0x278;
  PortLines(core.link).init();
  for (const auto& a : port.accesses())
    EXPECT_TRUE(a.address == 0x278 + 0x402 || (a.address >= 0x278 && a.address <= 0x27A));
}

TEST_F(LinkTest, CommandWordsFollowTheBoardWiring) {
  struct Case {
    uint8_t command;
    uint32_t type0;
    uint32_t type1;
  };
  // The low byte of each word is the command itself. The high half depends on the board wiring.
  // Selections 1 and 2 share the type-1 wiring.
  const Case cases[] = {{0xAA, 0x005500AA, 0x444400AA},
                        {0x55, 0x00AA0055, 0x11110055},
                        {0xF0, 0x000F00F0, 0x550000F0},
                        {0x90, 0x00090090, 0x41000090},
                        {0x80, 0x00010080, 0x40000080},
                        {0x30, 0x000C0030, 0x05000030},
                        {0xA0, 0x000500A0, 0x440000A0},
                        // not a command: the protection code both chips answer with
                        {0x01, 0x00800001, 0x00010001}};
  const Target dsx(core.link, *boardForSelection(0));
  const Target dsi(core.link, *boardForSelection(1));
  const Target channelList(core.link, *boardForSelection(2));
  for (const Case& c : cases) {
    EXPECT_EQ(dsx.commandWord(c.command), c.type0) << int(c.command);
    EXPECT_EQ(dsi.commandWord(c.command), c.type1) << int(c.command);
    EXPECT_EQ(channelList.commandWord(c.command), c.type1) << int(c.command);
  }
}

TEST_F(LinkTest, HardwareSelection) {
  // applyHardwareSelection returns the board type. Selection 2 has type 1, flash at 0xC0000000 and
  // 11 areas, but its command addresses lie at 0x7FF0xxxx.
  EXPECT_EQ(applyHardwareSelection(core, 2), 1);
  EXPECT_EQ(core.board().flashBase, 0xC0000000u);
  EXPECT_EQ(core.board().areaCount, 11);
  EXPECT_EQ(Target(core).firstCommandAddress(), 0x7FF01554u);
  EXPECT_EQ(Target(core).secondCommandAddress(), 0x7FF02AA8u);
  // The out-of-range selections 7 and -1 keep the previous board and still return its type, 1.
  EXPECT_EQ(applyHardwareSelection(core, 7), 1);
  EXPECT_EQ(applyHardwareSelection(core, -1), 1);
  EXPECT_EQ(core.board().flashBase, 0xC0000000u);
  EXPECT_EQ(applyHardwareSelection(core, 1), 1);
  EXPECT_EQ(core.board().flashBase, 0x7FF00000u);
  EXPECT_EQ(Target(core).firstCommandAddress(), 0x7FF01554u);
  EXPECT_EQ(applyHardwareSelection(core, 0), 0);
  EXPECT_EQ(core.board().flashBase, 0x7FE00000u);
  EXPECT_EQ(core.board().areaCount, 19);
  EXPECT_EQ(Target(core).firstCommandAddress(), 0x7FE01554u);
}

TEST_F(LinkTest, MemoryInterfaceInitOfType1IsTwentySevenWritesAndOneReply) {
  core.selectBoard(*boardForSelection(1));
  Target(core).memoryInterfaceInit();
  const auto bytes = port.strobedBytes();
  // Twenty-seven word writes of nine strobed bytes each, and every write starts with command 0x00.
  ASSERT_EQ(bytes.size(), 27u * 9u);
  for (size_t i = 0; i < bytes.size(); i += 9) EXPECT_EQ(bytes[i], 0x00) << "write-word command";
  // The last write: selector 0x20 to 0x20002010.
  EXPECT_THAT(std::vector<uint8_t>(bytes.end() - 8, bytes.end()),
              ElementsAreArray({0x10, 0x20, 0x00, 0x20, 0x20, 0x00, 0x00, 0x00}));
  GuardMessage reply;
  ASSERT_GE(core.replies.fetch(reply), 0);
  EXPECT_EQ(reply.getText(), "EMI Initialization OK");
  // The init leaves exactly one reply.
  EXPECT_LT(core.replies.fetch(reply), 0);
}

}  // namespace

}  // namespace quorix
