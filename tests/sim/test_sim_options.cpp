#include <gtest/gtest.h>

#include <stdexcept>

#include "SimOptions.h"

TEST(SimOptionsTest, EmptyTextGivesTheDemoReceiver) {
  SimOptions options = parseSimOptions("");
  EXPECT_EQ(options.hardwareType, 0);
  EXPECT_EQ(options.box, SimBoxKind::Own);
  EXPECT_EQ(options.portBase, 0x378);
  EXPECT_EQ(options.protectedSectors, std::vector<uint32_t>{0});
  EXPECT_EQ(options.pollReads, 3u);
}

TEST(SimOptionsTest, ReadsEveryOption) {
  SimOptions options = parseSimOptions(
      "type=1,box=compatible,chip=m29at,base=278,flash=a.bin,eeprom=dir/b.bin,eeprom-absent,bus-stuck,"
      "dead,late-acks=3,flip=0x81,bad-sector=40000,bad-sector=0x60000,protect=none,polls=7,loopback-wrong=5");
  EXPECT_EQ(options.hardwareType, 1);
  EXPECT_EQ(options.box, SimBoxKind::Compatible);
  EXPECT_EQ(options.chip, SimChipKind::StTopBoot);
  EXPECT_EQ(options.portBase, 0x278);
  EXPECT_EQ(options.flashFile, "a.bin");
  EXPECT_EQ(options.eepromFile, "dir/b.bin");
  EXPECT_TRUE(options.eepromAbsent && options.busStuck && options.deadBox);
  EXPECT_EQ(options.lateAcks, 3u);
  EXPECT_EQ(options.flipDataBits, 0x81);
  EXPECT_EQ(options.badSectors, (std::vector<uint32_t>{0x40000, 0x60000}));
  EXPECT_TRUE(options.protectedSectors.empty());
  EXPECT_EQ(options.pollReads, 7u);
  EXPECT_EQ(options.loopbackWrongRound, 5);
}

TEST(SimOptionsTest, ExplicitProtectReplacesTheDefaultAndRepeats) {
  EXPECT_EQ(parseSimOptions("protect=8000,protect=10000").protectedSectors,
            (std::vector<uint32_t>{0x8000, 0x10000}));
}

TEST(SimOptionsTest, BadOptionsAreNamed) {
  struct Case {
    const char* text;
    const char* named;
  };
  const Case cases[] = {
      {"type=2", "type"},          {"box=other", "box"},           {"colour=red", "colour"},
      {"dead=1", "dead"},          {"polls=x", "polls"},           {"flip=100", "flip"},
      {"flash=", "flash"},         {"type=0,,box=own", "empty"},   {"loopback-wrong=0", "loopback-wrong"},
      {"late-acks=-1", "late-acks"}, {"base=12345", "base"},       {"chip", "chip"},
  };
  for (const Case& c : cases) {
    try {
      parseSimOptions(c.text);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << c.text << ": " << error.what();
    }
  }
}
