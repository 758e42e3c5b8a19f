// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "EditorTexts.h"
#include "OutcomeAssertions.h"
#include "ScratchFolder.h"
#include "Workspace.h"

namespace quorix {

namespace {

// Each test gets a fresh scratch folder and a workspace whose working copy is quorix.TBF inside
// it. Nothing is open until open succeeds.
struct WorkspaceTest : ::testing::Test {
  ScratchFolder folder;
  Workspace workspace{folder.file("quorix.TBF")};
};

}  // namespace

TEST_F(WorkspaceTest, ScrollRangePutsTheLastPageOnA256ByteBoundary) {
  const struct {
    std::uint64_t size;
    std::uint32_t range;
  } cases[] = {{0x10000, 0xFF0}, {0x10080, 0x1000}, {0x100, 0}, {1, 0}, {0x101, 0x10}};
  // Every row fits this rule: round the size up to 256 bytes, take off one 256-byte page, and
  // divide by 16. For example, 0x10080 rounds to 0x10100, less 0x100 is 0x10000, and divided by 16
  // is 0x1000. Sizes of one page or less give 0.
  for (const auto& c : cases) EXPECT_EQ(scrollRangeFor(c.size), c.range) << std::hex << c.size;

  ASSERT_TRUE(Succeeded(workspace.open(folder.write("a.bin", countingBytes(0x10080)))));
  // An opened workspace reports the same range that scrollRangeFor gives for its file's size.
  EXPECT_EQ(workspace.scrollRange(), 0x1000u);
}

TEST_F(WorkspaceTest, OpeningCopiesTheFileAndWritesTheFirstHistoryLine) {
  const std::string file = folder.write("image.bin", countingBytes(0x10000));
  ASSERT_TRUE(Succeeded(workspace.open(file)));
  EXPECT_TRUE(workspace.isOpen());
  EXPECT_EQ(ScratchFolder::read(workspace.workingCopyName()), countingBytes(0x10000));
  ASSERT_EQ(workspace.history().size(), 1u);
  // A history line holds a running number, then the first offset, last offset and length as eight
  // hex digits each, then the file name. 0x10000 bytes give 00000000, 0000FFFF and 00010000.
  EXPECT_EQ(workspace.history()[0], "   1  00000000  0000FFFF  00010000  " + file);
  EXPECT_EQ(workspace.editedName(), file);
  // A fresh open counts as saved.
  EXPECT_FALSE(workspace.changedSinceSaved());
}

TEST_F(WorkspaceTest, RefusesMissingEmptyAndOversizedFilesWithoutHalfOpening) {
  EXPECT_TRUE(RefusedWith(workspace.open(folder.file("none.bin")),
                          "File (" + folder.file("none.bin") + ") not found."));
  // The empty-file message is matched only in part, since it also carries the path.
  EXPECT_NE(workspace.open(folder.write("empty.bin", {})).message().find("is empty"),
            std::string::npos);
  EXPECT_FALSE(workspace.isOpen());

  // A sparse file one byte past 4 GiB costs no disk space.
  const std::string huge = folder.file("huge.bin");
  { std::ofstream touch(huge); }
  // kLargestFile + 1 is 4294967297, the number the message must quote.
  std::filesystem::resize_file(huge, Workspace::kLargestFile + 1);
  const std::string message = workspace.open(huge).message();
  EXPECT_NE(message.find("4294967297 bytes"), std::string::npos) << message;
  EXPECT_FALSE(workspace.isOpen());
  // After the refusal there is no working copy on disk and the history is still empty, so a
  // refused open leaves nothing behind.
  EXPECT_FALSE(std::filesystem::exists(workspace.workingCopyName()));
  EXPECT_TRUE(workspace.history().empty());
}

TEST_F(WorkspaceTest, AWorkingCopyThatCannotBeCreatedLeavesNoWorkspace) {
  Workspace nowhere{folder.file("missing-folder/quorix.TBF")};
  const std::string file = folder.write("a.bin", countingBytes(0x200));
  EXPECT_TRUE(RefusedWith(
      nowhere.open(file),
      "Temporary file (" + folder.file("missing-folder/quorix.TBF") + ") not created."));
  EXPECT_FALSE(nowhere.isOpen());
  EXPECT_TRUE(nowhere.history().empty());
  // With no workspace, loading a piece is refused with the no-workspace text, not with a file
  // error.
  EXPECT_TRUE(RefusedWith(nowhere.loadPiece(file, {0, 0}), editor_text::kNoWorkspace));
}

TEST_F(WorkspaceTest, ACancelledOpenLeavesNoWorkspace) {
  // The flag is set before open starts, so the open is cancelled however early it looks at the
  // flag.
  std::atomic<bool> cancel{true};
  LongRun run;
  run.cancel = &cancel;
  const std::string file = folder.write("a.bin", countingBytes(0x200));
  EXPECT_TRUE(RefusedWith(workspace.open(file, run), "Opening " + file + " was cancelled."));
  EXPECT_FALSE(workspace.isOpen());
}

TEST_F(WorkspaceTest, RefusesToOpenItsOwnWorkingCopy) {
  ASSERT_TRUE(Succeeded(workspace.open(folder.write("a.bin", countingBytes(0x200)))));
  Workspace second{workspace.workingCopyName()};
  // The second workspace is told to open its own working copy, and this is refused. The first
  // workspace's copy keeps its bytes.
  EXPECT_TRUE(Refused(second.open(workspace.workingCopyName())));
  EXPECT_EQ(ScratchFolder::read(workspace.workingCopyName()), countingBytes(0x200));
}

// Loaded into itself at an overlapping address, the working copy would be
// copied forward over bytes not read yet (the copy goes in 256 KiB blocks):
// it is refused and nothing changes.
TEST_F(WorkspaceTest, RefusesItsOwnWorkingCopyAsAPiece) {
  std::vector<std::uint8_t> image(0x100000);
  // i >> 12 gives each 4 KiB its own byte value, so any copy shifted by a block would show up in
  // the comparison.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i >> 12);
  ASSERT_TRUE(Succeeded(workspace.open(folder.write("a.bin", image))));
  // Loading the working copy at 0x40000 with length 0x80000 overlaps its own source. The refusal
  // adds no history line and no unsaved mark.
  EXPECT_TRUE(Refused(workspace.loadPiece(workspace.workingCopyName(), {0x40000, 0x80000})));
  EXPECT_EQ(ScratchFolder::read(workspace.workingCopyName()), image);
  EXPECT_EQ(workspace.history().size(), 1u);
  EXPECT_FALSE(workspace.changedSinceSaved());
}

TEST_F(WorkspaceTest, PieceLandsAtItsAddressAndIsRecordedInTheHistory) {
  ASSERT_TRUE(Succeeded(
      workspace.open(folder.write("image.bin", std::vector<std::uint8_t>(0x10000, 0xFF)))));
  const std::string piece = folder.write("piece.bin", countingBytes(0x100));
  // Length 0 takes the whole piece: 0x100 bytes placed at 0x8000.
  ASSERT_TRUE(Succeeded(workspace.loadPiece(piece, {0x8000, 0})));
  const auto work = ScratchFolder::read(workspace.workingCopyName());
  EXPECT_EQ(std::vector<std::uint8_t>(work.begin() + 0x8000, work.begin() + 0x8100),
            countingBytes(0x100));
  // The bytes just before and just after the piece keep the image's 0xFF.
  EXPECT_EQ(work[0x7FFF], 0xFF);
  EXPECT_EQ(work[0x8100], 0xFF);
  // The second history line shows 00008000 to 000080FF and length 00000100. Loading a piece marks
  // the workspace changed.
  EXPECT_EQ(workspace.history()[1], "   2  00008000  000080FF  00000100  " + piece);
  EXPECT_TRUE(workspace.changedSinceSaved());
}

TEST_F(WorkspaceTest, PieceAddressesCountFromTheBaseAddress) {
  workspace.setBaseAddress(0x00080000);
  ASSERT_TRUE(Succeeded(
      workspace.open(folder.write("image.bin", std::vector<std::uint8_t>(0x1000, 0xFF)))));
  const std::string piece = folder.write("piece.bin", {1, 2, 3});
  ASSERT_TRUE(Succeeded(workspace.loadPiece(piece, {0x80010, 0})));
  // Address 0x80010 less the base 0x80000 puts the first piece byte at offset 0x10.
  EXPECT_EQ(ScratchFolder::read(workspace.workingCopyName())[0x10], 1);

  // The dialogs' numbers are signed: below the base, or from 80000000 on, they are negative.
  for (const PieceRange negative :
       {PieceRange{0x0007FFF0, 0}, PieceRange{0x00080000, 0x80000000}, PieceRange{0x80080000, 0}})
    EXPECT_TRUE(RefusedWith(workspace.loadPiece(piece, negative), editor_text::kOpenNegative))
        << std::hex << negative.address;
  EXPECT_EQ(workspace.history().size(), 2u);  // the refusals added no line
}

TEST_F(WorkspaceTest, ALengthBeyondThePieceCopiesThePieceAndStops) {
  ASSERT_TRUE(
      Succeeded(workspace.open(folder.write("image.bin", std::vector<std::uint8_t>(0x100, 0xFF)))));
  // The length 0xFFFFFF far exceeds the two-byte piece. Only those two bytes are copied and the
  // copy keeps its 0x100-byte size, but the history records the length as asked.
  ASSERT_TRUE(Succeeded(workspace.loadPiece(folder.write("p.bin", {7, 8}), {0, 0xFFFFFF})));
  const auto work = ScratchFolder::read(workspace.workingCopyName());
  EXPECT_EQ(work.size(), 0x100u);
  EXPECT_EQ(work[0], 7);
  EXPECT_EQ(work[1], 8);
  EXPECT_EQ(work[2], 0xFF);
  EXPECT_NE(workspace.history()[1].find("00FFFFFF"), std::string::npos);
}

TEST_F(WorkspaceTest, SaveIntoALongerFileKeepsItsTailAndClearsTheUnsavedMark) {
  ASSERT_TRUE(Succeeded(workspace.open(folder.write("image.bin", countingBytes(0x100)))));
  workspace.markChanged();
  const std::string longer = folder.write("longer.bin", std::vector<std::uint8_t>(0x180, 0xEE));
  // Range {0, 0} saves the whole copy. The longer target is not cut short, so its bytes from 0x100
  // on stay 0xEE.
  ASSERT_TRUE(Succeeded(workspace.save(longer, {0, 0})));
  const auto saved = ScratchFolder::read(longer);
  ASSERT_EQ(saved.size(), 0x180u);
  EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.begin() + 0x100), countingBytes(0x100));
  EXPECT_EQ(saved[0x100], 0xEE);
  // Saving the whole copy clears the unsaved mark and makes the target the edited file.
  EXPECT_FALSE(workspace.changedSinceSaved());
  EXPECT_EQ(workspace.editedName(), longer);
}

