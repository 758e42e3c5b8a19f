// SPDX-License-Identifier: GPL-2.0-or-later
// The clipboard's text forms and the selection that is copied and pasted.
#include <gtest/gtest.h>

#include "ClipboardText.h"
#include "FileEditorSession.h"
#include "OutcomeAssertions.h"
#include "ScratchFolder.h"

namespace quorix {

TEST(ClipboardTextTest, BytesAsHexTextAndAsACArray) {
  EXPECT_EQ(hexClipboardText({0x41, 0x0A, 0xFF}), "41 0A FF");
  EXPECT_EQ(hexClipboardText(countingBytes(17)),
            "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n10");
  EXPECT_EQ(cArrayText({0x41, 0x0A}), "const unsigned char data[2] = {\n    0x41, 0x0A,\n};\n");
  const std::string thirteen = cArrayText(countingBytes(13));
  EXPECT_NE(thirteen.find("0x0B,\n    0x0C,\n};"), std::string::npos);
}

// Every text the copy makes is read back to the same bytes, and the usual
// ways of writing bytes by hand are read too; anything else is refused.
TEST(ClipboardTextTest, PastedTextIsReadOnlyWhenItIsBytes) {
  const std::vector<std::uint8_t> bytes = countingBytes(40);
  for (const std::string& copied : {hexClipboardText(bytes), cArrayText(bytes)}) {
    const auto read = parseHexClipboardText(copied);
    ASSERT_TRUE(Succeeded(read)) << copied;
    EXPECT_EQ(*read, bytes);
  }
  const struct {
    const char* text;
    std::vector<std::uint8_t> bytes;
  } accepted[] = {
      {"deadBEEF", {0xDE, 0xAD, 0xBE, 0xEF}},
      {"0x12, 0x34,0x56", {0x12, 0x34, 0x56}},
      {"  01\r\n02\t03 ", {1, 2, 3}},
      {"{ 0xff }", {0xFF}},
  };
  for (const auto& a : accepted) {
    const auto read = parseHexClipboardText(a.text);
    ASSERT_TRUE(Succeeded(read)) << a.text;
    EXPECT_EQ(*read, a.bytes) << a.text;
  }
  for (const char* refused : {"", "  \n", "ABC", "12 3", "hello", "0x", "12-34", "{ 0x12, "})
    EXPECT_TRUE(Refused(parseHexClipboardText(refused))) << refused;
  EXPECT_TRUE(RefusedWith(parseHexClipboardText("41 4G 43"),
                          "The pasted text is not hex bytes (at \"4G\"); nothing was pasted."));
}

namespace {

struct ClipboardTest : ::testing::Test {
  ScratchFolder folder;
  FileEditorSession session{folder.file("quorix.TBF")};
  HexPage& page = session.page();

  void open(const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(Succeeded(session.open(folder.write("image.bin", bytes))));
    page.workspaceOpened();
  }
};

}  // namespace

// A selection dragged over the end of a page and scrolled keeps its bytes,
// typing included, in either direction.
TEST_F(ClipboardTest, TheSelectionIsCopiedAcrossPagesWithWhatWasTyped) {
  open(countingBytes(0x400));
  ASSERT_TRUE(Succeeded(page.jumpTo(0xFE)));
  page.typeCharacter('9');
  page.typeCharacter('9');  // byte FE is now 99, not written back yet
  ASSERT_TRUE(Succeeded(page.jumpTo(0xFE)));
  page.anchorSelection();
  for (int i = 0; i < 4; ++i) page.pressKey(GridKey::Right);  // two bytes on, one nibble each
  page.pressKey(GridKey::PageDown);
  page.pressKey(GridKey::PageUp);
  const Outcome<std::vector<std::uint8_t>> copied = session.copySelection();
  ASSERT_TRUE(Succeeded(copied));
  EXPECT_EQ(*copied, (std::vector<std::uint8_t>{0x99, 0xFF, 0x00}));
  // Drawn where the bytes are now shown (the page moved on by a line).
  const int shown = static_cast<int>(0xFF - page.pagePosition());
  EXPECT_TRUE(page.byteSelected(shown));
  EXPECT_FALSE(page.byteSelected(shown - 2));

  // Backwards, from 0x12 to 0x10; without a selection, the byte at the cursor.
  page.clearSelection();
  ASSERT_TRUE(Succeeded(page.jumpTo(0x12)));
  page.anchorSelection();
  page.pressKey(GridKey::Left);
  page.pressKey(GridKey::Left);
  page.pressKey(GridKey::Left);
  page.pressKey(GridKey::Left);
  EXPECT_EQ(*session.copySelection(), (std::vector<std::uint8_t>{0x10, 0x11, 0x12}));
  page.clearSelection();
  EXPECT_EQ(*session.copySelection(), (std::vector<std::uint8_t>{0x10}));
}

TEST_F(ClipboardTest, TooLargeASelectionIsRefusedNotCopied) {
  open(std::vector<std::uint8_t>(kClipboardLimit + 0x100, 0x11));
  page.anchorSelection();
  ASSERT_TRUE(Succeeded(page.jumpTo(static_cast<std::uint32_t>(kClipboardLimit))));
  EXPECT_TRUE(RefusedWith(session.copySelection(), clipboardLimitText(kClipboardLimit + 1)));
}

// A paste overwrites from the cursor and keeps the length; only a paste at
// the end lengthens the working copy, and each is one undo step.
TEST_F(ClipboardTest, PastingOverwritesAtTheCursorOrAppendsAtTheEnd) {
  open(std::vector<std::uint8_t>(0x20, 0));
  ASSERT_TRUE(Succeeded(page.jumpTo(0x1E)));
  EXPECT_TRUE(Refused(session.paste({1, 2, 3}, FileEditorSession::PastePlace::AtCursor)));
  ASSERT_TRUE(Succeeded(page.jumpTo(0x1D)));
  ASSERT_TRUE(Succeeded(session.paste({1, 2, 3}, FileEditorSession::PastePlace::AtCursor)));
  EXPECT_EQ(page.working(0x1D), 1);
  EXPECT_EQ(page.working(0x1F), 3);
  ASSERT_TRUE(Succeeded(session.paste({4, 5}, FileEditorSession::PastePlace::AtEnd)));
  EXPECT_EQ(session.view().workingSize(), 0x22u);
  EXPECT_EQ(page.working(0x21), 5);
  EXPECT_EQ(session.journal().undoSteps(), 2u);
  ASSERT_TRUE(Succeeded(session.undo()));
  page.refresh();
  EXPECT_EQ(session.view().workingSize(), 0x20u);
}

}  // namespace quorix
