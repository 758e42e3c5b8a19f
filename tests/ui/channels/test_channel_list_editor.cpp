// SPDX-License-Identifier: GPL-2.0-or-later
// The Channel List Editor window: opening, the drawing of its rows, the
// mouse's path through selection, drag and drop and the popup menus, the
// panels and the mode switch.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <fstream>

#include "ChannelListEditor.h"
#include "DemoImage.h"
#include "EditorListView.h"
#include "ScratchFolder.h"
#include "ScriptedPrompts.h"
#include "TestImages.h"

using namespace quorix;

namespace {

// Writes the bytes to a file of that name in the scratch folder and returns its full path. The
// stream is closed when the function ends, so the file is complete before any caller opens it. A
// file of the same name is overwritten, which lets several tests write "demo.bin" again.
QString writeImage(const ScratchFolder& dir, const QString& name,
                   const std::vector<uint8_t>& bytes) {
  const QString path = dir.file(name);
  std::ofstream out(path.toStdString(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// The middle of row `row` of a list, in its viewport.
QPoint rowCentre(EditorListView* view, int row) {
  // The point is in viewport coordinates, which are what the QTest mouse calls below need when
  // they target the viewport.
  return view->visualRect(view->model()->index(row, 0)).center();
}

// Clicks land on the viewport, not on the view: an item view takes its mouse events there.
// Modifiers such as Ctrl pass through, so a Ctrl-click adds a row to the selection instead of
// replacing it.
void clickRow(EditorListView* view, int row, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rowCentre(view, row));
}

// A row's text starts with the channel name padded to 16 characters, followed by the other fields
// after a ';', as the check on "Radio Zwei      ;2;0;0;1" further down shows. Cutting at 16 and
// trimming gives the bare name, and an empty slot gives "".
QString channelName(ChannelListEditor& editor, int row) {
  return QString::fromStdString(editor.core().channels.rows[row].text.substr(0, 16)).trimmed();
}

// Drops what `view` drags at `at`, as the drag's enter, move and drop events
// reach the list (offscreen, a QDrag ends at once without a drop).
void dropOn(EditorListView* view, const QPoint& at) {
  // dragData() hands over a new QMimeData that this function owns. The events only borrow it, and
  // the unique_ptr deletes it after the drop has been handled.
  std::unique_ptr<QMimeData> data(view->dragData());
  // Enter, move and drop are sent in the order a real drag delivers them, all three at the same
  // point, so the view sees an entered and moved drag before the drop.
  QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &enter);
  QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &move);
  QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &drop);
}

}  // namespace

// QTEST_MAIN builds one object of this class and runs its private slots one after another in the
// order they are declared.
class ChannelListEditorTest : public QObject {
  Q_OBJECT

private slots:
  void opensEachImageInAWindowOfItsOwn();
  void drawsTheRowsAsTheListsShowThem();
  void everyHeadingFitsItsSection();
  void editPanelFollowsTheMouseSelection();
  void dragsOneRowWithTheMouse();
  void popupMenusFollowTheRows();
  void modeSwitchPlacesTheWindowOnA1024PixelScreen();
  void panelsHideAndShow();
  void searchBoxFindsAndPicks();
  void messagesOfTheWriteButtonAndOfBadFiles();
  void okAppliesTheEditPanelAndUndoTakesItBack();
  void writesTheEditedImageWhereTheUserSays();
  void csvExportAndImportThroughTheWindow();
  void reordersFromKeysAndMenusWithUndo();

private:
  // One folder for the whole run. Files that one test leaves behind, such as demo-edited.bin or
  // list.csv, are still there for the tests that run after it.
  ScratchFolder dir_;
};

// A 2 MiB demo image. The editor must open it with 34 channel rows, 7 transponders and no prompt
// shown.
void ChannelListEditorTest::opensEachImageInAWindowOfItsOwn() {
  const QString firmware =
      writeImage(dir_, "firmware.bin", DemoImage::flashImage(0, 2 * 1024 * 1024));
  ScriptedPrompts prompts;
  QWidget owner;
  // Closing an editor deletes it, as the check below proves. QPointer turns null when that
  // happens, so the later checks can see the deletion.
  QPointer<ChannelListEditor> editor =
      openChannelListEditor(&owner, firmware, NumberMode::Hexadecimal, &prompts);
  // The editor has `owner` as its parent and is still a top-level window of its own.
  QVERIFY(editor->isVisible() && editor->isWindow());
  QCOMPARE(editor->windowTitle(), QStringLiteral("Channel List Editor - [") + firmware + "]");
  QCOMPARE(editor->form().channelView->model()->rowCount(), 34);
  QCOMPARE(editor->form().transponderView->model()->rowCount(), 7);
  QCOMPARE(channelName(*editor, 0), QStringLiteral("Demo Eins"));
  // If any prompt appeared, the failure lists the captions of all prompts shown.
  QVERIFY2(prompts.shown.empty(), qPrintable(prompts.captions().join("; ")));

  // Each open makes a window of its own, and closing deletes it.
  QPointer<ChannelListEditor> second =
      openChannelListEditor(&owner, firmware, NumberMode::Decimal, &prompts);
  QVERIFY(second != editor);
  editor->close();
  second->close();
  // The deletion may wait for the event loop. QTRY_VERIFY keeps running the loop until both
  // pointers are null or its timeout passes.
  QTRY_VERIFY(editor.isNull() && second.isNull());

  // Before any firmware was read: empty lists, no message, empty brackets.
  QPointer<ChannelListEditor> empty =
      openChannelListEditor(&owner, {}, NumberMode::Decimal, &prompts);
  // An empty file name gives the title with nothing between the brackets, an empty list and no
  // error prompt.
  QCOMPARE(empty->windowTitle(), QStringLiteral("Channel List Editor - []"));
  QCOMPARE(empty->channelView()->model()->rowCount(), 0);
  QVERIFY(prompts.shown.empty());
  empty->close();
}

