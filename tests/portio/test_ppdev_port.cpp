// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "PpdevPort.h"

namespace quorix {

namespace {

// Records every ppdev request in order, as "name value".
struct FakeLines : PpdevLines {
  // The log is held by reference, so the test can still read it after the port owns this object.
  std::vector<std::string>& log;
  // Start values: data 0x5A (90), status 0x87 (135), control 0x0B (11).
  uint8_t data = 0x5A, status = 0x87, control = 0x0B;

  explicit FakeLines(std::vector<std::string>& log) : log(log) {}
  void note(const std::string& what, int value) {
    log.push_back(what + " " + std::to_string(value));
  }

  uint8_t readData() override {
    note("PPRDATA", data);
    return data;
  }
  void writeData(uint8_t value) override { note("PPWDATA", value); }
  uint8_t readStatus() override {
    note("PPRSTATUS", status);
    return status;
  }
  uint8_t readControl() override {
    note("PPRCONTROL", control);
    return control;
  }
  void writeControl(uint8_t value) override { note("PPWCONTROL", value); }
  // A bool streams as 0 or 1, so the log shows "PPDATADIR 1" for reverse.
  void setDataReverse(bool reverse) override { note("PPDATADIR", reverse); }
};

class PpdevPortTest : public ::testing::Test {
protected:
  std::vector<std::string> log;
  // The log is declared first, so it exists when the FakeLines is built. Constructing the port
  // already logs its opening requests.
  PpdevPort port{std::make_unique<FakeLines>(log), 0x378, "ppdev:/dev/parport0"};

  // std::exchange hands back the log and leaves it empty, so each check sees only the requests
  // made since the previous take.
  std::vector<std::string> takeLog() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST_F(PpdevPortTest, OpensForwardAndStartsFromTheControlLinesRead) {
  // Opening sets the data lines forward and reads the control lines once. Later control reads are
  // answered from that byte.
  EXPECT_EQ(takeLog(), (Log{"PPDATADIR 0", "PPRCONTROL 11"}));
  EXPECT_EQ(port.in(0x37A), 0x0B);
  EXPECT_TRUE(takeLog().empty()) << "the control register is answered from what was written";
}

TEST_F(PpdevPortTest, DataAndStatusRegistersMapOntoTheirRequests) {
  takeLog();
  // Base+0 is the data register and base+1 the status register, each served by its own request.
  EXPECT_EQ(port.in(0x378), 0x5A);
  EXPECT_EQ(port.in(0x379), 0x87);
  port.out(0x378, 0xC3);
  port.out(0x379, 0xFF);  // status is read-only: nothing to send
  EXPECT_EQ(takeLog(), (Log{"PPRDATA 90", "PPRSTATUS 135", "PPWDATA 195"}));
}

// The guard's port init: byte mode, read the control byte, data lines to input,
// then the four control lines low with the two inverted ones XOR-ed.
TEST_F(PpdevPortTest, PortInitSendsDirectionAndControlLinesSeparately) {
  takeLog();
  // Base+0x402 is the extended control register. This write only grants a mode and sends no
  // request.
  port.out(0x77A, 0x35);
  uint8_t shadow = port.in(0x37A);
  shadow |= 0x20;
  // Traced from shadow 0x0B: 0x0B|0x20 = 0x2B, then 0x2B^0x03 = 0x28. Bit 0x20 changed, giving
  // PPDATADIR 1, and the low lines went from 0x0B to 0x08, giving PPWCONTROL 8.
  port.out(0x37A, shadow ^ 0x03);
  shadow &= ~0x0F;
  // 0x2B&~0x0F = 0x20, then 0x20^0x03 = 0x23. The direction is unchanged, so only PPWCONTROL 3 is
  // sent.
  port.out(0x37A, shadow ^ 0x03);
  EXPECT_EQ(takeLog(), (Log{"PPDATADIR 1", "PPWCONTROL 8", "PPWCONTROL 3"}));
  EXPECT_EQ(port.in(0x37A), 0x23) << "a control read returns the whole byte last written";
}

TEST_F(PpdevPortTest, OnlyChangedControlBitsCostARequest) {
  takeLog();
  port.out(0x37A, 0x0B);  // as read at open: nothing changes
  port.out(0x37A, 0x2B);  // only the direction
  port.out(0x37A, 0x2F);  // only a line
  port.out(0x37A, 0x0F);  // only the direction back
  // 0x0B matches what was read, so nothing is sent. 0x2B flips only bit 0x20. 0x2F changes only
  // the low lines, giving 15. 0x0F clears bit 0x20 again.
  EXPECT_EQ(takeLog(), (Log{"PPDATADIR 1", "PPWCONTROL 15", "PPDATADIR 0"}));
}

TEST_F(PpdevPortTest, ExtendedControlOnlyGrantsByteMode) {
  takeLog();
  // 0x34 and 0x35 share the top three bits 001; 0x15 has 000 and 0x75 has 011, so those two are
  // refused.
  port.out(0x77A, 0x34);
  EXPECT_THROW(port.out(0x77A, 0x15), PortAccessError);  // standard mode
  EXPECT_THROW(port.out(0x77A, 0x75), PortAccessError);  // ECP mode
  EXPECT_THROW(port.in(0x77A), PortAccessError);
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(PpdevPortTest, AddressesOutsideTheServedBaseAreRefusedByName) {
  takeLog();
  // Served addresses are base to base+2 and base+0x402. Each of these is one step outside that set
  // or belongs to another base.
  for (uint16_t address : {0x377, 0x37B, 0x778, 0x77B, 0x278, 0x27A, 0x67A, 0x3BC}) {
    SCOPED_TRACE(address);
    try {
      port.in(address);
      FAIL() << "read accepted";
    } catch (const PortAccessError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("ppdev:/dev/parport0"), std::string::npos) << message;
      // The message names the device, the served base as four hex digits and the refused address.
      EXPECT_NE(message.find("0378"), std::string::npos) << message;
      char hex[5];
      std::snprintf(hex, sizeof hex, "%04X", address);
      EXPECT_NE(message.find(hex), std::string::npos) << message;
    }
    EXPECT_THROW(port.out(address, 0), PortAccessError);
  }
  EXPECT_TRUE(takeLog().empty());
}

TEST(PpdevPortBase, AnotherBaseMovesEveryRegister) {
  std::vector<std::string> log;
  PpdevPort port{std::make_unique<FakeLines>(log), 0x278, "ppdev:/dev/parport1"};
  // Clearing the log drops the requests made while opening.
  log.clear();
  port.out(0x67A, 0x35);
  port.out(0x278, 1);
  port.in(0x279);
  port.out(0x27A, 0x2B);
  EXPECT_THROW(port.in(0x379), PortAccessError);
  // At base 0x278 the extended register moves to 0x67A and sends nothing. 0x2B differs from the
  // 0x0B read at open only in bit 0x20, so one PPDATADIR 1 is sent. 0x379 now lies outside the
  // served addresses.
  EXPECT_EQ(log, (Log{"PPWDATA 1", "PPRSTATUS 135", "PPDATADIR 1"}));
}

}  // namespace

}  // namespace quorix