TEST_F(WorkspaceTest, SaveOfAPartCreatesTheTargetAndLeavesTheUnsavedMark) {
  ASSERT_TRUE(Succeeded(workspace.open(folder.write("image.bin", countingBytes(0x100)))));
  workspace.markChanged();
  const std::string part = folder.file("part.bin");
  // Offset 0x10 with length 8 writes the counting bytes 0x10 to 0x17 into a new file. A partial
  // save keeps the unsaved mark.
  ASSERT_TRUE(Succeeded(workspace.save(part, {0x10, 0x8})));
  EXPECT_EQ(ScratchFolder::read(part),
            std::vector<std::uint8_t>({0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}));
  EXPECT_TRUE(workspace.changedSinceSaved());
}

TEST_F(WorkspaceTest, SaveRefusalsWriteNothing) {
  const std::string target = folder.file("out.bin");
  EXPECT_TRUE(RefusedWith(workspace.save(target, {0, 0}), editor_text::kNoWorkspace));
  ASSERT_TRUE(Succeeded(workspace.open(folder.write("image.bin", countingBytes(0x100)))));
  workspace.setBaseAddress(0x100);
  // With base 0x100, offset 0 lies below the base and is refused as negative.
  EXPECT_TRUE(RefusedWith(workspace.save(target, {0, 0}), editor_text::kSaveNegative));
  // From the end of the working copy or past it there is nothing to save.
  for (const std::uint32_t offset : {0x200u, 0x300u}) {
    // Less the base 0x100, these are file offsets 0x100, the end of the 0x100-byte copy, and
    // 0x200, past it. Both are refused with and without a length.
    EXPECT_TRUE(Refused(workspace.save(target, {offset, 0}))) << offset;
    EXPECT_TRUE(Refused(workspace.save(target, {offset, 0x10}))) << offset;
  }
  // None of the refusals created the target.
  EXPECT_FALSE(std::filesystem::exists(target));
  // A folder that does not exist is the system's error, never a success.
  EXPECT_TRUE(Refused(workspace.save(folder.file("no/such/dir.bin"), {0x100, 0})));
}

}  // namespace quorix