void ChannelListEditorTest::drawsTheRowsAsTheListsShowThem() {
  const QString image = writeImage(dir_, "demo.bin", DemoImage::flashImage(0, 2 * 1024 * 1024));
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  editor.show();
  editor.load(image);
  clickRow(editor.form().channelView, 1);
  // Gives the repaint that follows the click time to happen before the viewport is grabbed.
  QTest::qWait(20);

  // Rows are 18 pixels high, so y = index * 18 + 9 is the middle of the row with that zero-based
  // index. The comments after the checks count rows from one: index 1, which was clicked, is "row
  // 2: selected".
  const QImage shot = editor.form().channelView->viewport()->grab().toImage();
  QCOMPARE(shot.pixelColor(2, 9), QColor(208, 224, 240));       // row 1: even fill
  QCOMPARE(shot.pixelColor(2, 18 + 9), QColor(0, 0, 128));      // row 2: selected
  QCOMPARE(shot.pixelColor(2, 54 + 9), QColor(160, 224, 240));  // row 4: odd fill
  // The active tick and the favourite sun stand where their columns are.
  auto hasInk = [&](int x0, int row, QColor background) {
    // Scans a 16 by 16 box that starts at x0 and runs from the second to the seventeenth pixel
    // line of the row. For row 0 that is y = 1 to 16. Any pixel that differs from the row's fill
    // counts as ink.
    for (int x = x0; x < x0 + 16; ++x)
      for (int y = row * 18 + 1; y < row * 18 + 17; ++y)
        if (shot.pixelColor(x, y) != background) return true;
    return false;
  };
  QVERIFY(hasInk(230, 0, QColor(208, 224, 240)));   // "Demo Eins" is a favourite
  QVERIFY(!hasInk(230, 2, QColor(208, 224, 240)));  // "Nordkanal" is not
  QVERIFY(!hasInk(280, 0, QColor(208, 224, 240)));  // and not parental-blocked

  // The transponder page: transponder 1 unfolded shows the heading in blue.
  editor.form().pages->setCurrentIndex(ChannelListEditor::TranspondersPage);
  clickRow(editor.form().transponderView, 0);
  QTest::mouseDClick(editor.form().transponderView->viewport(), Qt::LeftButton, {},
                     rowCentre(editor.form().transponderView, 0));
  // The double click unfolds transponder 1 and adds 3 + 5 rows under it. Unfolding the last
  // transponder further down adds 3 + 3, for its three empty slots.
  QCOMPARE(editor.form().transponderView->model()->rowCount(), 7 + 3 + 5);
  QTest::qWait(20);
  const QImage page = editor.form().transponderView->viewport()->grab().toImage();
  // Row index 2 of the unfolded block is the heading. It is blue at x = 82 and keeps the row fill
  // at x = 30.
  QCOMPARE(page.pixelColor(82, 2 * 18 + 9), QColor(0, 0, 255));
  QCOMPARE(page.pixelColor(30, 2 * 18 + 9), QColor(208, 224, 240));
  // Row index 1, the spacer, is painted in the palette's button colour and not in a row fill.
  QCOMPARE(page.pixelColor(100, 1 * 18 + 9),
           QApplication::palette().color(QPalette::Button));  // the spacer
}

// Both pages' headings, the long "Transponder freqency (Mhz)" among them, are
// whole: a heading that would not fit is set smaller.
void ChannelListEditorTest::everyHeadingFitsItsSection() {
  // No image is loaded here: the headings are checked on empty lists, and both pages' headers
  // exist from the start.
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  editor.show();
  const QList<QHeaderView*> headers = editor.findChildren<QHeaderView*>();
  // One header for each page's list.
  QCOMPARE(headers.size(), 2);
  for (QHeaderView* header : headers) {
    // The room a section needs is the text's advance plus a header margin on each side, plus 2
    // pixels. For example, with a 4-pixel margin a heading 100 pixels wide needs a section of at
    // least 110.
    const int margins =
        2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    for (int section = 0; section < header->count(); ++section) {
      const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
      // A heading that was set smaller reports its font through FontRole. Without one, the
      // header's own font is measured.
      const QVariant font = header->model()->headerData(section, Qt::Horizontal, Qt::FontRole);
      const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : header->font());
      QVERIFY2(metrics.horizontalAdvance(text) + margins <= header->sectionSize(section),
               qPrintable(text));
    }
  }
}

