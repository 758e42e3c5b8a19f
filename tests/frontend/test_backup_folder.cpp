// SPDX-License-Identifier: GPL-2.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "AreaTable.h"
#include "BackupFolder.h"

namespace quorix {

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

Backup flashBackup(const std::string& board, std::vector<int> areas) {
  Backup b;
  b.board = board;
  b.chip = "AM29LV800BB";
  b.firmware = "DEMO V2.07";
  for (int k : areas)
    b.areas.push_back({k, 0x10000u * static_cast<uint32_t>(k), 0x7FE00000u + 0x10000u * k,
                       std::vector<uint8_t>(0x4000, static_cast<uint8_t>(k))});
  return b;
}

Backup eepromBackup(uint8_t fill) {
  Backup b;
  b.kind = BackupKind::Eeprom;
  b.board = "DSI185D";
  b.boardSelection = 1;
  b.chip = "AM29F400BB";
  b.eeprom.assign(2048, fill);
  return b;
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class BackupFolderTest : public testing::Test {
protected:
  static fs::path freshFolder() {
    const fs::path folder =
        fs::temp_directory_path() / ("quorix-backups-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root = freshFolder();
  // One fixed second, so that two backups meet on one name.
  BackupFolder folder{(fs::path(root) / "backups").string(), [] { return std::time_t{1000000}; }};
};

}  // namespace

// The folder is made on the first backup; the name says when, which board,
// what was saved, the chip and the firmware; the file is a backup that reads
// back whole, and its text says what it holds and how to restore it.
TEST_F(BackupFolderTest, AFlashBackupIsABackupFileNamedForItsReceiver) {
  const Backup backup = flashBackup("DSX6071/6072", {2, 4});
  const BackupResult result = folder.save(backup);
  ASSERT_TRUE(result.saved()) << result.failure;
  const fs::path file(result.file);
  EXPECT_EQ(file.parent_path(), root / "backups");
  EXPECT_NE(file.filename().string().find("_DSX6071-6072_flash-areas_AM29LV800BB_DEMO-V2.07.bin"),
            std::string::npos)
      << file.filename();
  const Outcome<Backup> read = readBackupFile(result.file);
  ASSERT_TRUE(read) << read.message();
  EXPECT_EQ(read->board, "DSX6071/6072");
  EXPECT_FALSE(read->saved.empty());
  ASSERT_EQ(read->areas.size(), 2u);
  EXPECT_EQ(read->areas[1].area, 4);
  EXPECT_EQ(read->areas[1].bytes, backup.areas[1].bytes);
  const std::string text = readText(fs::path(file).replace_extension(".txt").string());
  EXPECT_NE(text.find("Area 2: offset 00020000-00023FFF, flash 7FE20000-7FE23FFF"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("quorix-cli --restore " + file.filename().string()), std::string::npos);
  EXPECT_NE(text.find("\"Write Firmware\" refuses it"), std::string::npos);
  EXPECT_EQ(folder.takeLastSaved(), result.file);
  EXPECT_EQ(folder.takeLastSaved(), std::nullopt);
}

// Backups are never replaced: another one in the same second, or a name
// another program has just taken (its file exists, or only its text does),
// gets a number. The EEPROM's name says board and EEPROM, not the flash chip.
TEST_F(BackupFolderTest, ANameAlreadyTakenGetsANumber) {
  const BackupResult a = folder.save(eepromBackup(0x11));
  ASSERT_TRUE(a.saved()) << a.failure;
  EXPECT_NE(a.file.find("_DSI185D_eeprom.bin"), std::string::npos) << a.file;
  const std::string stem = a.file.substr(0, a.file.size() - 4);
  std::ofstream(stem + "-2.bin") << "another program's backup";
  std::ofstream(stem + "-3.txt") << "a text whose backup is gone";
  const BackupResult b = folder.save(eepromBackup(0x22));
  ASSERT_TRUE(b.saved()) << b.failure;
  EXPECT_EQ(b.file, stem + "-4.bin");
  EXPECT_EQ(readText(stem + "-2.bin"), "another program's backup");
  EXPECT_EQ(readText(stem + "-3.txt"), "a text whose backup is gone");
  EXPECT_EQ(readBackupFile(a.file)->eeprom, std::vector<uint8_t>(2048, 0x11));
  EXPECT_EQ(readBackupFile(b.file)->eeprom, std::vector<uint8_t>(2048, 0x22));
  EXPECT_EQ(folder.takeLastSaved(), b.file);
}

TEST_F(BackupFolderTest, AFolderThatCannotBeMadeIsAFailureThatSaysWhy) {
  std::ofstream(root / "backups") << "a file where the folder belongs";
  const BackupResult result = folder.save(eepromBackup(0));
  EXPECT_FALSE(result.saved());
  EXPECT_NE(result.failure.find((root / "backups").string()), std::string::npos) << result.failure;
  EXPECT_EQ(folder.takeLastSaved(), std::nullopt);
}

// A disk that fills up while the backup is written leaves no file behind:
// no part of a backup, and no text describing one that does not exist.
TEST_F(BackupFolderTest, ABackupThatDoesNotFitLeavesNoFileBehind) {
  fs::create_directories(root / "backups");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
  rlimit small = old;
  small.rlim_cur = 4096;  // room for the text, not for the backup
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const BackupResult result = folder.save(flashBackup("DSX6071/6072", {3}));
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(result.saved());
  EXPECT_NE(result.failure.find(".bin: File too large"), std::string::npos) << result.failure;
  EXPECT_THAT(namesIn(root / "backups"), testing::IsEmpty());
  EXPECT_EQ(folder.takeLastSaved(), std::nullopt);
}

// Nothing is removed without a cap; with one, only the oldest backups of the
// same board beyond it go, and the result names them.
TEST_F(BackupFolderTest, ACapPerBoardRemovesOnlyTheOldestOfThatBoard) {
  std::time_t now = 1000000;
  BackupFolder aging((root / "backups").string(), [&now] { return now += 60; });
  std::vector<std::string> dsx;
  for (int i = 0; i < 3; ++i) dsx.push_back(aging.save(flashBackup("DSX6071/6072", {3})).file);
  const std::string dsi = aging.save(eepromBackup(1)).file;
  EXPECT_EQ(namesIn(root / "backups").size(), 8u);  // four backups, each with its text

  aging.setKeepPerBoard(2);
  const BackupResult result = aging.save(flashBackup("DSX6071/6072", {5}));
  ASSERT_TRUE(result.saved());
  ASSERT_EQ(result.notes.size(), 2u);
  EXPECT_NE(result.notes[0].find(dsx[0]), std::string::npos) << result.notes[0];
  EXPECT_NE(result.notes[1].find(dsx[1]), std::string::npos) << result.notes[1];
  EXPECT_FALSE(fs::exists(dsx[0]));
  EXPECT_FALSE(fs::exists(fs::path(dsx[0]).replace_extension(".txt")));
  EXPECT_TRUE(fs::exists(dsx[2]));
  EXPECT_TRUE(fs::exists(dsi));
  EXPECT_TRUE(fs::exists(result.file));
}

// The list shows each backup's header, oldest first; a damaged file is
// listed as such instead of being hidden.
TEST_F(BackupFolderTest, TheListShowsEveryBackupAndFlagsADamagedOne) {
  std::time_t now = 1000000;
  BackupFolder aging((root / "backups").string(), [&now] { return now += 60; });
  const std::string first = aging.save(flashBackup("DSX6071/6072", {3, 4})).file;
  const std::string second = aging.save(eepromBackup(7)).file;
  std::string damaged = readText(second);
  damaged.pop_back();
  std::ofstream(root / "backups" / "zz-cut.bin", std::ios::binary) << damaged;
  const std::vector<BackupListEntry> list = listBackups((root / "backups").string());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].file, first);
  EXPECT_NE(backupListLine(list[0]).find("DSX6071/6072  AM29LV800BB  DEMO V2.07  flash areas 3 4  "
                                         "32768 bytes"),
            std::string::npos)
      << backupListLine(list[0]);
  EXPECT_NE(backupListLine(list[1]).find("DSI185D  AM29F400BB  -  EEPROM  2048 bytes"),
            std::string::npos)
      << backupListLine(list[1]);
  EXPECT_NE(backupListLine(list[2]).find("zz-cut.bin  NOT USABLE: the backup is damaged"),
            std::string::npos)
      << backupListLine(list[2]);
  EXPECT_THAT(listBackups((root / "none").string()), testing::IsEmpty());
}

// Two programs saving into one folder in the same second never take one
// name: every backup gets a file of its own and keeps its own bytes.
TEST_F(BackupFolderTest, BackupsSavedAtOnceEachGetTheirOwnFile) {
  BackupFolder other{(fs::path(root) / "backups").string(), [] { return std::time_t{1000000}; }};
  constexpr int kEach = 12;
  std::vector<std::string> files[2];
  auto saveMany = [](BackupFolder& keeper, uint8_t fill, std::vector<std::string>& out) {
    for (int i = 0; i < kEach; ++i) out.push_back(keeper.save(eepromBackup(fill)).file);
  };
  std::thread first(saveMany, std::ref(folder), uint8_t{0xA1}, std::ref(files[0]));
  std::thread second(saveMany, std::ref(other), uint8_t{0xB2}, std::ref(files[1]));
  first.join();
  second.join();
  std::set<std::string> names;
  for (int k = 0; k < 2; ++k)
    for (const std::string& file : files[k]) {
      names.insert(file);
      const Outcome<Backup> read = readBackupFile(file);
      ASSERT_TRUE(read) << read.message();
      EXPECT_EQ(read->eeprom, std::vector<uint8_t>(2048, k == 0 ? 0xA1 : 0xB2)) << file;
    }
  EXPECT_EQ(names.size(), 2u * kEach);
  EXPECT_EQ(namesIn(root / "backups").size(), 4u * kEach);  // each with its text
}

TEST(BackupFolderFor, FilesFolderGivenThenUserFolderThenFilesFolder) {
  EXPECT_EQ(backupFolderFor("/given", "/home/u/.local/share/quorix", "/build/bin"),
            "/given/backups");
  EXPECT_EQ(backupFolderFor("", "/home/u/.local/share/quorix", "/build/bin"),
            "/home/u/.local/share/quorix/backups");
  EXPECT_EQ(backupFolderFor("", "", "/build/bin"), "/build/bin/backups");
}

}  // namespace quorix
