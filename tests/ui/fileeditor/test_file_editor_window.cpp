// SPDX-License-Identifier: GPL-2.0-or-later
// The File Editor on the user's path: opened by the main window (notification
// 12 after EEVIEW on the simulator, "Hex Editor"), typed on, searched, saved,
// and closed with and without unsaved changes.
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "ComparePanel.h"
#include "EditorTexts.h"
#include "FileEditorWindow.h"
#include "GuiTestSupport.h"
#include "HexGrid.h"
#include "ResultsModel.h"
#include "ScratchFolder.h"
#include "ValueInspector.h"
#include "ValueInspectorPanel.h"

namespace quorix {

namespace {

QByteArray readAll(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
}

bool waitIdle(FileEditorWindow* editor) {
  return QTest::qWaitFor([editor] { return !editor->busy(); }, kEventWaitLimitMs);
}

}  // namespace

// Remembers what the Open dialog was asked with and answers with a piece.
struct PiecePrompts : ScriptedPrompts {
  FilePieceAnswer openFilePiece(const FilePieceQuestion& question) override {
    asked = question;
    return {answerFile, answerOffset, QStringLiteral("0"), question.baseAddress, 0, {}};
  }
  FilePieceQuestion asked;
  QString answerFile, answerOffset;
};

// A File Editor of its own, outside the main window, with a folder for its
// files and the working copies a test writes there.
struct LoneEditor {
  explicit LoneEditor(ScriptedPrompts& prompts)
      : editor({folder.file(QStringLiteral("quorix.TBF")), &prompts}) {
    editor.show();
  }
  // Writes `bytes` to `name` and opens it as the working copy; false when
  // the worker never ended.
  bool open(const QString& name, const QByteArray& bytes) {
    if (!folder.writeFile(name, bytes)) return false;
    editor.openWorkspaceFile(folder.file(name));
    return waitIdle(&editor);
  }