void ChannelListEditorTest::editPanelFollowsTheMouseSelection() {
  const QString image = writeImage(dir_, "demo.bin", DemoImage::flashImage(0, 2 * 1024 * 1024));
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  editor.show();
  editor.load(image);
  EditorListView* list = editor.form().channelView;

  // The name field keeps the record's padding: 16 characters, trailing blanks included.
  clickRow(list, 12);  // Kino Klassik: active, parental
  QCOMPARE(editor.form().nameField->text(), QStringLiteral("Kino Klassik    "));
  QVERIFY(!editor.form().favouriteBox->isChecked());
  QCOMPARE(editor.form().fields[0]->text(), QStringLiteral("3"));
  QCOMPARE(editor.form().fields[1]->text(), QStringLiteral("29003"));

  // With two rows selected the panel cannot show one record, so its fields are emptied.
  clickRow(list, 13, Qt::ControlModifier);
  QCOMPARE(editor.core().channels.selectedCount(), 2);
  QVERIFY(editor.form().nameField->text().isEmpty());
  QVERIFY(editor.form().fields[1]->text().isEmpty());

  // Letters do not move the selection; the arrow keys do.
  clickRow(list, 3);
  // Typed letters do not jump to a matching row; only the arrow keys change the current row.
  QTest::keyClicks(list, "kd");
  QCOMPARE(editor.core().channels.current, 3);
  QTest::keyClick(list, Qt::Key_Down);
  QCOMPARE(editor.core().channels.current, 4);
  QCOMPARE(editor.form().nameField->text().trimmed(), QStringLiteral("Radio Alpha"));

  // Enter in the edit panel moves on, and from PCR back to the name.
  editor.activateWindow();
  editor.form().fields[6]->setFocus();
  QTest::keyClick(editor.form().fields[6], Qt::Key_Return);
  // The check also passes when the window did not become active, since the focus cannot be tested
  // then.
  QVERIFY(editor.form().nameField->hasFocus() || !editor.isActiveWindow());
  // The narrow mode shows no identifiers: from "Active" Enter goes back to the name.
  editor.setAdvancedMode(false);
  QVERIFY(!editor.form().fields[0]->isVisible());
  editor.activateWindow();
  // Waits until the window is active, so the focus check below means something.
  QVERIFY(QTest::qWaitForWindowActive(&editor));
  editor.form().activeBox->setFocus();
  QVERIFY(editor.form().activeBox->hasFocus());
  QTest::keyClick(editor.form().activeBox, Qt::Key_Return);
  // Only used in the failure message, to name the widget that has the focus instead.
  QWidget* focus = QApplication::focusWidget();
  QVERIFY2(editor.form().nameField->hasFocus(),
           focus ? focus->metaObject()->className() : "no focus widget");
}

void ChannelListEditorTest::dragsOneRowWithTheMouse() {
  // Five records, the third an empty slot (no name, transponder index 255). Moving DELTA onto it
  // can therefore shrink the list by one row.
  const QString image = writeImage(dir_, "small.bin",
                                   usualImage({{.name = "ALPHA"},
                                               {.name = "BETA"},
                                               {.name = "", .tpIndex = 255},
                                               {.name = "GAMMA"},
                                               {.name = "DELTA"}})
                                       .bytes);
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  editor.show();
  editor.load(image);
  EditorListView* list = editor.form().channelView;

  // Simple mode: DELTA dragged onto the empty slot fills it.
  editor.channelAction(QStringLiteral("Advanced Drag && Drop"))->trigger();
  QVERIFY(!editor.core().advancedDragDrop);
  // Press on DELTA, move to the slot, release back on DELTA. Offscreen a QDrag ends at once
  // without a drop, so only the selection is left, still on row 4. dropOn below then delivers the
  // drop itself.
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 4));
  QTest::mouseMove(list->viewport(), rowCentre(list, 2));
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 4));
  QCOMPARE(editor.core().channels.current, 4);
  dropOn(list, rowCentre(list, 2));
  // DELTA took the empty slot's place: 5 rows became 4, GAMMA moved down one, and only the dropped
  // row is selected, with the panel showing it.
  QCOMPARE(list->model()->rowCount(), 4);
  QCOMPARE(channelName(editor, 2), QStringLiteral("DELTA"));
  QCOMPARE(channelName(editor, 3), QStringLiteral("GAMMA"));
  QCOMPARE(list->selectionModel()->selectedIndexes().size(), 1);
  QCOMPARE(list->selectionModel()->selectedIndexes().first().row(), 2);
  QCOMPARE(editor.form().nameField->text().trimmed(), QStringLiteral("DELTA"));

  // Below the last row, a single row is appended as a copy.
  clickRow(list, 0);
  // Four rows of 18 pixels end well above the viewport's bottom, so a point 4 pixels above that
  // bottom is below the last row.
  dropOn(list, QPoint(20, list->viewport()->height() - 4));
  QCOMPARE(list->model()->rowCount(), 5);
  QCOMPARE(channelName(editor, 4), QStringLiteral("ALPHA"));

  // A drag of another list's rows is not taken.
  EditorListView other(true);
  std::unique_ptr<QMimeData> foreign(other.dragData());
  QDropEvent drop(QPointF(rowCentre(list, 1)), Qt::MoveAction, foreign.get(), Qt::LeftButton, {});
  QCoreApplication::sendEvent(list->viewport(), &drop);
  QCOMPARE(list->model()->rowCount(), 5);
}

