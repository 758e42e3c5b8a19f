// SPDX-License-Identifier: GPL-2.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "DriverAccess.h"

namespace quorix {

using ::testing::InSequence;
using ::testing::Return;
using ::testing::StrictMock;

namespace {

// Stands in for DriverOs. Each string-returning call reports a problem: an empty string means the
// step worked, and any other text is what DriverAccess must report.
class MockOs : public DriverOs {
public:
  MOCK_METHOD(bool, platformNeedsDriver, (), (override));
  MOCK_METHOD(std::string, openDevice, (), (override));
  MOCK_METHOD(std::string, installAndStart, (), (override));
  MOCK_METHOD(std::string, enable, (), (override));
  MOCK_METHOD(void, stopAndRemove, (), (override));
};

// Strict: any OS call the flow should not make fails the test.
class DriverAccessTest : public ::testing::Test {
protected:
  StrictMock<MockOs> os;
  // Members are built in declaration order, so os exists before access is given a reference to it.
  DriverAccess access{os};

  // Runs load, start and end in the one order the flow is driven, for tests whose expectations
  // cover the whole life.
  void runWholeLife() {
    access.load();
    access.start();
    access.end();
  }
};

TEST_F(DriverAccessTest, PlatformWithoutDriverTouchesNothing) {
  // This is the only call expected. The strict mock fails any other call, so both flags must come
  // out true without opening or enabling anything, and end must not call stopAndRemove.
  EXPECT_CALL(os, platformNeedsDriver()).WillOnce(Return(false));
  access.load();
  access.start();
  EXPECT_TRUE(access.driverReady());
  EXPECT_TRUE(access.accessEnabled());
  access.end();
}

TEST_F(DriverAccessTest, DeviceAlreadyThereIsEnabledAndGivenBackAtEnd) {
  // With InSequence, the expectations below match only in the order written.
  InSequence order;
  EXPECT_CALL(os, platformNeedsDriver()).WillOnce(Return(true));
  EXPECT_CALL(os, openDevice()).WillOnce(Return(""));
  EXPECT_CALL(os, enable()).WillOnce(Return(""));
  EXPECT_CALL(os, stopAndRemove());
  access.load();
  EXPECT_TRUE(access.driverReady());
  // Loading only readies the driver; access is enabled by start.
  EXPECT_FALSE(access.accessEnabled());
  access.start();
  EXPECT_TRUE(access.accessEnabled());
  EXPECT_EQ(access.problem(), "");
  access.end();
  access.end();  // a second end gives nothing back twice
  // stopAndRemove is expected once, so the second end above must not call it again. After end the
  // driver no longer counts as ready.
  EXPECT_FALSE(access.driverReady());
}

TEST_F(DriverAccessTest, DeviceOpensAfterInstallAndStart) {
  InSequence order;
  EXPECT_CALL(os, platformNeedsDriver()).WillOnce(Return(true));
  // A failed first open leads to installAndStart and then one more open. The first message is not
  // kept as the problem once the retry works.
  EXPECT_CALL(os, openDevice()).WillOnce(Return("not there yet"));
  EXPECT_CALL(os, installAndStart()).WillOnce(Return(""));
  EXPECT_CALL(os, openDevice()).WillOnce(Return(""));
  EXPECT_CALL(os, enable()).WillOnce(Return(""));
  EXPECT_CALL(os, stopAndRemove());
  runWholeLife();
  EXPECT_EQ(access.problem(), "");
}

TEST_F(DriverAccessTest, FailedInstallLeavesDriverUnreadyAndUntouchedAtEnd) {
  InSequence order;
  EXPECT_CALL(os, platformNeedsDriver()).WillOnce(Return(true));
  EXPECT_CALL(os, openDevice()).WillOnce(Return("missing"));
  // The install fails and no stopAndRemove is expected, so end must not give back a driver that
  // was never started. The install's message becomes the problem.
  EXPECT_CALL(os, installAndStart()).WillOnce(Return("driver not loaded"));
  access.load();
  access.start();
  EXPECT_FALSE(access.driverReady());
  EXPECT_FALSE(access.accessEnabled());
  EXPECT_EQ(access.problem(), "driver not loaded");
  access.end();
}

TEST_F(DriverAccessTest, SecondOpenFailureIsTheReportedProblem) {
  InSequence order;
  EXPECT_CALL(os, platformNeedsDriver()).WillOnce(Return(true));
  EXPECT_CALL(os, openDevice()).WillOnce(Return("first"));
  EXPECT_CALL(os, installAndStart()).WillOnce(Return(""));
  // The retry's failure replaces "first" as the problem. Neither enable nor stopAndRemove is
  // expected after it.
  EXPECT_CALL(os, openDevice()).WillOnce(Return("no permission"));
  runWholeLife();
  EXPECT_FALSE(access.driverReady());
  EXPECT_EQ(access.problem(), "no permission");
}

TEST_F(DriverAccessTest, RefusedEnableIsReportedAndStillGivenBack) {
  InSequence order;
  EXPECT_CALL(os, platformNeedsDriver()).WillOnce(Return(true));
  EXPECT_CALL(os, openDevice()).WillOnce(Return(""));
  EXPECT_CALL(os, enable()).WillOnce(Return("held by lp"));
  // The driver was opened, so end still gives it back even though enabling was refused.
  EXPECT_CALL(os, stopAndRemove());
  access.load();
  access.start();
  EXPECT_FALSE(access.accessEnabled());
  EXPECT_EQ(access.problem(), "held by lp");
  access.end();
}

}  // namespace

}  // namespace quorix