  ScratchFolder folder;  // first in, last out: the editor's files live there
  FileEditorWindow editor;
};

// The regions a widget was asked to paint.
struct PaintRecorder : QObject {
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) regions.append(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
  QList<QRegion> regions;
};

class FileEditorWindowTest : public QObject {
  Q_OBJECT
private slots:
  void notificationTwelveOpensTheViewedEepromAndTypingIsSaved() {
    WindowUnderTest w;
    const QString image = w.file(QStringLiteral("eeprom.bin"));
    w.window->session().guard().setEepromSaveFile(image.toStdString());
    w.window->sendCommand(QStringLiteral("EEVIEW"));
    QVERIFY(w.waitFor([&] { return w.window->fileEditor() != nullptr; }));
    FileEditorWindow* editor = w.window->fileEditor();
    QVERIFY(waitIdle(editor));
    QVERIFY(editor->workspace().isOpen());
    QCOMPARE(editor->windowTitle(),
             QStringLiteral("File Editor - [") + image + QStringLiteral("]"));
    QVERIFY(QFile::exists(w.file(QStringLiteral("quorix.TBF"))));
    const QByteArray original = readAll(image);
    QVERIFY(original.size() > 2);
    QCOMPARE(editor->form().historyList->count(), 1);
    QCOMPARE(editor->form().historyList->sizeHintForRow(0), FileEditorForm::kHistoryRowHeight);
    // Centred (the frame is only known once shown: a few pixels of slack).
    const QPoint off =
        editor->frameGeometry().center() - editor->screen()->availableGeometry().center();
    QVERIFY2(off.manhattanLength() <= 8, qPrintable(QString::number(off.manhattanLength())));

    // Typing 4 and 1 over the first byte: 41, shown blue, cursor on the next byte.
    editor->form().grid->setFocus();
    QTest::keyClicks(editor->form().grid, QStringLiteral("41"));
    QCOMPARE(editor->page().working(0), std::uint8_t{0x41});
    QCOMPARE(editor->page().cursor().column(), 3);
    const QRect low = editor->form().grid->cellRect(2, 1);
    QCOMPARE(editor->form().grid->grab().toImage().pixelColor(low.left() + 10, low.center().y()),
             QColor(0, 0, 255));
    const QRect cursor = editor->form().grid->cellRect(3, 1);
    QCOMPARE(
        editor->form().grid->grab().toImage().pixelColor(cursor.right() - 1, cursor.center().y()),
        QColor(0, 0, 0x80));

    const QString saved = w.file(QStringLiteral("saved.bin"));
    w.prompts.files.push_back(saved);
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QTest::keyClick(editor->form().grid, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(waitIdle(editor));
    QByteArray expected = original;
    expected[0] = 0x41;
    QCOMPARE(readAll(saved), expected);
    QVERIFY(!editor->workspace().changedSinceSaved());
    QVERIFY(editor->form().saveButton->isEnabled());

    // Saved: closing asks nothing.
    const auto asked = w.prompts.shown.size();
    QVERIFY(editor->close());
    QCOMPARE(w.prompts.shown.size(), asked);
  }

  void unsavedChangesAreAskedAboutBeforeTheEditorGoes() {
    WindowUnderTest w;
    const QString file = w.file(QStringLiteral("image.bin"));
    writeFile(file, QByteArray(0x400, '\xFF'));
    FileEditorWindow* editor = w.window->openFileEditor(file);
    QVERIFY(editor != nullptr && waitIdle(editor));
    QVERIFY(editor != nullptr);
    QTest::keyClicks(editor->form().grid, QStringLiteral("00"));

    // No keeps the editor and its change; notification 12 then opens nothing.
    w.prompts.answers = {false, false};
    QVERIFY(w.window->openFileEditor(file) == nullptr);
    QCOMPARE(w.window->fileEditor(), editor);
    QVERIFY(!editor->close());
    QCOMPARE(w.prompts.last()->text, QString::fromLatin1(editor_text::kUnsavedChanges));
    QCOMPARE(editor->page().working(0), std::uint8_t{0x00});

    // Yes lets it go: a fresh editor on the file, which never saw the change.
    w.prompts.answers = {true};
    const QPointer<FileEditorWindow> old(editor);
    FileEditorWindow* fresh = w.window->openFileEditor(file);
    QVERIFY(fresh != nullptr && waitIdle(fresh));
    QVERIFY(old.isNull());  // the old editor is gone (its memory may hold the new one)
    QCOMPARE(fresh->page().working(0), std::uint8_t{0xFF});
    QCOMPARE(readAll(file).at(0), '\xFF');
  }

  void hexSearchListsOverlappingMatchesAndJumps() {
    WindowUnderTest w;
    const QString file = w.file(QStringLiteral("search.bin"));
    QByteArray bytes(0x3000, '\0');
    bytes[0x2100] = 'A', bytes[0x2101] = 'A', bytes[0x2102] = 'A';
    writeFile(file, bytes);
    FileEditorWindow* editor = w.window->openFileEditor(file);
    QVERIFY(editor != nullptr && waitIdle(editor));
    editor->setPatternMode(PatternMode::Hexadecimal);
    QCOMPARE(editor->form().searchModeLabel->text(), QStringLiteral("Hexadecimal search pattern:"));
    // Ctrl+F puts the typing into the pattern box; the box itself has the
    // focus and gets the Enter.
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QTest::keyClick(editor->form().grid, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(editor->form().patternBox->hasFocus());
    QTest::keyClicks(editor->form().patternBox, QStringLiteral("41 41"));
    QTest::keyClick(editor->form().patternBox, Qt::Key_Return);
    QVERIFY(waitIdle(editor));
    QCOMPARE(editor->results()->rowCount(), 3);
    QCOMPARE(editor->form().resultsView->sizeHintForRow(0), FileEditorForm::kResultRowHeight);
    QCOMPARE(QString::fromStdString(editor->results()->line(2).text),
             QStringLiteral("COMPLETED OK - Found 2 matches."));
    QVERIFY(QString::fromStdString(editor->results()->line(1).text)
                .startsWith(QStringLiteral(" 00002101   00002101   ")));
    // The first result was jumped to.
    QCOMPARE(editor->page().cursorFileOffset(), std::uint64_t{0x2100});
    QVERIFY(editor->form().nextButton->isEnabled());
    QVERIFY(!editor->form().previousButton->isEnabled());
    QTest::keyClick(editor->form().grid, Qt::Key_F3);
    QCOMPARE(editor->page().cursorFileOffset(), std::uint64_t{0x2101});
    QVERIFY(!editor->form().nextButton->isEnabled());
    QCOMPARE(editor->form().patternBox->count(), 1);

    // The status line cannot be jumped to.
    editor->form().resultsView->selectionModel()->setCurrentIndex(
        editor->results()->index(2), QItemSelectionModel::ClearAndSelect);
    editor->jumpToResult();
    QCOMPARE(w.prompts.last()->text, QString::fromLatin1(editor_text::kStatusLineJump));

    // Binary mode is not there yet, and says so.
    editor->setPatternMode(PatternMode::Binary);
    editor->searchClicked();
    QCOMPARE(w.prompts.last()->text, QString::fromLatin1(editor_text::kNotImplemented));
  }

  void fillThenIntegrityCheckByTheLabel() {
    WindowUnderTest w;
    const QString file = w.file(QStringLiteral("fill.bin"));
    writeFile(file, QByteArray(5000, '\x33'));
    FileEditorWindow* editor = w.window->openFileEditor(file);
    QVERIFY(editor != nullptr && waitIdle(editor));
    editor->showFillPanel();
    QVERIFY(editor->form().fillPanel->isVisible());
    editor->form().fillStart->setText(QStringLiteral("00001194"));
    editor->form().fillEnd->setText(QStringLiteral("00001194"));
    editor->form().fillValue->setText(QStringLiteral("00"));
    QTest::keyClick(editor->form().fillValue, Qt::Key_Return);  // Enter is OK
    QVERIFY(waitIdle(editor));
    QVERIFY(!editor->form().fillPanel->isVisible());
    editor->form().fillStart->setText(QStringLiteral("00000000"));
    editor->form().fillEnd->setText(QStringLiteral("00001388"));
    QTest::mouseClick(editor->form().patternModeLabel, Qt::LeftButton);
    QVERIFY(waitIdle(editor));
    QCOMPARE(editor->results()->rowCount(), 1);
    QCOMPARE(QString::fromStdString(editor->results()->line(0).text),
             QStringLiteral(" 00001194   00001194   "));
    QCOMPARE(w.prompts.last()->text, QStringLiteral("Integrity Check Done"));
    QVERIFY(editor->workspace().changedSinceSaved());
  }

  void openProposesTheCursorAddressAndLoadsThePieceThere() {
    PiecePrompts prompts;
    LoneEditor lone(prompts);
    FileEditorWindow& editor = lone.editor;
    const QString piece = lone.folder.file(QStringLiteral("piece.bin"));
    QVERIFY(lone.folder.writeFile(QStringLiteral("piece.bin"), QByteArray("\x01\x02\x03", 3)));
    editor.form().baseEdit->setText(QStringLiteral("00080000"));
    editor.applyBaseClicked();
    QVERIFY(lone.open(QStringLiteral("image.bin"), QByteArray(0x1000, '\xFF')));
    QVERIFY(editor.page().cursor().selectCell(1, 2));  // file offset 0x10

    prompts.answerFile = piece;
    prompts.answerOffset = QStringLiteral("00080010");
    editor.openClicked();
    QVERIFY(waitIdle(&editor));
    QCOMPARE(prompts.asked.offset, QStringLiteral("00080010"));
    QCOMPARE(prompts.asked.baseAddress, QStringLiteral("00080000"));
    QCOMPARE(prompts.asked.preferences.size(), 7);
    QCOMPARE(editor.page().working(0x10), std::uint8_t{0x01});
    QCOMPARE(editor.page().working(0x12), std::uint8_t{0x03});
    QCOMPARE(editor.form().historyList->count(), 2);
    QVERIFY(editor.form().historyList->item(1)->text().startsWith(
        QStringLiteral("   2  00080010  00080012  00000003  ")));

    // An address below the base is refused and loads nothing.
    prompts.answerOffset = QStringLiteral("0007FFF0");
    editor.openClicked();
    QVERIFY(waitIdle(&editor));
    QCOMPARE(prompts.last()->text, QString::fromLatin1(editor_text::kOpenNegative));
    QCOMPARE(editor.form().historyList->count(), 2);
    // A field that is no number is refused as it is read, with its own message.
    prompts.answerOffset = QStringLiteral("0008001G");
    editor.openClicked();
    QVERIFY(waitIdle(&editor));
    QCOMPARE(prompts.last()->text, QString::fromLatin1(editor_text::kInvalidOffset));
    QCOMPARE(editor.form().historyList->count(), 2);

    // "Jump to:" the same way: read in the window, checked against the page in the core.
    const struct {
      const char* typed;
      const char* refusal;
    } jumps[] = {{"", editor_text::kInvalidJump}, {"0007FFFF", editor_text::kJumpBelowBase}};
    for (const auto& jump : jumps) {
      editor.form().jumpEdit->setText(QString::fromLatin1(jump.typed));
      editor.jumpClicked();
      QCOMPARE(prompts.last()->text, QString::fromLatin1(jump.refusal));
    }
    editor.form().jumpEdit->setText(QStringLiteral("00080123"));
    editor.jumpClicked();
    QCOMPARE(editor.page().cursorFileOffset(), std::uint64_t{0x123});
  }

  // While the worker reopens the working copy, no control that reads or
  // changes the workspace (page, scroll bar, lists and their buttons, fields)
  // can be used; once it has ended they all work again.
  void controlsWaitWhileTheWorkerOwnsTheWorkspace() {
    ScriptedPrompts prompts;
    LoneEditor lone(prompts);
    FileEditorWindow& editor = lone.editor;
    QVERIFY(lone.open(QStringLiteral("image.bin"), QByteArray(0x40000, '\x5A')));

    QList<QWidget*> controls = {editor.form().grid,        editor.form().scrollBar,
                                editor.form().historyList, editor.form().resultsView,
                                editor.form().patternBox,  editor.form().jumpEdit,
                                editor.form().baseEdit,    editor.form().saveButton};
    for (QWidget* list :
         std::initializer_list<QWidget*>{editor.form().historyList, editor.form().resultsView})
      for (QToolButton* button : list->parentWidget()->findChildren<QToolButton*>())
        controls.append(button);
    // The worker runs until the event loop sees it end.
    editor.openWorkspaceFile(lone.folder.file(QStringLiteral("image.bin")));
    QVERIFY(editor.busy());
    for (QWidget* control : controls)
      QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(waitIdle(&editor));
    for (QWidget* control : controls) QVERIFY(control->isEnabled());
  }

  void typedBytesAreSearchedAtOnceAndPastTheEndIsRefused() {
    ScriptedPrompts prompts;
    LoneEditor lone(prompts);
    FileEditorWindow& editor = lone.editor;
    QVERIFY(lone.open(QStringLiteral("short.bin"), QByteArray(0x20, '\0')));
    QTest::keyClicks(editor.form().grid, QStringLiteral("5A5A"));
    editor.setPatternMode(PatternMode::Hexadecimal);
    editor.form().patternBox->setEditText(QStringLiteral("5a 5A"));
    editor.searchClicked();
    QVERIFY(waitIdle(&editor));
    QCOMPARE(QString::fromStdString(editor.results()->line(1).text),
             QStringLiteral("COMPLETED OK - Found 1 matches."));

    // Row 3 lies past the end of the 0x20-byte working copy: grey, and typing is refused.
    editor.page().cursor().selectCell(1, 3);
    QTest::keyClicks(editor.form().grid, QStringLiteral("1"));
    QCOMPARE(editor.page().working(0x20), std::uint8_t{0xFF});
    QCOMPARE(editor.form().statusLine->text(), QString::fromLatin1(editor_text::kPastTheEnd));
    const QRect cell = editor.form().grid->cellRect(3, 3);
    QCOMPARE(editor.form().grid->grab().toImage().pixelColor(cell.left() + 1, cell.center().y()),
             QColor(0xC8, 0xC8, 0xC8));
  }

  // Ctrl+Z takes the typed byte back on the grid and Ctrl+Y (or the redo
  // button) puts it there again; the buttons beside the tabs follow.
  void ctrlZAfterTypingRestoresTheByteShown() {
    ScriptedPrompts prompts;
    LoneEditor lone(prompts);
    FileEditorWindow& editor = lone.editor;
    QVERIFY(lone.open(QStringLiteral("undo.bin"), QByteArray(0x100, '\x33')));
    QVERIFY(!editor.form().undoButton->isEnabled());
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    HexGrid* grid = editor.form().grid;
    grid->setFocus();
    QTest::keyClicks(grid, QStringLiteral("A5"));
    QCOMPARE(editor.page().working(0), std::uint8_t{0xA5});
    QVERIFY(editor.form().undoButton->isEnabled());
    QCOMPARE(editor.form().undoButton->toolTip(), QStringLiteral("Undo Typing (Ctrl+Z)"));

    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.page().working(0), std::uint8_t{0x33});
    QVERIFY(!editor.page().changed(0));
    const QRect cell = grid->cellRect(2, 1);
    QCOMPARE(grid->grab().toImage().pixelColor(cell.left() + 10, cell.center().y()),
             QColor(0xC0, 0xE0, 0xF0));  // the group shade again, no changed mark
    QVERIFY(!editor.form().undoButton->isEnabled());
    QVERIFY(editor.form().redoButton->isEnabled());

    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor.page().working(0), std::uint8_t{0xA5});
    QTest::keyClick(grid, Qt::Key_Z,
                    Qt::ControlModifier | Qt::ShiftModifier);  // nothing left to redo
    editor.form().undoButton->click();
    QCOMPARE(editor.page().working(0), std::uint8_t{0x33});
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor.page().working(0), std::uint8_t{0xA5});
    QCOMPARE(readAll(lone.folder.file(QStringLiteral("quorix.TBF"))).at(0), '\xA5');
  }