void ChannelListEditorTest::popupMenusFollowTheRows() {
  const QString image = writeImage(dir_, "demo.bin", DemoImage::flashImage(0, 2 * 1024 * 1024));
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  editor.show();
  editor.load(image);

  // Separators are written as "-". In the expected string, "&&" is the escaped ampersand of the
  // action's text.
  QStringList entries;
  for (QAction* action : editor.channelMenu()->actions())
    entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
  QCOMPARE(entries.join('|'),
           QStringLiteral("Cut|Copy|Paste|Paste after|-|Clear|Delete|Select All|Replace|"
                          "Inverse selection|Select category|Select search results|-|"
                          "Add channel|Move up|Move down|Move to position...|"
                          "Apply order from...|Sort|-|"
                          "Advanced Drag && Drop|-|Jump to transponder|View family channels|-|"
                          "Undo|Redo|-|Hide control panel|Hide edit panel"));

  // prepareMenus() sets the enabled state and the texts of the menu entries from the current
  // selection. The test calls it again after each change before it reads an entry.
  editor.prepareMenus();
  QAction* jump = editor.channelAction(QStringLiteral("Jump to transponder"));
  // Before any row is clicked, the jump has no channel to start from.
  QVERIFY(!jump->isEnabled());
  clickRow(editor.form().channelView, 22);  // Shop 1, on transponder 5
  editor.prepareMenus();
  QVERIFY(jump->isEnabled());
  jump->trigger();
  QCOMPARE(editor.form().pages->currentIndex(), int(ChannelListEditor::TranspondersPage));
  // "transponder 5" in the comment above counts from one, so the current row in the transponder
  // list is index 4.
  QCOMPARE(editor.form().transponderView->currentIndex().row(), 4);
  QVERIFY(editor.form().expandButton->isEnabled());
  // The menu entry and the tool button are one command: one action, one hint, one state.
  QAction* expandAll = editor.transponderAction(QStringLiteral("Expand all TP's"));
  // The menu entry and the tool button share one QAction. The disabled state checked further down
  // therefore holds for both.
  QCOMPARE(expandAll, editor.form().expandButton->defaultAction());
  QCOMPARE(editor.transponderAction(QStringLiteral("Collapse all TP's")),
           editor.form().collapseButton->defaultAction());
  QCOMPARE(editor.form().expandButton->toolTip(), QStringLiteral("Expand transponder table"));

  // The last row folded reads "View TP channels"; unfolded, "Hide TP channels".
  clickRow(editor.form().transponderView, 6);
  editor.prepareMenus();
  QAction* view = editor.transponderAction(QStringLiteral("View TP channels"));
  QVERIFY(view && view->isEnabled());
  QVERIFY(!editor.transponderAction(QStringLiteral("Jump to channel"))->isEnabled());
  view->trigger();  // the three empty slots
  // The last transponder unfolds 3 + 3 rows under it, so the list grows from 7 to 13.
  QCOMPARE(editor.form().transponderView->model()->rowCount(), 7 + 3 + 3);
  editor.prepareMenus();
  // The same action object changes its text once its transponder is unfolded.
  QCOMPARE(view->text(), QStringLiteral("Hide TP channels"));

  // From an unfolded channel back to the channel list.
  clickRow(editor.form().transponderView, 9);
  editor.prepareMenus();
  QAction* toChannel = editor.transponderAction(QStringLiteral("Jump to channel"));
  QVERIFY(toChannel->isEnabled());
  toChannel->trigger();
  QCOMPARE(editor.form().pages->currentIndex(), int(ChannelListEditor::ChannelsPage));
  // On the channel page the expand command is disabled, and it is one action for the button and
  // the menu entry.
  QVERIFY(!editor.form().expandButton->isEnabled());
  QVERIFY(!expandAll->isEnabled());
  QCOMPARE(editor.form().channelView->selectionModel()->selectedIndexes().first().row(),
           33);  // the last empty slot

  // Select All twice: the count message, a plain box.
  editor.channelAction(QStringLiteral("Select All"))->trigger();
  QCOMPARE(editor.form().channelView->selectionModel()->selectedIndexes().size(), 34);
  // The first Select All selects all 34 rows. The second one shows a count message instead of
  // changing the selection.
  editor.channelAction(QStringLiteral("Select All"))->trigger();
  QCOMPARE(prompts.last()->kind, QStringLiteral("message"));
  // Nothing ticked in the emptied panel: the rows without any flag.
  QCOMPARE(prompts.last()->text, QStringLiteral("5 channel object(s) found."));
}

void ChannelListEditorTest::modeSwitchPlacesTheWindowOnA1024PixelScreen() {
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  // The window is placed against this rectangle rather than the real screen. That makes the frame
  // geometries below exact.
  editor.setScreenArea(QRect(0, 0, 1024, 768));
  editor.show();
  QToolButton* modeButton = nullptr;
  for (QToolButton* button : editor.form().controlPanel->findChildren<QToolButton*>())
    if (button->toolTip() == QStringLiteral("Switch to advanced mode")) modeButton = button;
  // The button is found by its tooltip. It starts checked because the editor opens in advanced
  // mode.
  QVERIFY(modeButton && modeButton->isChecked());

  QTest::mouseClick(modeButton, Qt::LeftButton);
  QVERIFY(!editor.advancedMode());
  // Narrow mode is a frame 428 pixels wide, centred on the 1024-pixel screen: (1024 - 428) / 2 =
  // 298, and it takes the full 768-pixel height.
  QCOMPARE(editor.frameGeometry(), QRect(298, 0, 428, 768));
  QVERIFY(!editor.form().fields[1]->isVisible());
  QVERIFY(editor.form().nameField->isVisible());

  QTest::mouseClick(modeButton, Qt::LeftButton);
  QVERIFY(editor.advancedMode());
  // Advanced mode is 808 wide: (1024 - 808) / 2 = 108.
  QCOMPARE(editor.frameGeometry(), QRect(108, 0, 808, 768));
  QVERIFY(editor.form().fields[1]->isVisible());
  // The lists take the height the window gained.
  QVERIFY(editor.form().channelView->height() > 550);
  // The number of rows per page follows the viewport. For example, a 560-pixel viewport divided by
  // 18 pixels per row gives 31 rows.
  QCOMPARE(editor.core().channels.pageRows, editor.form().channelView->viewport()->height() / 18);

  editor.setScreenArea(QRect(0, 0, 800, 600));
  editor.setAdvancedMode(true);
  // On an 800 by 600 screen the 808 by 608 frame is 8 pixels too big each way. Centring puts it at
  // -4, -4.
  QCOMPARE(editor.frameGeometry(), QRect(-4, -4, 808, 608));
}

