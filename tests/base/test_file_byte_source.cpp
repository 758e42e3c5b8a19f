// SPDX-License-Identifier: GPL-2.0-or-later
// What only a file has: the ways to open it, and the system's refusals
// arriving as values the jobs can report.
#include "FileByteSource.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace quorix {

namespace {

// TearDown removes the pid-named temporary file whatever state the test left it in.
class FileByteSourceTest : public ::testing::Test {
protected:
  void TearDown() override { std::filesystem::remove(path_); }

  void writeFile(const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  const std::string path_ = (std::filesystem::temp_directory_path() /
                             ("file-byte-source-" + std::to_string(::getpid()) + ".bin"))
                                .string();
};

// A missing file fails both opens with ENOENT and leaves the source closed.
TEST_F(FileByteSourceTest, UpdateKeepsTheBytesAndCreateReplacesThem) {
  FileByteSource file;
  EXPECT_EQ(file.openForUpdate(path_).systemError, ENOENT);
  EXPECT_EQ(file.openForReading(path_).systemError, ENOENT);
  EXPECT_FALSE(file.isOpen());

  writeFile({1, 2, 3, 4});
  ASSERT_TRUE(file.openForUpdate(path_));
  EXPECT_EQ(file.size(), 4u);
  // openForUpdate kept the 4 existing bytes, whereas create on the same path truncates to 0. That
  // shows on disk after close.
  ASSERT_TRUE(file.create(path_));
  EXPECT_EQ(file.size(), 0u);
  EXPECT_TRUE(file.close());
  EXPECT_EQ(std::filesystem::file_size(path_), 0u);
}

// A write through a read-only open fails with EBADF as TransferEnd::Failed, and the first byte
// still reads back as 1.
TEST_F(FileByteSourceTest, WritingAFileOpenedForReadingFailsAndChangesNothing) {
  writeFile({1, 2, 3, 4});
  FileByteSource file;
  ASSERT_TRUE(file.openForReading(path_));
  const std::uint8_t byte = 9;
  const Transfer transfer = file.writeAt(0, &byte, 1);
  EXPECT_EQ(transfer.end, TransferEnd::Failed);
  EXPECT_EQ(transfer.systemError, EBADF);
  std::uint8_t first = 0;
  EXPECT_TRUE(file.readAt(0, &first, 1));
  EXPECT_EQ(first, 1);
}

// A directory is refused with EISDIR at open in both modes, not later at the first read.
TEST_F(FileByteSourceTest, ADirectoryIsRefusedAtOpen) {
  FileByteSource file;
  const std::string folder = std::filesystem::temp_directory_path().string();
  EXPECT_EQ(file.openForReading(folder).systemError, EISDIR);
  EXPECT_EQ(file.openForUpdate(folder).systemError, EISDIR);
  EXPECT_FALSE(file.isOpen());
}

// After close, reads and writes fail with EBADF and size() has no value.
TEST_F(FileByteSourceTest, EveryAccessToAClosedSourceFails) {
  writeFile({1, 2, 3, 4});
  FileByteSource file;
  ASSERT_TRUE(file.openForUpdate(path_));
  ASSERT_TRUE(file.close());
  EXPECT_TRUE(file.close());  // a second close has nothing left to report
  std::uint8_t byte = 0;
  EXPECT_EQ(file.readAt(0, &byte, 1).systemError, EBADF);
  EXPECT_EQ(file.writeAt(0, &byte, 1).systemError, EBADF);
  EXPECT_EQ(file.size(), std::nullopt);
}

TEST_F(FileByteSourceTest, AFullDiskIsAFailedWriteWithItsReason) {
  FileByteSource full;
  // Skipped where /dev/full cannot be opened for update.
  if (!full.openForUpdate("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const std::vector<std::uint8_t> bytes(100, 0x5A);
  const Transfer transfer = full.writeAt(0, bytes.data(), bytes.size());
  EXPECT_FALSE(transfer);
  EXPECT_EQ(transfer.systemError, ENOSPC);
  // describe(100) reports how much of the 100 bytes went through before the system's reason.
  EXPECT_NE(transfer.describe(bytes.size()).find("of 100 bytes, then: No space left"),
            std::string::npos)
      << transfer.describe(bytes.size());
}

}  // namespace

}  // namespace quorix
