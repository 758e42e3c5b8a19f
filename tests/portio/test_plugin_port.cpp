// SPDX-License-Identifier: GPL-2.0-or-later
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include "PluginPort.h"

namespace quorix {

namespace {

// The test keeps its own handle on the plug-in, so the library stays loaded
// after a port unloads it and its counters can be read.
class PluginPortTest : public ::testing::Test {
protected:
  // Opened with RTLD_NOW, so every symbol is resolved at load. The fixture holds this handle for
  // each test until TearDown.
  void* handle = ::dlopen(TEST_PORT_PLUGIN, RTLD_NOW);
  // The counters are reached through the test's own handle, not through any port.
  int (*closeCalls)() = reinterpret_cast<int (*)()>(::dlsym(handle, "test_plugin_close_calls"));
  const char* (*lastOptions)() =
      reinterpret_cast<const char* (*)()>(::dlsym(handle, "test_plugin_last_options"));

  // Asserting here stops the test before any counter is called through a null pointer.
  void SetUp() override { ASSERT_TRUE(handle && closeCalls && lastOptions); }
  void TearDown() override { ::dlclose(handle); }
};

TEST_F(PluginPortTest, AccessesReachTheLibrary) {
  PluginPort port(TEST_PORT_PLUGIN, "");
  port.out(0x378, 0xA5);
  // 0xFFFF is the last address and must reach the library's top byte like any other.
  port.out(0xFFFF, 0x3C);
  EXPECT_EQ(port.in(0x378), 0xA5);
  EXPECT_EQ(port.in(0xFFFF), 0x3C);
  EXPECT_TRUE(port.isReady());
}

TEST_F(PluginPortTest, OptionsGoToOpenAndCloseFollowsAtTheEnd) {
  // Close calls accumulate over the library's whole life, so only the change from this value is
  // checked.
  const int closedBefore = closeCalls();
  {
    PluginPort port(TEST_PORT_PLUGIN, "fill=90");
    EXPECT_STREQ(lastOptions(), "fill=90");
    EXPECT_EQ(port.in(0x1234), 90);
    EXPECT_EQ(closeCalls(), closedBefore);
  }
  // Destroying the port calls close exactly once.
  EXPECT_EQ(closeCalls(), closedBefore + 1);
}

TEST_F(PluginPortTest, RefusedOpenIsReportedWithItsCodeAndNotClosed) {
  const int closedBefore = closeCalls();
  try {
    // With "fail" the plug-in's open returns 7. The error must name the library and that code, and
    // close must not follow a refused open.
    PluginPort port(TEST_PORT_PLUGIN, "fail");
    FAIL() << "opened";
  } catch (const PortAccessError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(TEST_PORT_PLUGIN), std::string::npos) << message;
    EXPECT_NE(message.find("returned 7"), std::string::npos) << message;
  }
  EXPECT_EQ(closeCalls(), closedBefore);
}

TEST(PluginPortLoading, LibraryMissingOrWithoutPortFunctionsIsRefusedByName) {
  // One library cannot be loaded at all and the other lacks the port functions. Both errors must
  // name the port text "plugin:" plus the path.
  for (const std::string path : {"/nonexistent/port.so", NOT_A_PLUGIN}) {
    SCOPED_TRACE(path);
    try {
      PluginPort port(path, "");
      FAIL() << "loaded";
    } catch (const PortAccessError& error) {
      EXPECT_NE(std::string(error.what()).find("plugin:" + path), std::string::npos)
          << error.what();
    }
  }
}

}  // namespace

}  // namespace quorix