  // A fill larger than the journal's limit is asked about: No changes
  // nothing, Yes fills without undo. A fill within it is undone on the worker.
  void aFillTheJournalCannotHoldIsAskedAboutFirst() {
    ScriptedPrompts prompts;
    LoneEditor lone(prompts);
    FileEditorWindow& editor = lone.editor;
    QVERIFY(lone.open(QStringLiteral("fill.bin"), QByteArray(0x300000, '\x11')));
    editor.showFillPanel();
    editor.form().fillStart->setText(QStringLiteral("00000000"));
    editor.form().fillEnd->setText(QStringLiteral("001FFFFF"));
    editor.form().fillValue->setText(QStringLiteral("00"));
    editor.fillClicked(false);
    QVERIFY(waitIdle(&editor));
    QCOMPARE(editor.page().working(0), std::uint8_t{0x00});
    editor.undoClicked();  // 2 MiB: swapped back on the worker thread
    QVERIFY(editor.busy());
    QVERIFY(waitIdle(&editor));
    QCOMPARE(editor.page().working(0), std::uint8_t{0x11});
    QCOMPARE(readAll(lone.folder.file(QStringLiteral("quorix.TBF"))), QByteArray(0x300000, '\x11'));

    // A lower limit gives up the 2 MiB redo step at once.
    editor.setJournalSettings({1u << 20, false});
    QVERIFY(!editor.form().redoButton->isEnabled());
    editor.form().grid->setFocus();
    QTest::keyClicks(editor.form().grid, QStringLiteral("77"));
    editor.showFillPanel();
    editor.form().fillStart->setText(QStringLiteral("00000000"));
    prompts.answers = {false};
    editor.fillClicked(false);
    QCOMPARE(prompts.last()->kind, QStringLiteral("question"));
    QCOMPARE(prompts.last()->text,
             QStringLiteral("This fill changes 2 MiB, more than the undo journal keeps (1 MiB). It "
                            "cannot be undone, and the changes before it can no longer be undone "
                            "either.\rGo ahead?"));
    QVERIFY(!editor.busy());
    QCOMPARE(editor.page().working(0), std::uint8_t{0x77});
    QCOMPARE(editor.page().working(1), std::uint8_t{0x11});
    QVERIFY(editor.form().fillPanel->isVisible());
    QVERIFY(editor.form().undoButton->isEnabled());  // the typing can still be undone

    prompts.answers = {true};
    editor.fillClicked(false);
    QVERIFY(waitIdle(&editor));
    QCOMPARE(editor.page().working(0), std::uint8_t{0x00});
    QVERIFY(!editor.form().undoButton->isEnabled());
    QVERIFY(!editor.form().redoButton->isEnabled());
  }

