// SPDX-License-Identifier: GPL-2.0-or-later
#include "DirectPort.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

namespace quorix {

namespace {

// Records every call in a shared log and refuses the addresses in refused with a reason text. An
// empty string from grant means allowed, and inb returns the low byte of the address so that reads
// can be checked.
struct FakeIo : DirectIo {
  std::set<uint16_t> refused;
  std::vector<std::string>* log;

  explicit FakeIo(std::vector<std::string>* log, std::set<uint16_t> refused = {})
      : refused(std::move(refused)), log(log) {}
  std::string grant(uint16_t address) override {
    log->push_back("grant " + std::to_string(address));
    return refused.contains(address) ? "refused " + std::to_string(address) : "";
  }
  uint8_t inb(uint16_t address) override {
    log->push_back("inb " + std::to_string(address));
    return uint8_t(address);
  }
  void outb(uint16_t address, uint8_t value) override {
    log->push_back("outb " + std::to_string(address) + " " + std::to_string(value));
  }
};

using Log = std::vector<std::string>;

// The log shows decimal: 0x279 is 633, 0x27A is 634 and 0x23 is 35. The read returns 0x79, the low
// byte of 0x279.
TEST(DirectPort, EveryAccessIsGrantedBeforeTheInstruction) {
  Log log;
  DirectPort port{std::make_unique<FakeIo>(&log)};
  EXPECT_EQ(port.in(0x279), 0x79);
  port.out(0x27A, 0x23);
  EXPECT_EQ(log, (Log{"grant 633", "inb 633", "grant 634", "outb 634 35"}));
}

// The error text is "direct: " followed by grant's reason, 958 being 0x3BE. Each refused call
// still asks grant again and never reaches inb or outb.
TEST(DirectPort, RefusedAddressThrowsTheReasonAndNeverTouchesThePort) {
  Log log;
  DirectPort port{std::make_unique<FakeIo>(&log, std::set<uint16_t>{0x3BE})};
  EXPECT_NO_THROW(port.in(0x379));
  try {
    port.out(0x3BE, 1);
    FAIL() << "write accepted";
  } catch (const PortAccessError& error) {
    EXPECT_STREQ(error.what(), "direct: refused 958");
  }
  EXPECT_THROW(port.in(0x3BE), PortAccessError);
  EXPECT_EQ(log, (Log{"grant 889", "inb 889", "grant 958", "grant 958"}));
}

TEST(DirectPort, OpeningChecksTheStandardRegistersUpFront) {
  Log log;
  const auto port = openDirectPort(std::make_unique<FakeIo>(&log));
  EXPECT_TRUE(port->isReady());
  // The four grants are 0x378, 0x379, 0x37A and 0x77A, and no register is read or written.
  EXPECT_EQ(log, (Log{"grant 888", "grant 889", "grant 890", "grant 1914"}));
}

TEST(DirectPort, RefusalAtOpeningIsReportedByTheStatusAndEveryAccess) {
  Log log;
  const auto port = openDirectPort(std::make_unique<FakeIo>(&log, std::set<uint16_t>{0x378}));
  EXPECT_EQ(port->failureReason(), "direct: refused 888");
  EXPECT_THROW(port->in(0x379), PortAccessError);
  EXPECT_THROW(port->out(0x378, 0), PortAccessError);
  // Opening stops after 0x378 is refused, and later accesses throw without asking grant again.
  EXPECT_EQ(log, (Log{"grant 888"}));
}

// The refusal names the real cause, so the technician knows whether root
// would help at all.
TEST(DirectPort, RefusalSaysWhy) {
  struct Case {
    int error;
    bool lockedDown;
    const char* says;
  };
  const Case cases[] = {
      {EPERM, false, "it needs root"},
      {EPERM, true, "locked down"},
      {ENOSYS, false, "offers no direct port access"},
      {EINVAL, false, "offers no direct port access"},
  };
  for (const Case& c : cases) {
    // Every message names the address as four hex digits, 0378, and mentions ppdev.
    const std::string why = directAccessRefusal(0x378, c.error, c.lockedDown);
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_NE(why.find("0378"), std::string::npos) << why;
    EXPECT_NE(why.find("ppdev"), std::string::npos) << why;
  }
}

}  // namespace

}  // namespace quorix
