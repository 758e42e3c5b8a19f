// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "WindowSettings.h"

namespace quorix {

namespace {
// Parses the text and reads the settings from it. The before words give the bits an area keeps
// when its stored value is invalid.
WindowSettings readText(const std::string& text, const AreaModeWords& before = {}) {
  return readWindowSettings(IniDocument::parse(text), before);
}
}  // namespace

TEST(WindowSettings, AnEmptyFileGivesTheDefaults) {
  const WindowSettings settings = readText("");
  for (int kind = 0; kind < kJobFileKinds; ++kind) {
    EXPECT_EQ(settings.defaultFiles[kind], "");
    EXPECT_EQ(settings.lastPaths[kind], "");
  }
  EXPECT_TRUE(settings.timeoutControl);
  EXPECT_TRUE(settings.stopOnError);
  EXPECT_TRUE(settings.keepBackups);
  EXPECT_EQ(settings.backupsPerBoard, 0) << "no cap: every backup is kept";
  EXPECT_FALSE(settings.verifyReads);
  EXPECT_FALSE(settings.fastProgramming) << "older files know nothing of it";
  // Every area defaults to the Skip word, which is written as "00000002".
  for (uint32_t word : settings.areaModes) EXPECT_EQ(word, AreaBits::Skip);
}

// Bytes that hold no key (a file something else wrote over) give the
// defaults, and a rewrite puts our keys after them, leaving them as they were.
TEST(WindowSettings, BytesWithoutAKeyGiveTheDefaultsAndStayAheadOfOurKeys) {
  // A fixed, varied byte pattern keeps the test repeatable from run to run.
  std::string garbage(4096, '\0');
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 2654435761u) >> 13);
  std::replace(garbage.begin(), garbage.end(), '\n', '\0');  // one line: no key in it
  IniDocument ini = IniDocument::parse(garbage);
  const WindowSettings settings = readWindowSettings(ini);
  const WindowSettings defaults = readText("");
  EXPECT_EQ(settings.defaultFiles, defaults.defaultFiles);
  EXPECT_EQ(settings.lastPaths, defaults.lastPaths);
  EXPECT_EQ(settings.timeoutControl, defaults.timeoutControl);
  EXPECT_EQ(settings.stopOnError, defaults.stopOnError);
  EXPECT_EQ(settings.areaModes, defaults.areaModes);
  // Our sections are added after the garbage. The garbage must come back unchanged byte for byte,
  // and [Areas] must start on a line of its own after it.
  writeWindowSettings(ini, settings);
  const std::string text = ini.text();
  EXPECT_EQ(text.compare(0, garbage.size(), garbage), 0);
  EXPECT_NE(text.find("\n[Areas]\nArea00=00000002\n", garbage.size()), std::string::npos);
}

// Only "1", after trimming, switches an option on. Other words and numbers, and an empty value,
// all read as off.
TEST(WindowSettings, OnlyExactlyOneSwitchesAnOptionOn) {
  const struct {
    const char* value;
    bool on;
  } cases[] = {
      {"1", true},   {"0", false}, {"yes", false}, {"true", false},
      {"01", false}, {"", false},  {" 1 ", true}};  // blanks around a value are not part of it
  for (const auto& c : cases) {
    const WindowSettings settings =
        readText(std::string("[Config]\nTimeoutControl=") + c.value + "\nStopOnError=" + c.value +
                 "\nKeepBackups=" + c.value + "\nVerifyReads=" + c.value +
                 "\nFastProgramming=" + c.value + "\n");
    EXPECT_EQ(settings.timeoutControl, c.on) << c.value;
    EXPECT_EQ(settings.stopOnError, c.on) << c.value;
    EXPECT_EQ(settings.keepBackups, c.on) << c.value;
    EXPECT_EQ(settings.verifyReads, c.on) << c.value;
    EXPECT_EQ(settings.fastProgramming, c.on) << c.value;
  }
}

// For an invalid value, area 7 keeps the before bits with Skip added: 0x2C | 0x02 = 0x2E. A valid
// value drops the cached bit 0x1000 and the needs-update bit 0x8000, so 0x0080902D becomes
// 0x0080002D.
TEST(WindowSettings, AreaWordsAreHexadecimalWithoutTheirCacheBits) {
  AreaModeWords before{};
  before[7] = 0x2C;  // padlock icon, PGM
  const struct {
    const char* value;
    uint32_t word;
  } cases[] = {
      {"00800001", 0x00800001},  // CLR, write-protected, no icon
      {"00801001", 0x00800001},  // the cached bit does not survive
      {"0080902d", 0x0080002D},  // nor does needs-update; lower case is hexadecimal too
      {"3", 3},                  // the mode no lamp shows
      {"000000002", 2},          // leading zeros are fine
      {"ZZ", 0x2E},              // not hexadecimal: SKIP, the other bits kept
      {"", 0x2E},                //
      {"0x10", 0x2E},            //
      {"100000000", 0x2E},       // more than 32 bits
      {"-1", 0x2E},              //
  };
  for (const auto& c : cases) {
    const WindowSettings settings = readText(std::string("[Areas]\nArea07=") + c.value, before);
    EXPECT_EQ(settings.areaModes[7], c.word) << c.value;
    // A missing key reads as Skip whatever before holds, and before[6] is zero here.
    EXPECT_EQ(settings.areaModes[6], AreaBits::Skip) << "a missing key is \"2\"";
  }
}

