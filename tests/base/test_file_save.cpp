// SPDX-License-Identifier: GPL-2.0-or-later
// Saving never destroys what stood at the path: files are replaced whole or
// not at all, links stay links, devices and FIFOs stay what they are.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FileSave.h"

namespace quorix {

namespace {

namespace fs = std::filesystem;

class FileSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("quorix_save_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::size_t entries() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
  }

  const std::vector<std::uint8_t> bytes{'n', 'e', 'w'};
  fs::path dir;
};

// Judged by the mode bits alone, so that root (who passes every access()
// check) does not replace a file its owner made read-only either.
TEST_F(FileSaveTest, FileWithoutAnyWriteBitIsRefusedAndKeptAsItWas) {
  struct Case {
    fs::perms mode;
    bool saved;
  };
  const fs::perms r = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  for (const Case& c : {Case{r, false}, Case{fs::perms::owner_read, false},
                        Case{r | fs::perms::group_write, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const fs::path target = dir / "backup.bin";
    fs::remove(target);
    std::ofstream(target) << "old";
    fs::permissions(target, c.mode);
    fs::remove(dir / "link");
    fs::create_symlink(target, dir / "link");
    for (const fs::path& path : {target, dir / "link"}) {
      const IoStatus status = saveFile(path.string(), bytes);
      EXPECT_EQ(status.ok(), c.saved);
      if (!c.saved) {
        EXPECT_EQ(status.message(), "Permission denied");
      }
      EXPECT_EQ(content(target), c.saved ? "new" : "old");
    }
  }
}

TEST_F(FileSaveTest, RegularFileIsReplacedWholeAndKeepsItsMode) {
  const fs::path target = dir / "image.bin";
  std::ofstream(target) << "a much longer old content";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_TRUE(saveFile(target.string(), bytes)) << "regular";
  EXPECT_EQ(content(target), "new");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(saveFile((dir / "fresh.bin").string(), bytes)) << "absent";
  EXPECT_EQ(content(dir / "fresh.bin"), "new");
  EXPECT_EQ(entries(), 2u);  // no temporary file left behind
}

TEST_F(FileSaveTest, FailuresSayWhyAndLeaveNothingBehind) {
  fs::create_directories(dir / "folder");
  const IoStatus folder = saveFile((dir / "folder").string(), bytes);
  EXPECT_EQ(folder.systemError, EISDIR);
  EXPECT_EQ(saveFile((dir / "missing" / "x.bin").string(), bytes).systemError, ENOENT);
  EXPECT_FALSE(saveFile("", bytes));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileSaveTest, SymbolicLinkIsFollowedAndStaysALink) {
  fs::create_directories(dir / "real");
  std::ofstream(dir / "real" / "target.bin") << "old";
  fs::create_symlink("real/target.bin", dir / "link.bin");
  fs::create_symlink("real/not-yet.bin", dir / "dangling.bin");

  ASSERT_TRUE(saveFile((dir / "link.bin").string(), bytes));
  ASSERT_TRUE(saveFile((dir / "dangling.bin").string(), bytes));
  EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.bin"));
  EXPECT_EQ(content(dir / "real" / "target.bin"), "new");
  EXPECT_EQ(content(dir / "real" / "not-yet.bin"), "new");
}

// Nobody reads the FIFO: the save is refused at once instead of hanging, and
// the FIFO stays a FIFO.
TEST_F(FileSaveTest, FifoWithoutAReaderIsRefusedAndStaysAFifo) {
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(saveFile(fifo.string(), bytes));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A device that takes no bytes (the kernel's "full" device, made here): the
// write is reported as the failure it is, and the node is still a device.
TEST_F(FileSaveTest, DeviceIsWrittenInPlaceAndAFailedWriteReported) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const fs::path full = dir / "full";
  ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
  EXPECT_EQ(saveFile(full.string(), bytes).systemError, ENOSPC);
  EXPECT_TRUE(fs::is_character_file(full));
  const fs::path null = dir / "null";
  ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
  EXPECT_TRUE(saveFile(null.string(), bytes));
  EXPECT_TRUE(fs::is_character_file(null));
}

}  // namespace

}  // namespace quorix