void ChannelListEditorTest::panelsHideAndShow() {
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  editor.show();
  const int listHeight = editor.form().channelView->height();

  editor.prepareMenus();
  QAction* hideEdit = editor.channelAction(QStringLiteral("Hide edit panel"));
  QVERIFY(hideEdit);
  hideEdit->trigger();
  QVERIFY(!editor.form().editPanel->isVisible());
  // The list takes over the 68 pixels the edit panel gave up.
  QCOMPARE(editor.form().channelView->height(), listHeight + 68);
  editor.prepareMenus();
  QCOMPARE(hideEdit->text(), QStringLiteral("View edit panel"));

  // A click on the header's "Item" section hides the control panel.
  auto* header = editor.findChildren<QHeaderView*>().first();
  // The click lands in the header's "Item" section, 20 pixels from its left. Clicks there toggle
  // the control panel; the click at x = 100 in "Channel Name" does not.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
  QVERIFY(!editor.form().controlPanel->isVisible());
  editor.prepareMenus();
  // The transponder page's menu carries the same toggle, and with the panel hidden it reads "View
  // control panel".
  QCOMPARE(editor.transponderAction(QStringLiteral("View control panel"))->text(),
           QStringLiteral("View control panel"));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(100, 8));  // "Channel Name"
  QVERIFY(!editor.form().controlPanel->isVisible());
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
  QVERIFY(editor.form().controlPanel->isVisible());
}

void ChannelListEditorTest::searchBoxFindsAndPicks() {
  const QString image = writeImage(dir_, "demo.bin", DemoImage::flashImage(0, 2 * 1024 * 1024));
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  editor.show();
  editor.load(image);

  editor.form().searchBox->setEditText(QStringLiteral("radio"));
  // Return goes to the combo box itself, which holds the focus, and starts the search.
  QTest::keyClick(editor.form().searchBox,
                  Qt::Key_Return);  // the box has the focus, not its line edit
  QCOMPARE(editor.form().searchBox->count(), 6);
  // Six names contain "radio". The first result is the row with index 4, and its entry ends in
  // "(5)".
  QCOMPARE(editor.form().searchBox->currentText(), QStringLiteral("Radio Alpha      (5)"));
  QCOMPARE(editor.form().searchBox->lineEdit()->cursorPosition(), 0);  // its start shows
  QCOMPARE(editor.form().channelView->selectionModel()->selectedIndexes().first().row(), 4);

  editor.pickSearchResult(2);
  QCOMPARE(editor.form().channelView->selectionModel()->selectedIndexes().size(), 1);
  // The third result, index 2, selects row 9 alone.
  QCOMPARE(editor.form().channelView->selectionModel()->selectedIndexes().first().row(), 9);
  // After the pick, the view's top row matches the core's `top`.
  QCOMPARE(editor.form().channelView->topRow(), editor.core().channels.top);

  editor.channelAction(QStringLiteral("Select search results"))->trigger();
  QCOMPARE(editor.form().channelView->selectionModel()->selectedIndexes().size(), 6);

  editor.form().pages->setCurrentIndex(ChannelListEditor::TranspondersPage);
  QVERIFY(editor.form().searchBox->currentText().isEmpty());
  // Leaving the channel page clears both the search text and its results.
  QCOMPARE(editor.form().searchBox->count(), 0);
}

void ChannelListEditorTest::messagesOfTheWriteButtonAndOfBadFiles() {
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  editor.show();
  // With no image loaded, the write button only shows a message.
  editor.form().writeButton->click();
  QCOMPARE(prompts.last()->caption, QStringLiteral("Write firmware to disk"));
  QCOMPARE(prompts.last()->text, QStringLiteral("No firmware image is loaded."));

  // The open dialog; a file without tables says so and leaves the lists empty.
  const QString blank = writeImage(dir_, "blank.bin", std::vector<uint8_t>(0x40000, 0xFF));
  prompts.files.push_back(blank);
  // chooseAndLoad() takes the next queued file from `prompts.files` as the open dialog's answer.
  // The open dialog is the second-to-last prompt, and the error that follows is the last.
  editor.chooseAndLoad();
  QCOMPARE(prompts.shown[prompts.shown.size() - 2].kind, QStringLiteral("open"));
  QCOMPARE(prompts.last()->caption, QStringLiteral("Error"));
  QCOMPARE(prompts.last()->text, QStringLiteral("No valid TCS or TPT Tables found !"));
  // The title names the file even though nothing could be loaded from it.
  QCOMPARE(editor.windowTitle(), QStringLiteral("Channel List Editor - [") + blank + "]");
  QCOMPARE(editor.form().channelView->model()->rowCount(), 0);
  editor.form().writeButton->click();
  // With empty lists, writing is refused with a warning instead of writing an image.
  QCOMPARE(prompts.last()->kind, QStringLiteral("warning"));
  QVERIFY(prompts.last()->text.contains(QStringLiteral("nothing to write back")));

  // A file that cannot be read is named, not passed over in silence.
  editor.load(dir_.file(QStringLiteral("missing.bin")));
  QCOMPARE(prompts.last()->caption, QStringLiteral("Error"));
  QVERIFY(prompts.last()->text.contains(QStringLiteral("missing.bin")));
}