// Every key is written in a fixed order, with area words as eight upper-case hex digits. Config,
// LastFiles and Areas are separated by blank lines.
TEST(WindowSettings, WritesEveryKeyAndAll20AreaWords) {
  WindowSettings settings;
  settings.defaultFiles[jobFileIndex(JobFile::BootCode)] = "/opt/boot.bin";
  settings.lastPaths[jobFileIndex(JobFile::ReadFirmware)] = "/tmp/fw.bin";
  settings.timeoutControl = false;
  settings.keepBackups = false;
  settings.backupsPerBoard = 50;
  settings.verifyReads = true;
  settings.fastProgramming = true;
  settings.areaModes[5] = 0x00800001;
  settings.areaModes[19] = 0xABCDEF01;
  IniDocument ini;
  writeWindowSettings(ini, settings);
  EXPECT_EQ(ini.text(),
            "[Config]\nAutoReadFirmware=\nAutoWriteFirmware=\nAutoReadConfig=\nAutoWriteConfig=\n"
            "AutoBootCode=/opt/boot.bin\nTimeoutControl=0\nStopOnError=1\n"
            "KeepBackups=0\nBackupsPerBoard=50\nVerifyReads=1\nFastProgramming=1\n\n"
            "[LastFiles]\nLastReadFirmwarePath=/tmp/fw.bin\nLastReadEEpromPath=\n"
            "LastWriteFirmwarePath=\nLastWriteEEpromPath=\nLastBootCodePath=\n\n"
            "[Areas]\nArea00=00000002\nArea01=00000002\nArea02=00000002\nArea03=00000002\n"
            "Area04=00000002\nArea05=00800001\nArea06=00000002\nArea07=00000002\n"
            "Area08=00000002\nArea09=00000002\nArea10=00000002\nArea11=00000002\n"
            "Area12=00000002\nArea13=00000002\nArea14=00000002\nArea15=00000002\n"
            "Area16=00000002\nArea17=00000002\nArea18=00000002\nArea19=ABCDEF01\n");
  // Written whole, read back without the needs-update bit (0x8000).
  WindowSettings back = readWindowSettings(IniDocument::parse(ini.text()));
  // 0xABCDEF01 without 0x8000 is 0xABCD6F01. Bit 0x1000 was not set, so nothing else changes.
  EXPECT_EQ(back.areaModes[19], 0xABCD6F01u);
  // The written word is restored so that the whole array can be compared in one check.
  back.areaModes[19] = settings.areaModes[19];
  EXPECT_EQ(back.defaultFiles, settings.defaultFiles);
  EXPECT_EQ(back.lastPaths, settings.lastPaths);
  EXPECT_EQ(back.timeoutControl, false);
  EXPECT_EQ(back.keepBackups, false);
  EXPECT_EQ(back.backupsPerBoard, 50);
  EXPECT_EQ(back.verifyReads, true);
  EXPECT_EQ(back.fastProgramming, true);
  EXPECT_EQ(back.areaModes, settings.areaModes);
}

// A cap that is not a plain count never removes backups: it reads as "keep all".
TEST(WindowSettings, ABackupCapThatIsNoPlainCountKeepsAll) {
  // A negative number, trailing letters, a value too large and an empty value all read as 0, which
  // means no cap.
  for (const char* value : {"-5", "5x", "99999999999", ""}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(readText(std::string("[Config]\nBackupsPerBoard=") + value + "\n").backupsPerBoard, 0);
  }
  EXPECT_EQ(readText("[Config]\nBackupsPerBoard=12\n").backupsPerBoard, 12);
}

// A file someone edited by hand: our keys are rewritten in place, theirs stay.
TEST(WindowSettings, RewritingKeepsForeignSectionsKeysAndComments) {
  // The lower-case header stays as it is and the key takes our spelling. No second Areas section
  // is added, and foreign sections and keys keep their lines.
  IniDocument ini = IniDocument::parse(
      "; comment\n[areas]\narea05=00801001\n[Mine]\nColour=blue\n[Config]\nMyOwnKey=42\n");
  const WindowSettings settings = readWindowSettings(ini);
  EXPECT_EQ(settings.areaModes[5], 0x00800001u);
  writeWindowSettings(ini, settings);
  const std::string text = ini.text();
  // rfind from position 0 equal to 0 checks that the text starts with this prefix.
  EXPECT_EQ(text.rfind("; comment\n[areas]\nArea05=00800001\n", 0), 0u) << text;
  EXPECT_NE(text.find("[Mine]\nColour=blue\n"), std::string::npos);
  EXPECT_NE(text.find("MyOwnKey=42\n"), std::string::npos);
  EXPECT_EQ(text.find("area05"), std::string::npos);
  EXPECT_EQ(text.find("[Areas]"), std::string::npos) << "one Areas section only";
}

}  // namespace quorix
