// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include "SimOptions.h"

namespace quorix {

// With no text at all, every field takes its default, which is type 0, own box, port 0x378, area 0
// protected, no failure areas, no noise and 3 polls.
TEST(SimOptionsTest, EmptyTextGivesTheDemoReceiver) {
  SimOptions options = parseSimOptions("");
  EXPECT_EQ(options.hardwareType, 0);
  EXPECT_EQ(options.box, SimBoxKind::Own);
  EXPECT_EQ(options.portBase, 0x378);
  EXPECT_EQ(options.protectedAreas, std::vector<int>{0});
  EXPECT_TRUE(options.eraseFailAreas.empty() && options.programFailAreas.empty());
  EXPECT_EQ(options.noiseRate, 0.0);
  EXPECT_EQ(options.pollReads, 3u);
}

TEST(SimOptionsTest, ReadsEveryOption) {
  // The text sets every key once (erase-fail twice), so a new option should be added here together
  // with its expected field.
  SimOptions options = parseSimOptions(
      "type=1,box=compatible,chip=m29at,base=278,flash=a.bin,eeprom=dir/"
      "b.bin,eeprom-absent,bus-stuck,"
      "dead,dead-after=500,late-acks=3,flip=0x81,noise=0.001,erase-fail=5,erase-fail=6,program-"
      "fail=10,protect="
      "none,polls=7,"
      "loopback-wrong=5");
  EXPECT_EQ(options.hardwareType, 1);
  EXPECT_EQ(options.box, SimBoxKind::Compatible);
  EXPECT_EQ(options.chip, SimChipKind::StTopBoot);
  // base= is read as hex, so 278 becomes 0x278.
  EXPECT_EQ(options.portBase, 0x278);
  EXPECT_EQ(options.flashFile, "a.bin");
  EXPECT_EQ(options.eepromFile, "dir/b.bin");
  EXPECT_TRUE(options.eepromAbsent && options.busStuck && options.deadBox);
  EXPECT_EQ(options.deadAfterAccesses, 500u);
  EXPECT_EQ(options.lateAcks, 3u);
  EXPECT_EQ(options.flipDataBits, 0x81);
  EXPECT_EQ(options.noiseRate, 0.001);
  EXPECT_EQ(options.eraseFailAreas, (std::vector<int>{5, 6}));
  EXPECT_EQ(options.programFailAreas, std::vector<int>{10});
  EXPECT_TRUE(options.protectedAreas.empty());
  EXPECT_EQ(options.pollReads, 7u);
  EXPECT_EQ(options.loopbackWrongRound, 5);
}

TEST(SimOptionsTest, ReceiverNamesTheHardwareType) {
  EXPECT_EQ(parseSimOptions("receiver=dsx").hardwareType, 0);
  EXPECT_EQ(parseSimOptions("receiver=dsi").hardwareType, 1);
  // Options apply in order, so receiver=dsx after type=1 leaves type 0.
  EXPECT_EQ(parseSimOptions("type=1,receiver=dsx").hardwareType, 0);  // the last one counts
}

// Bare numbers after protect= continue its list; the first protect replaces
// the default, later ones add, and none empties only the default.
TEST(SimOptionsTest, ProtectListsAreas) {
  struct Case {
    const char* text;
    std::vector<int> areas;
  };
  // Traces: "protect=5,protect=none" keeps {5}, because none only drops the default; in
  // "protect=1,protect=2,17" the bare 17 joins the second list.
  const Case cases[] = {
      {"flash=F.bin,protect=3,4,box=own", {3, 4}},
      {"protect=1,protect=2,17", {1, 2, 17}},
      {"protect=none", {}},
      {"protect=none,protect=5", {5}},
      {"protect=5,protect=none", {5}},
      {"receiver=dsi,protect=10", {10}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseSimOptions(c.text).protectedAreas, c.areas) << c.text;
  // box=own ends the bare-number list that follows protect=3, so the flash file from earlier in
  // the text is still read.
  EXPECT_EQ(parseSimOptions("flash=F.bin,protect=3,4,box=own").flashFile, "F.bin");
}

TEST(SimOptionsTest, BadOptionsAreNamed) {
  struct Case {
    const char* text;
    const char* named;
  };
  // The message must contain the named text. Flags such as dead take no value, and dead-after
  // needs one. "protect=11,receiver=dsi" is refused even though the receiver comes later, so areas
  // are checked against the final type. A bare number after a non-protect key, or after
  // protect=none, is quoted as '3'. Noise of zero, above one, NaN or with trailing text is
  // refused.
  const Case cases[] = {
      {"type=2", "type"},
      {"box=other", "box"},
      {"colour=red", "colour"},
      {"dead=1", "dead"},
      {"polls=x", "polls"},
      {"flip=100", "flip"},
      {"flash=", "flash"},
      {"type=0,,box=own", "empty"},
      {"loopback-wrong=0", "loopback-wrong"},
      {"dead-after=0", "dead-after"},
      {"dead-after", "dead-after"},
      {"late-acks=-1", "late-acks"},
      {"base=12345", "base"},
      {"chip", "chip"},
      {"receiver=dsy", "receiver"},
      {"bad-sector=C000", "bad-sector"},
      {"protect=C000", "protect"},
      {"protect=19", "area 19"},
      {"protect=11,receiver=dsi", "area 11"},
      {"erase-fail=19", "erase-fail"},
      {"program-fail=-1", "program-fail"},
      {"protect=1,x2", "x2"},
      {"box=own,3", "'3'"},
      {"protect=none,3", "'3'"},
      {"noise=0", "noise"},
      {"noise=1.5", "noise"},
      {"noise=nan", "noise"},
      {"noise=0.1x", "noise"},
      {"protect=", "protect"},
  };
  // A text that parses is reported as a failure; any exception other than std::invalid_argument
  // escapes the loop and fails the test.
  for (const Case& c : cases) {
    try {
      parseSimOptions(c.text);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos)
          << c.text << ": " << error.what();
    }
  }
}

}  // namespace quorix
