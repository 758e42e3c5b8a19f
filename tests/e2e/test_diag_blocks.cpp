// SPDX-License-Identifier: GPL-2.0-or-later
// RBB and WBB: receiver memory to a file and back, against the simulator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ByteOrder.h"
#include "HexText.h"
#include "SimGuardFixture.h"

namespace quorix {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;

namespace {

// On-chip RAM starts here; the refusal cases below put its last byte at 0x8000FFFF, so a block at
// kRam + 0xFFFC may hold at most 4 bytes.
constexpr uint32_t kRam = 0x80000000;
// Flash runs from here to 0x7FFFFFFF, which is 0x200000 bytes and ends right below kRam; the last
// test reads exactly that much.
constexpr uint32_t kFlash = 0x7FE00000;

class BlockE2E : public SimGuardFixture {
protected:
  // The RBB job takes its target file from the guard, so the name has to be set before the command
  // runs; this returns the console lines of that one command.
  std::vector<std::string> readBlock(uint32_t address, uint32_t count, const std::string& file) {
    guard->setFirstFileName(file);
    return run(makeCommand("RBB", 0, address, count));
  }
  // WBB reads its source from the second file name, so a read and a write can name different files
  // without clearing each other.
  std::vector<std::string> writeBlock(uint32_t address, uint32_t count, const std::string& file) {
    guard->setSecondFileName(file);
    return run(makeCommand("WBB", 0, address, count));
  }
  // Reads the simulator's RAM directly, not through the guard, so the check does not add accesses
  // to the link; value starts at 0 for the read to fill.
  uint32_t ramWord(uint32_t address) {
    uint32_t value = 0;
    sim->ram().read(address, value);
    return value;
  }
  // rfind from position 0 matches only at the start, so this counts lines that begin with the
  // progress prefix.
  static size_t workingLines(const std::vector<std::string>& lines) {
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("Working @ ", 0) == 0; });
  }
};

TEST_F(BlockE2E, SmallReadWritesTheBytesWithoutProgressLines) {
  start("");
  const auto lines = readBlock(kFlash, 64, path("b.bin"));

  EXPECT_THAT(lines, Contains("7FE00000 FFFFFFFF - " + path("b.bin") + " (64 bytes)"));
  EXPECT_EQ(workingLines(lines), 0u);
  EXPECT_EQ(lines.back(), "Reading binary block succeeded.");
  const auto image = sim->flash().image();
  // The file has to hold exactly the first 64 bytes of the flash image, with nothing more and
  // nothing less.
  EXPECT_EQ(readFile(path("b.bin")), Bytes(image.begin(), image.begin() + 64));

  // The row of area 0 shows the job and is cleared at the end.
  const auto rows = notificationsWithCode(Notification::AreaStatusLine);
  // Area 0 gets two status rows: one is set when the job starts and one clears it when the job
  // ends.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].getText(), "Read Binary Block");
  EXPECT_EQ(rows[0].value, 38u);
  EXPECT_EQ(rows[0].param, 0xF0E0C0);
  EXPECT_EQ(rows[0].address, 0u);
  EXPECT_EQ(rows[1].getText(), "");
  EXPECT_EQ(rows[1].value, 0u);
  EXPECT_EQ(rows[1].param, 0xE0E0E0);
  EXPECT_EQ(rows[1].address, 0u);
  // Area 0 is reset before its progress is shown and reset again afterwards.
  EXPECT_THAT(host.areaEvents(),
              ElementsAre(Pair(0, AreaEvent::AreaReset), Pair(0, AreaEvent::AreaProgress),
                          Pair(0, AreaEvent::AreaReset)));
  const auto finished = notificationsWithCode(Notification::JobFinished);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].value, StatusStyle::Success);
}

TEST_F(BlockE2E, WrittenBlockReadsBackUnchanged) {
  start("");
  // A fixed seed makes the 4096 bytes the same on every run.
  const auto bytes = randomBytes(4096, 9);
  writeFile(path("in.bin"), bytes);

  const auto written = writeBlock(kRam + 0x100, 4096, path("in.bin"));
  EXPECT_EQ(written.back(), "Writing binary block succeeded.");
  // 1024 words, a line every 33 words.
  EXPECT_EQ(workingLines(written), 31u);
  // Words are little-endian, so file byte 0 is the lowest byte of the first RAM word.
  EXPECT_EQ(ramWord(kRam + 0x100), readLittleEndian32(bytes.data()));

  const auto read = readBlock(kRam + 0x100, 4096, path("out.bin"));
  EXPECT_EQ(read.back(), "Reading binary block succeeded.");
  EXPECT_EQ(readFile(path("out.bin")), bytes);
}