  // Ctrl+I shows the inspector beside the grid; it reads the bytes under the
  // cursor as it moves, and a value typed into it is written there and can
  // be undone.
  void theInspectorFollowsTheCursorAndWritesTypedValues() {
    ScriptedPrompts prompts;
    LoneEditor lone(prompts);
    FileEditorWindow& editor = lone.editor;
    QByteArray bytes(0x200, '\0');
    bytes[0x10] = '\x78', bytes[0x11] = '\x56', bytes[0x12] = '\x34', bytes[0x13] = '\x12';
    QVERIFY(lone.open(QStringLiteral("values.bin"), bytes));
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    ValueInspectorPanel* panel = editor.form().inspector;
    QVERIFY(!panel->isVisible());
    QTest::keyClick(editor.form().grid, Qt::Key_I, Qt::ControlModifier);
    QVERIFY(panel->isVisible());
    QCOMPARE(editor.width(), FileEditorWindow::kClientWidth + ValueInspectorPanel::kWidth + 8);
    QVERIFY(editor.geometry().contains(editor.mapTo(&editor, panel->geometry().bottomRight())));

    int uint32le = -1, int8 = -1;
    for (int row = 0; row < panel->rowCount(); ++row) {
      if (panel->item(row, 0)->text() == QStringLiteral("UInt32 LE")) uint32le = row;
      if (panel->item(row, 0)->text() == QStringLiteral("Int8")) int8 = row;
    }
    QCOMPARE(panel->valueText(uint32le), QStringLiteral("0"));
    editor.form().grid->setFocus();
    QTest::keyClick(editor.form().grid, Qt::Key_Down);  // to file offset 0x10
    QCOMPARE(panel->valueText(uint32le), QStringLiteral("305419896"));
    QTest::keyClicks(editor.form().grid, QStringLiteral("F"));  // typed, not yet written back
    QCOMPARE(panel->valueText(uint32le), QStringLiteral("305420024"));  // 0x123456F8

    panel->item(int8, 1)->setText(QStringLiteral("-2"));  // what the cell's editor commits
    QCOMPARE(editor.page().working(0x10), std::uint8_t{0xFE});
    QCOMPARE(panel->valueText(int8), QStringLiteral("-2"));
    panel->item(int8, 1)->setText(QStringLiteral("300"));
    QVERIFY(prompts.last()->text.startsWith(QStringLiteral("\"300\" is not a value of Int8")));
    QCOMPARE(panel->valueText(int8), QStringLiteral("-2"));
    QTest::keyClick(editor.form().grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.page().working(0x10), std::uint8_t{0xF8});
    QCOMPARE(panel->valueText(int8), QStringLiteral("-8"));

    QTest::keyClick(editor.form().grid, Qt::Key_I, Qt::ControlModifier);
    QVERIFY(!panel->isVisible());
    QCOMPARE(editor.width(), FileEditorWindow::kClientWidth);
  }