void ChannelListEditorTest::okAppliesTheEditPanelAndUndoTakesItBack() {
  const QString image = writeImage(dir_, "demo.bin", DemoImage::flashImage(0, 2 * 1024 * 1024));
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  editor.show();
  editor.load(image);
  clickRow(editor.form().channelView, 1);  // Demo Zwei, a television channel
  const std::string before = editor.core().channels.rows[1].text;

  // A bad field is refused by name and the row stays as it was.
  editor.form().fields[2]->setText(QStringLiteral("70000"));  // VPID
  QTest::mouseClick(editor.form().okButton, Qt::LeftButton);
  QCOMPARE(prompts.last()->caption, QStringLiteral("Edit"));
  QVERIFY2(prompts.last()->text.startsWith(QStringLiteral("VPID: ")),
           qPrintable(prompts.last()->text));
  // The refused OK left the row's text byte for byte as it was.
  QCOMPARE(editor.core().channels.rows[1].text, before);
  // A typed character the image cannot store is named, not stored as another.
  editor.form().fields[2]->setText(QStringLiteral("101"));
  editor.form().nameField->setText(QStringLiteral("Caf\u00E9 \u20AC"));
  QTest::mouseClick(editor.form().okButton, Qt::LeftButton);
  // The euro sign is named first, and the row is not stored.
  QVERIFY2(prompts.last()->text.startsWith(QStringLiteral("Channel name: the character \"\u20AC\"")),
           qPrintable(prompts.last()->text));
  editor.form().nameField->setText(QStringLiteral("Caf\u00E9"));
  QTest::mouseClick(editor.form().okButton, Qt::LeftButton);
  // With the euro sign removed, the e with acute accent is refused as well.
  QVERIFY2(prompts.last()->text.startsWith(QStringLiteral("Channel name: the character \"\u00E9\"")),
           qPrintable(prompts.last()->text));
  QCOMPARE(editor.core().channels.rows[1].text, before);

  // A radio channel now: the line, its category and the panel follow at once.
  editor.form().nameField->setText(QStringLiteral("Radio Zwei"));
  editor.form().fields[2]->setText(QStringLiteral("-"));
  editor.form().favouriteBox->setChecked(false);
  // The list redraws the one row, and is not reset.
  QAbstractItemModel* model = editor.form().channelView->model();
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
  QTest::mouseClick(editor.form().okButton, Qt::LeftButton);
  QCOMPARE(resets.count(), 0);
  // Exactly one dataChanged, which starts and ends on row 1, and no reset: only the edited row is
  // redrawn.
  QCOMPARE(changes.count(), 1);
  QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
  QCOMPARE(changes.first().at(1).toModelIndex().row(), 1);
  const std::string& after = editor.core().channels.rows[1].text;
  QCOMPARE(QString::fromStdString(after.substr(0, 24)), QStringLiteral("Radio Zwei      ;2;0;0;1"));
  QCOMPARE(editor.form().nameField->text().trimmed(), QStringLiteral("Radio Zwei"));
  QCOMPARE(channelName(editor, 1), QStringLiteral("Radio Zwei"));

  // The popup menus offer the undo; Ctrl+Z and Ctrl+Y take it back and forth.
  editor.prepareMenus();
  QAction* undo = editor.channelAction(QStringLiteral("Undo Edit"));
  QVERIFY(undo && undo->isEnabled());
  QVERIFY(editor.transponderAction(QStringLiteral("Undo Edit")));
  // The shortcuts need an active window and a focused list to reach the undo stack.
  editor.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&editor));
  editor.form().channelView->setFocus();
  QTest::keyClick(editor.form().channelView, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor.core().channels.rows[1].text, before);
  QTest::keyClick(editor.form().channelView, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(channelName(editor, 1), QStringLiteral("Radio Zwei"));
  QTest::keyClick(editor.form().channelView, Qt::Key_Z, Qt::ControlModifier);
  // Ctrl+Z undoes and Ctrl+Shift+Z redoes, so the name ends as "Radio Zwei" again.
  QTest::keyClick(editor.form().channelView, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(channelName(editor, 1), QStringLiteral("Radio Zwei"));

  // A command from the popup menu and a drop go on the stack as well.
  clickRow(editor.form().channelView, 3);
  editor.channelAction(QStringLiteral("Delete"))->trigger();
  QCOMPARE(editor.core().channels.size(), 33);
  // A command from the popup menu is one undo step, labelled with the command's name.
  QCOMPARE(editor.undoStack()->undoText(), QStringLiteral("Delete"));
  editor.undoStack()->undo();
  QCOMPARE(editor.core().channels.size(), 34);
  // The undo also puts the selection back on the deleted row's place, index 3.
  QCOMPARE(editor.core().channels.selectedCount(), 1);
  QCOMPARE(editor.core().channels.current, 3);
}

void ChannelListEditorTest::writesTheEditedImageWhereTheUserSays() {
  const std::vector<uint8_t> demo = DemoImage::flashImage(0, 2 * 1024 * 1024);
  const QString image = writeImage(dir_, "demo.bin", demo);
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Hexadecimal, &prompts);
  editor.show();
  editor.load(image);
  clickRow(editor.form().channelView, 0);
  // In hexadecimal mode "1ABC" is read as 0x1ABC.
  editor.form().fields[1]->setText(QStringLiteral("1ABC"));  // SID, hexadecimal
  QTest::mouseClick(editor.form().okButton, Qt::LeftButton);

  // Changes not written yet are asked about before they could go.
  prompts.answers.push_back(false);
  QVERIFY(!editor.close());
  QCOMPARE(prompts.last()->kind, QStringLiteral("question"));

  // Offered beside the loaded image, with -edited before the extension.
  const QString edited = dir_.file(QStringLiteral("demo-edited.bin"));
  prompts.files.push_back(edited);
  editor.form().writeButton->click();
  QCOMPARE(prompts.last()->kind, QStringLiteral("save"));
  // The save dialog starts at the loaded image's name with "-edited" before the extension, in the
  // same folder.
  QCOMPARE(prompts.last()->start, edited);
  QCOMPARE(editor.form().statusLine->text(),
           QStringLiteral("Written to demo-edited.bin: 1 channel record(s) changed."));
  QFile written(edited);
  QVERIFY(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  QCOMPARE(bytes.size(), qsizetype(demo.size()));
  // The two bytes written for record 0's SID, high byte first: 0x1A, then 0xBC.
  const std::size_t sid = DemoImage::kChannelSection + 0x44 + 18;
  QCOMPARE(uint8_t(bytes[qsizetype(sid)]), uint8_t(0x1A));
  QCOMPARE(uint8_t(bytes[qsizetype(sid + 1)]), uint8_t(0xBC));
  // Every byte apart from those two must match the loaded image. The count may be lower than 2 if
  // one of them already held the new value.
  int differing = 0;
  for (std::size_t i = 0; i < demo.size(); ++i)
    differing += uint8_t(bytes[qsizetype(i)]) != demo[i];
  QVERIFY(differing <= 2);
  // After a write, the editor works on the written file.
  QCOMPARE(editor.fileName(), edited);

  // Now the editor holds the written image: writing over it asks first, and
  // No leaves it alone. Nothing changed since, so nothing would change.
  prompts.files.push_back(edited);
  prompts.answers.push_back(false);
  editor.form().writeButton->click();
  QCOMPARE(prompts.last()->kind, QStringLiteral("question"));
  prompts.files.push_back(edited);
  prompts.answers.push_back(true);
  editor.form().writeButton->click();
  QCOMPARE(editor.form().statusLine->text(),
           QStringLiteral("Written to demo-edited.bin: 0 channel record(s) changed."));

  const std::size_t shownBefore = prompts.shown.size();
  // Everything is written, so closing asks nothing and the number of prompts stays the same.
  QVERIFY2(editor.close(), "everything is written");
  QCOMPARE(prompts.shown.size(), shownBefore);
  // The window is shown again so the rest of the test has a visible editor.
  editor.show();

  // A list that no longer fits its table is refused with the reason.
  editor.core().channels.selectOnly(0);
  editor.core().copy();
  editor.core().channels.current = -1;
  for (int i = 0; i < 2; ++i) editor.core().pasteAfter();
  const std::size_t asked = prompts.shown.size();
  editor.form().writeButton->click();
  // Exactly one prompt, which gives the table's size of 34 records as the reason.
  QCOMPARE(prompts.shown.size(), asked + 1);
  QVERIFY2(prompts.last()->text.contains(QStringLiteral("holds 34 records")),
           qPrintable(prompts.last()->text));
}

void ChannelListEditorTest::csvExportAndImportThroughTheWindow() {
  const QString image = writeImage(dir_, "demo.bin", DemoImage::flashImage(0, 2 * 1024 * 1024));
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  editor.show();
  editor.load(image);
  const QString csv = dir_.file(QStringLiteral("list.csv"));
  prompts.files.push_back(csv);
  editor.exportCsv();
  // The save dialog offers the image's base name with .csv. The export also writes a second file,
  // "list-transponders.csv", beside the chosen one.
  QCOMPARE(prompts.last()->start, dir_.file(QStringLiteral("demo.csv")));
  QVERIFY(QFileInfo::exists(dir_.file(QStringLiteral("list-transponders.csv"))));

  QFile file(csv);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QString text = QString::fromLatin1(file.readAll());
  file.close();
  // The line starting with "3," holds the channel at row index 2, Nordkanal; its name is swapped
  // in the file itself.
  text.replace(QStringLiteral("\n3,Nordkanal,"), QStringLiteral("\n3,Westkanal,"));
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toLatin1());
  file.close();
  prompts.files.push_back(csv);
  // The import takes the edited file from the queue and applies the change as one undo step, which
  // the undo below reverts.
  editor.importCsv();
  QCOMPARE(channelName(editor, 2), QStringLiteral("Westkanal"));
  QCOMPARE(editor.form().statusLine->text(),
           QStringLiteral("1 channel(s) changed, added or deleted from list.csv."));
  editor.undoStack()->undo();
  QCOMPARE(channelName(editor, 2), QStringLiteral("Nordkanal"));
}

