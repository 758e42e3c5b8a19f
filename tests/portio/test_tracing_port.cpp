// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "FailedPort.h"
#include "TracingPort.h"

namespace quorix {

namespace {

// Echoes the low address byte on reads; refuses address 0xDEAD.
struct EchoPort : PortIO {
  // Returns the low byte of the address, so a read of 0xABCD gives 0xCD.
  uint8_t in(uint16_t address) override {
    if (address == 0xDEAD) throw PortAccessError("dead");
    return uint8_t(address);
  }
  void out(uint16_t address, uint8_t) override {
    if (address == 0xDEAD) throw PortAccessError("dead");
  }
};

class TracingPortTest : public ::testing::Test {
protected:
  // The process id in the name keeps concurrent test runs from sharing one file.
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("quorix-trace-" + std::to_string(::getpid()) + ".txt");

  // Removed after each test, so no trace carries into the next.
  void TearDown() override { std::filesystem::remove(file); }

  std::string traced() {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(TracingPortTest, WritesOneUpperCaseHexLinePerAccess) {
  {
    // The inner block destroys the port before the trace is read, so its output is complete by
    // then.
    TracingPort port(std::make_unique<EchoPort>(), file.string());
    port.out(0x0378, 0x0A);
    EXPECT_EQ(port.in(0xABCD), 0xCD);
    port.out(0x077A, 0xF5);
    EXPECT_EQ(port.in(0x0009), 0x09);
  }
  EXPECT_EQ(traced(), "O 0378 0A\nI ABCD CD\nO 077A F5\nI 0009 09\n");
}

TEST_F(TracingPortTest, FailedAccessPassesItsErrorAndLeavesNoLine) {
  {
    TracingPort port(std::make_unique<EchoPort>(), file.string());
    // The wrapped port's error passes through unchanged, and a failed access writes no line.
    EXPECT_THROW(port.in(0xDEAD), PortAccessError);
    EXPECT_THROW(port.out(0xDEAD, 1), PortAccessError);
    port.out(0x0001, 0x02);
  }
  EXPECT_EQ(traced(), "O 0001 02\n");
}

TEST_F(TracingPortTest, ReportsTheWrappedPortsFailure) {
  // The tracing wrapper reports the wrapped port's failure and readiness as its own.
  TracingPort port(std::make_unique<FailedPort>("no permission"), file.string());
  EXPECT_EQ(port.failureReason(), "no permission");
  EXPECT_FALSE(port.isReady());
}

TEST(TracingPortFile, UncreatableFileIsAnErrorNamingIt) {
  try {
    TracingPort port(std::make_unique<EchoPort>(), "/nonexistent/dir/trace.txt");
    FAIL() << "created";
  } catch (const PortAccessError& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent/dir/trace.txt"), std::string::npos);
  }
}

TEST(TracingPortFile, FullDiskIsReportedNotSwallowed) {
  // Writes to /dev/full fail. The many accesses and the final flush make the failure reach the
  // file, and it must surface as PortAccessError.
  TracingPort port(std::make_unique<EchoPort>(), "/dev/full");
  EXPECT_THROW(
      {
        for (int i = 0; i < 100000; ++i) port.out(0x378, 0);
        port.flush();
      },
      PortAccessError);
}

}  // namespace

}  // namespace quorix