  // Shift+arrows select, Ctrl+C copies as bytes and hex text, Ctrl+V pastes
  // over the bytes at the cursor (one undo step); a C array and text typed
  // elsewhere paste too, anything else is refused.
  void copyAsHexTextThenPasteElsewhere() {
    ScriptedPrompts prompts;
    LoneEditor lone(prompts);
    FileEditorWindow& editor = lone.editor;
    QByteArray bytes(0x100, '\0');
    bytes[0x20] = '\x11', bytes[0x21] = '\x22', bytes[0x22] = '\x33';
    QVERIFY(lone.open(QStringLiteral("clip.bin"), bytes));
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    HexGrid* grid = editor.form().grid;
    grid->setFocus();
    QVERIFY(editor.page().cursor().selectCell(1, 3));  // file offset 0x20
    for (int i = 0; i < 4; ++i) QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QClipboard* clipboard = QGuiApplication::clipboard();
    QCOMPARE(clipboard->text(), QStringLiteral("11 22 33"));
    QCOMPARE(clipboard->mimeData()->data(QStringLiteral("application/octet-stream")),
             QByteArray("\x11\x22\x33", 3));

    QTest::keyClick(grid, Qt::Key_Down);  // ends the selection: file offset 0x32
    QCOMPARE(editor.page().cursorFileOffset(), std::uint64_t{0x32});
    clipboard->setText(QStringLiteral("11 22 33"));  // the text alone, as another program leaves it
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor.page().working(0x32), std::uint8_t{0x11});
    QCOMPARE(editor.page().working(0x34), std::uint8_t{0x33});
    QCOMPARE(editor.page().working(0x35), std::uint8_t{0x00});
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.page().working(0x32), std::uint8_t{0x00});

    editor.copySelection(FileEditorWindow::CopyForm::CArray);  // the byte at the cursor
    QCOMPARE(clipboard->text(), QStringLiteral("const unsigned char data[1] = {\n    0x00,\n};\n"));
    clipboard->setText(QStringLiteral("no bytes here"));
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(prompts.last()->text.startsWith(QStringLiteral("The pasted text is not hex bytes")));
    QCOMPARE(readAll(lone.folder.file(QStringLiteral("quorix.TBF"))), bytes);
  }

  // A second file beside the first: the count of what differs, F8 and
  // Shift+F8 from one difference to the next, the compared grid scrolled
  // with the editor's and its differing bytes marked.
  void theCompareViewStepsThroughTheDifferences() {
    ScriptedPrompts prompts;
    LoneEditor lone(prompts);
    FileEditorWindow& editor = lone.editor;
    QByteArray mine(0x3000, '\x44');
    QByteArray theirs = mine;
    theirs[0x10] = '\0', theirs[0x11] = '\0', theirs[0x2345] = '\0';
    QVERIFY(lone.open(QStringLiteral("mine.bin"), mine));
    QVERIFY(lone.folder.writeFile(QStringLiteral("theirs.bin"), theirs));
    prompts.files.push_back(lone.folder.file(QStringLiteral("theirs.bin")));
    editor.form().compareButton->click();
    QVERIFY(waitIdle(&editor));
    ComparePanel* panel = editor.comparePanel();
    QVERIFY(panel != nullptr && panel->isVisible());
    QCOMPARE(editor.width(), FileEditorWindow::kClientWidth + ComparePanel::kWidth);
    QCOMPARE(panel->countLabel()->text(), QStringLiteral("3 bytes differ in 2 ranges."));
    QCOMPARE(panel->grid()->mapTo(&editor, QPoint(0, 0)).y(),
             editor.form().grid->mapTo(&editor, QPoint(0, 0)).y());

    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QTest::keyClick(editor.form().grid, Qt::Key_F8);
    QVERIFY(waitIdle(&editor));
    QCOMPARE(editor.page().cursorFileOffset(), std::uint64_t{0x10});
    // On the compared grid byte 11 (row 2) differs and is blue, byte 12 is not.
    const QImage shown = panel->grid()->grab().toImage();
    const QRect differs = panel->grid()->cellRect(4, 2), agrees = panel->grid()->cellRect(6, 2);
    QCOMPARE(shown.pixelColor(differs.left() + 10, differs.center().y()), QColor(0, 0, 255));
    QVERIFY(shown.pixelColor(agrees.left() + 10, agrees.center().y()) != QColor(0, 0, 255));
    QTest::keyClick(editor.form().grid, Qt::Key_F8);
    QVERIFY(waitIdle(&editor));
    QCOMPARE(editor.page().cursorFileOffset(), std::uint64_t{0x11});
    QTest::keyClick(editor.form().grid, Qt::Key_F8);
    QVERIFY(waitIdle(&editor));
    QCOMPARE(editor.page().cursorFileOffset(), std::uint64_t{0x2345});
    HexPage& compared = *editor.session().comparedPage();
    QCOMPARE(compared.pagePosition(), editor.page().pagePosition());
    QCOMPARE(compared.cursorFileOffset(), std::uint64_t{0x2345});

    QTest::keyClick(editor.form().grid, Qt::Key_F8);
    QVERIFY(waitIdle(&editor));
    QCOMPARE(editor.form().statusLine->text(), QStringLiteral("No difference after the cursor."));
    QTest::keyClick(editor.form().grid, Qt::Key_F8, Qt::ShiftModifier);
    QVERIFY(waitIdle(&editor));
    QCOMPARE(editor.page().cursorFileOffset(), std::uint64_t{0x11});

    // Typing the compared bytes over the workspace's leaves one range.
    QTest::keyClicks(editor.form().grid, QStringLiteral("00"));
    QTest::keyClick(editor.form().grid, Qt::Key_F8, Qt::ShiftModifier);
    QVERIFY(waitIdle(&editor));
    QCOMPARE(editor.page().cursorFileOffset(), std::uint64_t{0x10});
    QCOMPARE(panel->countLabel()->text(), QStringLiteral("2 bytes differ in 2 ranges."));
    QTest::keyClicks(editor.form().grid, QStringLiteral("00"));
    QTest::keyClick(editor.form().grid, Qt::Key_F8);
    QVERIFY(waitIdle(&editor));
    QCOMPARE(panel->countLabel()->text(), QStringLiteral("1 byte differs in 1 range."));
    panel->closeButton()->click();
    QVERIFY(editor.comparePanel() == nullptr);
    QCOMPARE(editor.width(), FileEditorWindow::kClientWidth);
  }

  // A typed digit repaints the row it is on, not the whole grid.
  void aTypedByteRepaintsItsRowOnly() {
    ScriptedPrompts prompts;
    LoneEditor lone(prompts);
    FileEditorWindow& editor = lone.editor;
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(lone.open(QStringLiteral("page.bin"), QByteArray(0x100, '\0')));
    HexGrid* grid = editor.form().grid;
    editor.page().cursor().selectCell(5, 3);
    grid->redrawChanges();
    QCoreApplication::processEvents();

    PaintRecorder painted;
    grid->installEventFilter(&painted);
    QTest::keyClick(grid, Qt::Key_A);
    QVERIFY(QTest::qWaitFor([&] { return !painted.regions.isEmpty(); }, kEventWaitLimitMs));
    const QRect row3(0, 3 * HexGrid::kRowPitch, grid->width(), HexGrid::kRowPitch);
    QCOMPARE(painted.regions.first().boundingRect(), row3);
    QCOMPARE(editor.page().working(0x22), std::uint8_t{0xA0});
  }

  void pageKeysScrollAndMoveTheScrollBar() {
    WindowUnderTest w;
    const QString file = w.file(QStringLiteral("long.bin"));
    writeFile(file, QByteArray(0x10000, '\x11'));
    FileEditorWindow* editor = w.window->openFileEditor(file);
    QVERIFY(editor != nullptr && waitIdle(editor));
    QCOMPARE(editor->form().scrollBar->maximum(), 0xFF0);
    QTest::keyClick(editor->form().grid, Qt::Key_PageDown);
    QCOMPARE(editor->form().scrollBar->value(), 16);
    QCOMPARE(editor->form().fileOffsetPanel->text(), QStringLiteral("00000100"));
    editor->form().baseEdit->setText(QStringLiteral("00080000"));
    editor->form().jumpEdit->setText(QStringLiteral("00080123"));
    QTest::keyClick(editor->form().jumpEdit, Qt::Key_Return);
    // The target is on the page shown: the page stays, the cursor goes there.
    QCOMPARE(editor->page().scrollPosition(), 0x10u);
    QCOMPARE(editor->page().cursor().row(), 3);
    QCOMPARE(editor->page().cursor().column(), 7);
    editor->form().jumpEdit->setText(QStringLiteral("00085000"));
    QTest::keyClick(editor->form().jumpEdit, Qt::Key_Return);
    QCOMPARE(editor->page().scrollPosition(), 0x500u);
    QCOMPARE(editor->form().fileOffsetPanel->text(), QStringLiteral("00005000"));

    // Home, End and with Ctrl the ends of the file; Ctrl+G goes to "Jump to:".
    editor->form().grid->setFocus();
    QTest::keyClick(editor->form().grid, Qt::Key_End);
    QCOMPARE(editor->page().cursor().column(), 31);
    QTest::keyClick(editor->form().grid, Qt::Key_Home);
    QCOMPARE(editor->page().cursor().column(), 1);
    QTest::keyClick(editor->form().grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(editor->page().cursorFileOffset(), std::uint64_t{0xFFFF});
    QCOMPARE(editor->form().scrollBar->value(), 0xFF0);
    QTest::keyClick(editor->form().grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(editor->page().cursorFileOffset(), std::uint64_t{0});
    QCOMPARE(editor->form().fileOffsetPanel->text(), QStringLiteral("00000000"));
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QTest::keyClick(editor->form().grid, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(editor->form().jumpEdit->hasFocus());
  }
};

}  // namespace quorix

QTEST_MAIN(quorix::FileEditorWindowTest)
#include "test_file_editor_window.moc"
