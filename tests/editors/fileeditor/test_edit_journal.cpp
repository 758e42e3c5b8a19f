// SPDX-License-Identifier: GPL-2.0-or-later
// Undo and redo of every kind of change of the working copy, through the
// session the window drives: the working copy must come back byte for
// byte, length included, however deep the steps go.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>

#include "EditorTexts.h"
#include "FileEditorSession.h"
#include "OutcomeAssertions.h"
#include "ScratchFolder.h"

namespace quorix {

namespace {

struct JournalTest : ::testing::Test {
  ScratchFolder folder;
  FileEditorSession session{folder.file("quorix.TBF")};
  HexPage& page = session.page();

  void open(const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(Succeeded(session.open(folder.write("image.bin", bytes))));
    page.workspaceOpened();
  }
  // What the working copy holds once the page's typing is in it.
  std::vector<std::uint8_t> workingCopy() {
    page.writeBack();
    return ScratchFolder::read(session.view().workingCopyName());
  }
  void undo() {
    page.writeBack();
    ASSERT_TRUE(Succeeded(session.undo()));
    page.refresh();
  }
  void redo() {
    page.writeBack();
    ASSERT_TRUE(Succeeded(session.redo()));
    page.refresh();
  }
  void typeAt(std::uint64_t offset, const std::string& keys) {
    ASSERT_TRUE(Succeeded(page.jumpTo(static_cast<std::uint32_t>(offset))));
    for (char key : keys) page.typeCharacter(key);
  }
};

struct Edit {
  const char* name;
  std::function<void(JournalTest&)> apply;
  // Steps of their own that the edit needs first.
  std::function<void(JournalTest&)> prepare = [](JournalTest&) {};
};

}  // namespace

// Each kind of change, undone and redone twice over: the working copy is
// byte for byte what it was before and after, and its length too.
TEST_F(JournalTest, EveryKindOfChangeIsUndoneAndRedoneByteForByte) {
  const std::uint64_t size = 0x30000;  // the steps past 64 KiB go to the journal file
  const Edit edits[] = {
      {"typing a byte", [](JournalTest& t) { t.typeAt(0x123, "A5"); }},
      {"typing a character",
       [](JournalTest& t) {
         t.typeAt(0x200, "");
         t.page.pressKey(GridKey::Tab);
         t.page.typeCharacter('Q');
       }},
      {"backspace restoring a byte",
       [](JournalTest& t) {
         t.page.pressKey(GridKey::Left);
         t.page.typeCharacter('\b');
       },
       [](JournalTest& t) {
         t.typeAt(0x10, "00");
         t.page.writeBack();
       }},
      {"small fill",
       [](JournalTest& t) {
         ASSERT_TRUE(Succeeded(t.session.fill(0x100, 0x100, 0x00, Journaling::Keep)));
       }},
      {"large fill",
       [](JournalTest& t) {
         ASSERT_TRUE(Succeeded(t.session.fill(0x1000, 0x20000, 0x5A, Journaling::Keep)));
       }},
      {"fill lengthening the copy",
       [size](JournalTest& t) {
         ASSERT_TRUE(Succeeded(t.session.fill(size - 0x10, 0x100, 0xEE, Journaling::Keep)));
       }},
      {"reload",
       [](JournalTest& t) {
         ASSERT_TRUE(Succeeded(t.session.reload(0x300, 0x10, Journaling::Keep)));
       },
       [](JournalTest& t) { t.typeAt(0x300, "0000"); }},
      {"piece load inside",
       [](JournalTest& t) {
         const std::string piece =
             t.folder.write("piece.bin", std::vector<std::uint8_t>(0x18000, 0x77));
         ASSERT_TRUE(Succeeded(t.session.loadPiece(piece, {0x8000, 0}, Journaling::Keep)));
       }},
      {"piece load past the end",
       [size](JournalTest& t) {
         const std::string piece = t.folder.write("tail.bin", {1, 2, 3, 4});
         ASSERT_TRUE(Succeeded(t.session.loadPiece(piece, {static_cast<std::uint32_t>(size - 2), 0},
                                                   Journaling::Keep)));
       }},
      {"paste",
       [](JournalTest& t) {
         ASSERT_TRUE(Succeeded(t.session.writeBytes("Paste", 0x40, {0xDE, 0xAD, 0xBE, 0xEF})));
       }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    open(countingBytes(size));
    // Something typed first, so that the step under test is not the only one.
    typeAt(0x2000, "11");
    edit.prepare(*this);
    const std::vector<std::uint8_t> before = workingCopy();
    edit.apply(*this);
    const std::vector<std::uint8_t> after = workingCopy();
    ASSERT_NE(after, before);
    undo();
    EXPECT_EQ(workingCopy(), before);
    redo();
    EXPECT_EQ(workingCopy(), after);
    undo();
    EXPECT_EQ(workingCopy(), before);
    // The typing before it is still there to undo.
    while (session.journal().canUndo()) undo();
    EXPECT_EQ(workingCopy(), countingBytes(size));
  }
}

TEST_F(JournalTest, ManyStepsGoBackToTheOpenedFileAndForwardAgain) {
  open(countingBytes(0x20000));
  for (int i = 0; i < 200; ++i) {
    if (i % 3 == 0)
      typeAt(static_cast<std::uint64_t>(i) * 97, "C3");
    else
      ASSERT_TRUE(Succeeded(session.fill(static_cast<std::uint64_t>(i) * 331,
                                         static_cast<std::uint64_t>(i) * 50 + 1,
                                         static_cast<std::uint8_t>(i), Journaling::Keep)));
  }
  const std::vector<std::uint8_t> last = workingCopy();
  int steps = 0;
  while (session.journal().canUndo()) {
    undo();
    ++steps;
  }
  EXPECT_EQ(steps, 200);
  EXPECT_EQ(workingCopy(), countingBytes(0x20000));
  while (session.journal().canRedo()) redo();
  EXPECT_EQ(workingCopy(), last);
}

// The two digits of a byte are one step; the next byte is a step of its own,
// and so is the same byte typed again after moving away.
TEST_F(JournalTest, TypingIsOneStepPerByte) {
  open(std::vector<std::uint8_t>(0x100, 0xFF));
  typeAt(0, "4142");
  EXPECT_EQ(session.journal().undoSteps(), 2u);
  EXPECT_EQ(session.journal().undoName(), "Typing");
  undo();
  EXPECT_EQ(page.working(0), 0x41);
  EXPECT_EQ(page.working(1), 0xFF);
  typeAt(0, "5");
  page.pressKey(GridKey::Left);
  page.pressKey(GridKey::Right);
  page.typeCharacter('6');
  EXPECT_EQ(page.working(0), 0x56);
  undo();
  EXPECT_EQ(page.working(0), 0x51);
  undo();
  EXPECT_EQ(page.working(0), 0x41);
}

TEST_F(JournalTest, ANewChangeEndsTheRedoSteps) {
  open(std::vector<std::uint8_t>(0x100, 0));
  ASSERT_TRUE(Succeeded(session.fill(0, 0x10, 1, Journaling::Keep)));
  undo();
  EXPECT_TRUE(session.journal().canRedo());
  typeAt(0x80, "77");
  EXPECT_FALSE(session.journal().canRedo());
  EXPECT_TRUE(Refused(session.redo()));
}

// The limit gives up the oldest steps; a change run without the journal
// (too large for it) ends all of them, since they no longer fit the bytes.
TEST_F(JournalTest, TheLimitGivesUpTheOldestStepsAndASkippedChangeAllOfThem) {
  open(std::vector<std::uint8_t>(0x10000, 0));
  ASSERT_TRUE(
      Succeeded(session.setJournalSettings({0x1000 + 3 * EditJournal::kStepOverhead, false})));
  EXPECT_TRUE(session.journal().fits(0x1000));
  EXPECT_FALSE(session.journal().fits(0x1001 + 3 * EditJournal::kStepOverhead));
  for (std::uint8_t value = 1; value <= 3; ++value)
    ASSERT_TRUE(Succeeded(session.fill(value * 0x1000u, 0x800, value, Journaling::Keep)));
  EXPECT_EQ(session.journal().undoSteps(), 2u);  // the first fill's step was given up
  EXPECT_LE(session.journal().heldBytes(), session.journal().settings().limit);
  undo();
  undo();
  EXPECT_FALSE(session.journal().canUndo());
  EXPECT_EQ(workingCopy()[0x1000], 1);

  ASSERT_TRUE(Succeeded(session.fill(0, 0x10, 9, Journaling::Keep)));
  ASSERT_TRUE(Succeeded(session.fill(0, 0x8000, 8, Journaling::Skip)));
  EXPECT_FALSE(session.journal().canUndo());
  EXPECT_FALSE(session.journal().canRedo());
  EXPECT_EQ(session.journal().heldBytes(), 0u);
}

TEST_F(JournalTest, SavingEmptiesTheJournalOnlyWhenAskedTo) {
  open(std::vector<std::uint8_t>(0x100, 0));
  typeAt(0, "12");
  page.writeBack();
  ASSERT_TRUE(Succeeded(session.save(folder.file("kept.bin"), {0, 0})));
  EXPECT_TRUE(session.journal().canUndo());
  ASSERT_TRUE(Succeeded(session.setJournalSettings({1u << 20, true})));
  ASSERT_TRUE(Succeeded(session.save(folder.file("cleared.bin"), {0, 0})));
  EXPECT_FALSE(session.journal().canUndo());
}

// A paste or a typed value keeps the working copy's length unless asked to
// lengthen it.
TEST_F(JournalTest, WrittenBytesStayInsideTheWorkingCopyUnlessAllowedToLengthenIt) {
  open(std::vector<std::uint8_t>(0x10, 0));
  EXPECT_TRUE(Refused(session.writeBytes("Paste", 0xE, {1, 2, 3})));
  EXPECT_EQ(workingCopy(), std::vector<std::uint8_t>(0x10, 0));
  EXPECT_FALSE(session.journal().canUndo());
  ASSERT_TRUE(Succeeded(session.writeBytes("Paste", 0x10, {1, 2, 3}, true)));
  EXPECT_EQ(workingCopy().size(), 0x13u);
  undo();
  EXPECT_EQ(workingCopy(), std::vector<std::uint8_t>(0x10, 0));
}

// When the old bytes cannot be kept the change does not happen at all.
TEST_F(JournalTest, AChangeWhoseOldBytesCannotBeKeptIsNotMade) {
  ScratchFolder other;
  std::filesystem::create_directory(other.file("gone"));
  FileEditorSession lost(other.file("gone/quorix.TBF"));
  ASSERT_TRUE(
      Succeeded(lost.open(other.write("image.bin", std::vector<std::uint8_t>(0x40000, 1)))));
  std::filesystem::remove(other.file("gone/quorix.TBF"));
  std::filesystem::remove(other.file("gone"));  // the journal file has nowhere to go
  EXPECT_TRUE(Refused(lost.fill(0, 0x20000, 0, Journaling::Keep)));
  // The working copy's file is gone from the folder: only the page, reading
  // through the open file, still shows its bytes.
  lost.page().refresh();
  std::vector<std::uint8_t> first(4);
  for (int k = 0; k < 4; ++k) first[static_cast<std::size_t>(k)] = lost.page().working(k);
  EXPECT_EQ(first, std::vector<std::uint8_t>(4, 1));
  EXPECT_FALSE(lost.journal().canUndo());
}

// A fill cancelled halfway is undone over the part it wrote.
TEST_F(JournalTest, ACancelledFillIsUndoneOverWhatItWrote) {
  open(countingBytes(0x100000));
  std::atomic<bool> cancel{false};
  LongRun run;
  run.cancel = &cancel;
  // The old bytes are kept first (to their end); the fill then stops early.
  bool kept = false;
  run.progress = [&](std::uint64_t done, std::uint64_t total) {
    if (!kept)
      kept = done == total;
    else if (done >= kStreamBlock)
      cancel = true;
  };
  const Outcome<StreamResult> filled = session.fill(0, 0x100000, 0xAB, Journaling::Keep, run);
  ASSERT_TRUE(Succeeded(filled));
  EXPECT_TRUE(filled->cancelled);
  ASSERT_GT(filled->count, 0u);
  ASSERT_LT(filled->count, 0x100000u);
  undo();
  EXPECT_EQ(workingCopy(), countingBytes(0x100000));
}

// While the worker runs, whatever the window's thread asks of the session
// or its page is refused or answered from what was there when the worker
// started; the typing on the page went to the working copy before it.
TEST_F(JournalTest, OnlyTheWorkerReachesTheWorkingCopyWhileItRuns) {
  open(std::vector<std::uint8_t>(0x100, 0));
  ASSERT_TRUE(Succeeded(session.openCompared(folder.write("other.bin", {1, 2, 3}))));
  typeAt(0x10, "AB");  // on the page only, so far
  std::promise<void> changed, refusalsSeen, workEnded;
  std::future<void> goOn = refusalsSeen.get_future();
  std::vector<std::uint8_t> seenByWorker;
  Outcome<StreamResult> inside = Failure{"not run"};
  ASSERT_TRUE(session.startWork(
      [&](const LongRun& run) {
        seenByWorker = ScratchFolder::read(session.view().workingCopyName());
        inside = session.fill(0, 4, 7, Journaling::Keep, run);
        (void)session.setBaseAddress(0x1000);
        changed.set_value();
        goOn.wait();
      },
      [&] { workEnded.set_value(); }));
  changed.get_future().wait();
  EXPECT_TRUE(session.busy());
  EXPECT_FALSE(session.startWork([](const LongRun&) {}, {}));

  EXPECT_TRUE(Refused(session.writeBytes("Paste", 0, {1})));
  EXPECT_TRUE(Refused(session.paste({1}, FileEditorSession::PastePlace::AtEnd)));
  EXPECT_TRUE(Refused(session.fill(0, 4, 9, Journaling::Keep)));
  EXPECT_TRUE(Refused(session.copySelection()));
  EXPECT_TRUE(Refused(session.undo()));
  EXPECT_TRUE(Refused(session.findAll({7}, [](std::uint64_t, std::string_view) {})));
  EXPECT_TRUE(Refused(session.firstByteOtherThan(0, 7)));
  EXPECT_TRUE(Refused(session.integrityCheck(0, 0x100, {})));
  EXPECT_TRUE(Refused(session.nextDifference(0)));
  EXPECT_TRUE(Refused(session.countDifferences()));
  EXPECT_TRUE(Refused(session.closeCompared()));
  EXPECT_TRUE(Refused(session.setSourceName("other.bin")));
  EXPECT_TRUE(Refused(session.clearHistory()));
  EXPECT_TRUE(Refused(session.undoState()));
  EXPECT_TRUE(Refused(session.dropUndoSteps()));
  EXPECT_TRUE(Refused(session.setJournalSettings({1u << 20, true})));
  // The workspace's facts and the page stay as the worker found them.
  EXPECT_EQ(session.view().baseAddress(), 0u);
  EXPECT_EQ(page.rowAddress(2), 0x10u);
  page.refresh();
  EXPECT_EQ(page.working(0), 0);
  EXPECT_FALSE(page.typeCharacter('5'));
  EXPECT_EQ(page.status(), editor_text::kBusy);
  EXPECT_TRUE(Refused(page.jumpTo(0)));
  EXPECT_TRUE(page.bytesAtCursor(4).empty());

  refusalsSeen.set_value();
  workEnded.get_future().wait();
  session.finishWork();
  EXPECT_FALSE(session.busy());
  ASSERT_TRUE(Succeeded(inside));
  EXPECT_EQ(seenByWorker[0x10], 0xAB);
  EXPECT_EQ(session.view().baseAddress(), 0x1000u);
  page.refresh();
  EXPECT_EQ(page.working(0), 7);
  EXPECT_EQ(page.rowAddress(2), 0x1010u);
  std::vector<std::uint8_t> before(0x100, 0);
  before[0x10] = 0xAB;
  undo();
  EXPECT_EQ(workingCopy(), before);
}

}  // namespace quorix