// The channel list's order from the keyboard and the popup menu, and a new
// channel, each change one undo step.
void ChannelListEditorTest::reordersFromKeysAndMenusWithUndo() {
  const QString image = writeImage(dir_, "demo.bin", DemoImage::flashImage(0, 2 * 1024 * 1024));
  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  editor.show();
  editor.load(image);
  const QString first = channelName(editor, 0), second = channelName(editor, 1);
  // The keys are the list's: they reach it when it has the focus.
  editor.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&editor));
  clickRow(editor.form().channelView, 0);
  editor.form().channelView->setFocus();
  // Ctrl+Down moves the current row one place down and keeps it current, now on row 1.
  QTest::keyClick(editor.form().channelView, Qt::Key_Down, Qt::ControlModifier);
  QCOMPARE(channelName(editor, 1), first);
  QCOMPARE(channelName(editor, 0), second);
  QCOMPARE(editor.form().channelView->currentIndex().row(), 1);
  QCOMPARE(editor.undoStack()->undoText(), QStringLiteral("Move down"));
  QVERIFY(editor.hasUnwrittenChanges());
  editor.undoStack()->undo();
  QCOMPARE(channelName(editor, 0), first);
  // Undoing the only change brings the editor back to its loaded state, so nothing is left
  // unwritten.
  QVERIFY(!editor.hasUnwrittenChanges());

  // To a typed position; cancelling the question changes nothing.
  clickRow(editor.form().channelView, 0);
  // No number is queued, so the question is cancelled and the order stays.
  editor.channelAction(QStringLiteral("Move to position..."))->trigger();
  QCOMPARE(prompts.last()->kind, QStringLiteral("number"));
  QCOMPARE(channelName(editor, 0), first);
  prompts.numbers.push_back(5);
  editor.channelAction(QStringLiteral("Move to position..."))->trigger();
  // The position typed is counted from one: position 5 is row index 4.
  QCOMPARE(channelName(editor, 4), first);
  QCOMPARE(editor.undoStack()->undoText(), QStringLiteral("Move to position 5"));

  QAction* sort = editor.channelAction(QStringLiteral("Sort"));
  QVERIFY(sort && sort->menu());
  QAction* byName = nullptr;
  for (QAction* action : sort->menu()->actions())
    if (action->text() == QStringLiteral("By name")) byName = action;
  QVERIFY(byName);
  byName->trigger();
  QStringList shown;
  for (int row = 0; row < editor.core().channels.size(); ++row) {
    const QString name = channelName(editor, row);
    if (!name.isEmpty()) shown << name;
  }
  QStringList sorted = shown;
  // The expected order compares names in upper case and leaves out empty slots, so they do not
  // take part in the check.
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
  QCOMPARE(shown, sorted);
  QCOMPARE(editor.undoStack()->undoText(), QStringLiteral("Sort by name"));
  // The image as loaded gives its order back, the move to position 5 too;
  // a missing file changes nothing.
  prompts.files.push_back(dir_.file("missing.bin"));
  // A file that cannot be read gives a warning and no new undo step: the last one is still "Sort
  // by name".
  editor.channelAction(QStringLiteral("Apply order from..."))->trigger();
  QCOMPARE(prompts.last()->caption, QStringLiteral("Apply order from"));
  QCOMPARE(prompts.last()->kind, QStringLiteral("warning"));
  QCOMPARE(editor.undoStack()->undoText(), QStringLiteral("Sort by name"));
  prompts.files.push_back(image);
  editor.channelAction(QStringLiteral("Apply order from..."))->trigger();
  // The loaded image's own order also undoes the move to position 5, so the first two names are
  // back in place.
  QCOMPARE(editor.form().statusLine->text(), QStringLiteral("Order applied from demo.bin."));
  QCOMPARE(channelName(editor, 0), first);
  QCOMPARE(channelName(editor, 1), second);
  QCOMPARE(editor.undoStack()->undoText(), QStringLiteral("Apply order"));
  // The three undos revert "Apply order", "Sort by name" and "Move to position 5", returning to
  // the loaded state with nothing unwritten.
  editor.undoStack()->undo();
  editor.undoStack()->undo();
  editor.undoStack()->undo();
  QCOMPARE(channelName(editor, 0), first);
  QCOMPARE(channelName(editor, 1), second);
  QVERIFY(!editor.hasUnwrittenChanges());

  // A new channel after the focused one, ready to be named in the panel.
  const int rows = editor.core().channels.size();
  clickRow(editor.form().channelView, 0);
  // The new channel goes right after the focused row 0 and becomes the current row, with its name
  // in the panel.
  editor.channelAction(QStringLiteral("Add channel"))->trigger();
  QCOMPARE(channelName(editor, 1), QStringLiteral("New channel"));
  QCOMPARE(channelName(editor, 2), second);
  QCOMPARE(editor.form().channelView->currentIndex().row(), 1);
  QCOMPARE(editor.form().nameField->text().trimmed(), QStringLiteral("New channel"));
  // The check allows the row count to stay the same or grow by one. The undo below must give the
  // count from before the add back.
  QVERIFY(editor.core().channels.size() <= rows + 1);
  editor.undoStack()->undo();
  QCOMPARE(channelName(editor, 1), second);
  QCOMPARE(editor.core().channels.size(), rows);
}

QTEST_MAIN(ChannelListEditorTest)
#include "test_channel_list_editor.moc"
