/*
 * Tests the port specification parser and openPort. Well-formed specs split into kind, device or
 * library path, base address and options. Malformed ones throw std::invalid_argument, whose
 * message names the fault, quotes the spec and shows the ppdev form. Specs that parse but cannot
 * be opened still yield a port object that is not ready, gives its reason, and throws
 * PortAccessError with the same text at the first access. TEST_PORT_PLUGIN must expand to a string
 * literal, since it is pasted between literals.
 */
#include "PortFactory.h"
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace quorix {

namespace {

// A ppdev spec without '@' gets base 0x378. The base after '@' is hex with or without 0x, and a
// plug-in's options are everything after its first '?', later '?' included.
TEST(PortSpec, AcceptedForms) {
  const PortSpec plain = parsePortSpec("ppdev:/dev/parport0");
  EXPECT_EQ(plain.kind, PortSpec::Kind::Ppdev);
  EXPECT_EQ(plain.path, "/dev/parport0");
  EXPECT_EQ(plain.base, 0x378);

  EXPECT_EQ(parsePortSpec("ppdev:/dev/parport1@0x278").base, 0x278);
  EXPECT_EQ(parsePortSpec("ppdev:/dev/parport1@3bc").base, 0x3BC);
  EXPECT_EQ(parsePortSpec("ppdev:/dev/parport1@3bc").path, "/dev/parport1");

  EXPECT_EQ(parsePortSpec("direct").kind, PortSpec::Kind::Direct);

  const PortSpec plugin = parsePortSpec("plugin:/opt/box.so?speed=fast?x");
  EXPECT_EQ(plugin.kind, PortSpec::Kind::Plugin);
  EXPECT_EQ(plugin.path, "/opt/box.so");
  EXPECT_EQ(plugin.options, "speed=fast?x");
  EXPECT_EQ(parsePortSpec("plugin:/opt/box.so").options, "");
}

// Kind names are case-sensitive, direct takes no argument, and simulator specs are refused with a
// mention of the simulator. A base that is empty, a bare 0x, signed or not hex is refused.
TEST(PortSpec, BadFormsSayWhatIsWrongAndWhatIsAccepted) {
  const struct {
    const char* spec;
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    try {
      openPort(c.spec);
      FAIL() << "accepted";
    } catch (const std::invalid_argument& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
      EXPECT_NE(message.find(std::string("\"") + c.spec + "\""), std::string::npos) << message;
      EXPECT_NE(message.find("ppdev:/dev/parportN"), std::string::npos) << message;
    }
  }
}

// A port that cannot be had still comes back: start-up goes on and the reason
// shows in the status and at the first access.
TEST(OpenPort, UnusablePortsComeBackWithTheirReason) {
  const struct {
    const char* spec;
    const char* says;
  } cases[] = {
      {"ppdev:/dev/no-such-parport", "/dev/no-such-parport does not exist"},
      {"ppdev:/dev/null", "/dev/null is not a parallel port device"},
      {"plugin:/no/such/lib.so", "plugin:/no/such/lib.so: cannot load it"},
      {"plugin:" TEST_PORT_PLUGIN "?fail", "returned 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    std::unique_ptr<PortIO> port;
    ASSERT_NO_THROW(port = openPort(c.spec));
    EXPECT_FALSE(port->isReady());
    EXPECT_NE(port->failureReason().find(c.says), std::string::npos) << port->failureReason();
    try {
      port->in(0x379);
      FAIL() << "access accepted";
    } catch (const PortAccessError& error) {
      // The access error's text must equal failureReason exactly, not merely contain it.
      EXPECT_EQ(error.what(), port->failureReason());
    }
  }
}

TEST(OpenPort, PluginWithOptionsIsReady) {
  const auto port = openPort("plugin:" TEST_PORT_PLUGIN "?fill=7");
  ASSERT_TRUE(port->isReady()) << port->failureReason();
  // With fill=7, the test expects a read to return 7.
  EXPECT_EQ(port->in(0x378), 7);
}

} // namespace

}  // namespace quorix