// The short file holds 60 of the 64 bytes asked for, the second file does not exist, and the read
// target's folder is missing.
TEST_F(BlockE2E, FilesThatDoNotFitFailTheJobBeforeAnyWordIsWritten) {
  start("");
  writeFile(path("short.bin"), randomBytes(60, 1));
  const auto shortWrite = writeBlock(kRam, 64, path("short.bin"));
  const auto missingWrite = writeBlock(kRam, 64, path("absent.bin"));
  const auto unwritableRead = readBlock(kRam, 64, path("no-folder/out.bin"));

  EXPECT_EQ(shortWrite.back(), "Writing binary block failed.");
  EXPECT_EQ(missingWrite.back(), "Writing binary block failed.");
  EXPECT_EQ(unwritableRead.back(), "Reading binary block failed.");
  // All 16 words stay zero, which proves that no failed write stored a partial block.
  for (uint32_t a = kRam; a < kRam + 64; a += 4) EXPECT_EQ(ramWord(a), 0u);
  const auto finished = notificationsWithCode(Notification::JobFinished);
  ASSERT_EQ(finished.size(), 1u);  // the last job's only
  EXPECT_EQ(finished[0].value, StatusStyle::Failure);
  // The last status row carries the cleared row's param, the same one the first test sees at the
  // end of its job.
  EXPECT_EQ(notificationsWithCode(Notification::AreaStatusLine).back().param, 0xE0E0E0);
}

// A stopped block leaves the file it would have replaced as it was.
TEST_F(BlockE2E, BreakStopsTheBlockWithoutSuccess) {
  start("");
  // The old file is 0x4000 random bytes, the same size as the block. The break comes after 20000
  // port accesses, before the read can finish.
  const Bytes earlier = randomBytes(0x4000, 3);
  writeFile(path("cut.bin"), earlier);
  breakAfterAccesses(20000);
  const auto lines = readBlock(kFlash, 0x4000, path("cut.bin"));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("succeeded"))));
  EXPECT_THAT(lines, Contains("BLOCK NOT SAVED - " + path("cut.bin") + " IS LEFT AS IT WAS"));
  EXPECT_EQ(abortReport(lines), "Operation aborted.");
  EXPECT_EQ(readFile(path("cut.bin")), earlier);
}

// The length is bounded by the memory behind the address: a block that would
// run past it (or wrap the bus) is refused before any word is read.
TEST_F(BlockE2E, BlockPastTheMemoryBehindItsAddressIsRefused) {
  // The end of each block is checked against its region. At kFlash + 0x1FFFF0 only 0x10 bytes are
  // left, so 0x20 is too many. 0xFFFFFFF0 + 0x20 wraps past 32 bits. 0x200004 is 4 bytes more than
  // the 0x200000 of flash.
  start("");
  const struct {
    uint32_t address, count;
    const char* why;
  } cases[] = {
      {kFlash, 0xFFFFFFFC, "run past the end of the flash at 7FFFFFFF"},
      {kFlash + 0x1FFFF0, 0x20, "(at most 16 bytes from"},
      {kRam + 0xFFFC, 8, "run past the end of the on-chip RAM at 8000FFFF"},
      {0xFFFFFFF0, 0x20, "run past the end of the bus"},
      {0x10000000, 0x200004, "more than the largest memory of the receivers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // If the bus read count does not change, the refusal came before any word was read.
    const uint64_t readsBefore = sim->bus().readCount();
    const auto lines = readBlock(c.address, c.count, path("big.bin"));
    EXPECT_THAT(lines, Contains(HasSubstr(c.why)));
    EXPECT_EQ(lines.back(), "Reading binary block failed.");
    EXPECT_EQ(sim->bus().readCount(), readsBefore);
    EXPECT_FALSE(std::filesystem::exists(path("big.bin")));
  }
  // A block that exactly fills flash is at the boundary and is accepted.
  const auto whole = readBlock(kFlash, 0x200000, path("whole.bin"));
  EXPECT_EQ(whole.back(), "Reading binary block succeeded.");
  EXPECT_EQ(readFile(path("whole.bin")), flash());
}

}  // namespace

}  // namespace quorix
