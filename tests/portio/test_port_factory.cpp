// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include "PortFactory.h"

namespace quorix {

namespace {

TEST(PortChoice, AcceptedForms) {
  const PortChoice plain = parsePortChoice("ppdev:/dev/parport0");
  EXPECT_EQ(plain.kind, PortChoice::Kind::Ppdev);
  EXPECT_EQ(plain.path, "/dev/parport0");
  // Without an "@" the base defaults to 0x378.
  EXPECT_EQ(plain.base, 0x378);

  EXPECT_EQ(parsePortChoice("ppdev:/dev/parport1@0x278").base, 0x278);
  // A "0x" prefix is optional, and the hex base is split off the path.
  EXPECT_EQ(parsePortChoice("ppdev:/dev/parport1@3bc").base, 0x3BC);
  EXPECT_EQ(parsePortChoice("ppdev:/dev/parport1@3bc").path, "/dev/parport1");

  EXPECT_EQ(parsePortChoice("direct").kind, PortChoice::Kind::Direct);

  // Only the first "?" separates path from options; everything after it, later "?" included, goes
  // to the plug-in.
  const PortChoice plugin = parsePortChoice("plugin:/opt/box.so?speed=fast?x");
  EXPECT_EQ(plugin.kind, PortChoice::Kind::Plugin);
  EXPECT_EQ(plugin.path, "/opt/box.so");
  EXPECT_EQ(plugin.options, "speed=fast?x");
  EXPECT_EQ(parsePortChoice("plugin:/opt/box.so").options, "");
}

TEST(PortChoice, BadFormsSayWhatIsWrongAndWhatIsAccepted) {
  const struct {
    const char* portText;
    const char* says;
  } cases[] = {
      {"", "unknown port"},
      {"parport0", "unknown port"},
      {"Direct", "unknown port"},
      {"direct:0x378", "unknown port"},
      {"sim", "simulator"},
      {"sim:flash=a.bin", "simulator"},
      {"ppdev:", "name the ppdev device"},
      {"ppdev:@0x378", "name the ppdev device"},
      {"ppdev:/dev/parport0@", "hexadecimal"},
      {"ppdev:/dev/parport0@0x", "hexadecimal"},
      {"ppdev:/dev/parport0@37g", "hexadecimal"},
      {"ppdev:/dev/parport0@-378", "hexadecimal"},
      {"ppdev:/dev/parport0@FBFE", "hexadecimal"},
      {"plugin:", "name the plug-in"},
      {"plugin:?opts", "name the plug-in"},
  };
  // Each bad text must make openPort throw invalid_argument. The message must give the specific
  // reason, quote the input and list the accepted forms, which include "ppdev:/dev/parportN".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.portText);
    try {
      openPort(c.portText);
      FAIL() << "accepted";
    } catch (const std::invalid_argument& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
      EXPECT_NE(message.find(std::string("\"") + c.portText + "\""), std::string::npos) << message;
      EXPECT_NE(message.find("ppdev:/dev/parportN"), std::string::npos) << message;
    }
  }
}

// A port that cannot be had still comes back: start-up goes on and the reason
// shows in the status and at the first access.
TEST(OpenPort, UnusablePortsComeBackWithTheirReason) {
  // Unlike bad syntax, these texts parse but name ports that cannot be opened.
  const struct {
    const char* portText;
    const char* says;
  } cases[] = {
      {"ppdev:/dev/no-such-parport", "/dev/no-such-parport does not exist"},
      {"ppdev:/dev/null", "/dev/null is not a parallel port device"},
      {"plugin:/no/such/lib.so", "plugin:/no/such/lib.so: cannot load it"},
      {"plugin:" TEST_PORT_PLUGIN "?fail", "returned 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.portText);
    std::unique_ptr<PortIO> port;
    // openPort must not throw here; it returns a port that is not ready.
    ASSERT_NO_THROW(port = openPort(c.portText));
    EXPECT_FALSE(port->isReady());
    EXPECT_NE(port->failureReason().find(c.says), std::string::npos) << port->failureReason();
    try {
      port->in(0x379);
      FAIL() << "access accepted";
    } catch (const PortAccessError& error) {
      // The first access throws with exactly the text of failureReason.
      EXPECT_EQ(error.what(), port->failureReason());
    }
  }
}

TEST(OpenPort, PluginWithOptionsIsReady) {
  // The options after "?" reach the plug-in, whose "fill=7" sets every byte to 7, so any address
  // reads 7.
  const auto port = openPort("plugin:" TEST_PORT_PLUGIN "?fill=7");
  ASSERT_TRUE(port->isReady()) << port->failureReason();
  EXPECT_EQ(port->in(0x378), 7);
}

}  // namespace

}  // namespace quorix
