#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "AreaTable.h"
#include "BackupFolder.h"

namespace quorix {

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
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

// The folder is made on the first backup; the name carries the chip and the
// kind; the flash backup's text names its areas and how to write them back.
TEST_F(BackupFolderTest, FlashBackupHoldsTheImageAndDescribesItsAreas) {
  std::vector<uint8_t> image(0x30000, 0xFF);  // as the guard hands it over
  image[0x20000] = 0x12;
  const std::vector<BackedUpArea> areas = {{2, 0xC000, 0x4000, 0x7FE0C000},
                                           {4, 0x20000, 0x10000, 0x7FE20000}};
  const BackupResult result = folder.saveFlash("DSX6071/6072", areas, image);
  ASSERT_TRUE(result.saved()) << result.failure;
  const fs::path file(result.file);
  EXPECT_EQ(file.parent_path(), root / "backups");
  EXPECT_NE(file.filename().string().find("_DSX6071-6072_flash.bin"), std::string::npos)
      << file.filename();
  EXPECT_EQ(readText(result.file), std::string(image.begin(), image.end()));
  const std::string text = readText(fs::path(file).replace_extension(".txt").string());
  EXPECT_NE(text.find("Area  2: offset 0000C000-0000FFFF, flash 7FE0C000-7FE0FFFF"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Area  4: offset 00020000-0002FFFF"), std::string::npos);
  EXPECT_NE(text.find("--areas " + restoreAreasText(areas, kMaxAreaCount)), std::string::npos);
  EXPECT_EQ(folder.takeLastSaved(), result.file);
  EXPECT_EQ(folder.takeLastSaved(), std::nullopt);
}

// Backups are never replaced: another one in the same second gets its own name.
TEST_F(BackupFolderTest, ANameAlreadyTakenGetsANumber) {
  const std::vector<uint8_t> first(2048, 0x11), second(2048, 0x22);
  const BackupResult a = folder.saveEeprom("AM29LV800BB", first);
  const BackupResult b = folder.saveEeprom("AM29LV800BB", second);
  ASSERT_TRUE(a.saved() && b.saved());
  EXPECT_NE(a.file, b.file);
  EXPECT_NE(b.file.find("_AM29LV800BB_eeprom-2.bin"), std::string::npos) << b.file;
  EXPECT_EQ(readText(a.file), std::string(2048, 0x11));
  EXPECT_EQ(readText(b.file), std::string(2048, 0x22));
  EXPECT_EQ(folder.takeLastSaved(), b.file);
}

TEST_F(BackupFolderTest, AFolderThatCannotBeMadeIsAFailureThatSaysWhy) {
  std::ofstream(root / "backups") << "a file where the folder belongs";
  const BackupResult result = folder.saveEeprom("chip", std::vector<uint8_t>(2048, 0));
  EXPECT_FALSE(result.saved());
  EXPECT_NE(result.failure.find((root / "backups").string()), std::string::npos) << result.failure;
  EXPECT_EQ(folder.takeLastSaved(), std::nullopt);
}

TEST(RestoreAreasText, PutsExactlyTheBackedUpAreasOnPgm) {
  EXPECT_EQ(restoreAreasText({{0, 0, 0x8000, 0}}, 3), "PGM,SKIP,SKIP");
  EXPECT_EQ(restoreAreasText({{1, 0, 0, 0}, {3, 0, 0, 0}}, 5), "SKIP,PGM,SKIP,PGM,SKIP");
}

}  // namespace quorix
