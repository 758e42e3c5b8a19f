// SPDX-License-Identifier: GPL-2.0-or-later
#include "FileEditorForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <vector>

#include "EditorGlyphs.h"
#include "HexFieldEdit.h"
#include "HexGrid.h"
#include "UiLook.h"
#include "ValueInspectorPanel.h"

namespace quorix {

namespace {

// The background of the results and history lists.
const QColor kLightGrey(0xE0, 0xE0, 0xE0);

// The label is sized to its text by adjustSize, with its top left at (left, top).
QLabel* label(QWidget* parent, const char* text, int left, int top) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->move(left, top);
  l->adjustSize();
  return l;
}

// A 12-px monospace field at the given place, handed to makeHexField with its digit count.
QLineEdit* hexEdit(QWidget* parent, const QRect& rect, int digits) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(rect);
  edit->setFont(monospaceFont(12));
  makeHexField(edit, digits, false);
  return edit;
}

// Same shape as the compare panel's buttons: flat, 23 x 22, never taking focus, with a 16-px
// glyph.
QToolButton* toolButton(QWidget* parent, int left, int top, EditorGlyph glyph, const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setGeometry(left, top, 23, 22);
  button->setIcon(editorGlyph(glyph));
  button->setIconSize(QSize(16, 16));
  button->setAutoRaise(true);
  button->setToolTip(tip);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Rows as high as the list's own item height, not as the font and the
// style would make them: the lists show as many lines as they always did.
class FixedRowDelegate : public QStyledItemDelegate {
public:
  // Keeps the width the style asks for but forces every row to `height_`, whatever the font would
  // give.
  FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

private:
  int height_;
};

// The delegate is parented to the list, so it is deleted with it.
void greyList(QAbstractItemView* list, int pixelSize, int rowHeight) {
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, kLightGrey);
  list->setPalette(palette);
  list->setFont(monospaceFont(pixelSize));
  list->setItemDelegate(new FixedRowDelegate(rowHeight, list));
}

QHeaderView* header(QWidget* parent, const QRect& rect, const QStringList& sections,
                    const std::vector<int>& widths) {
  // The model has columns but no rows. It exists only to give the header its titles.
  auto* model = new QStandardItemModel(0, static_cast<int>(sections.size()), parent);
  model->setHorizontalHeaderLabels(sections);
  auto* view = new QHeaderView(Qt::Horizontal, parent);
  view->setModel(model);
  view->setGeometry(rect);
  view->setSectionsClickable(false);
  // Only the listed widths are set. The last section stretches to the header's remaining width:
  // for the results header, 80 and 70 px, then the rest of the 633.
  for (std::size_t i = 0; i < widths.size(); ++i)
    view->resizeSection(static_cast<int>(i), widths[i]);
  view->setStretchLastSection(true);
  view->setDefaultAlignment(Qt::AlignCenter);
  return view;
}

void buildFillPanel(FileEditorForm& form, QWidget* parent) {
  // The panel is built inside the editor's grid area, so it lies over the grid. It starts hidden.
  QFrame* panel = form.fillPanel = new QFrame(parent);
  panel->setGeometry(160, 32, 337, 161);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setAutoFillBackground(true);
  QPalette face = panel->palette();
  // The panel takes the application's button colour as its face.
  face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
  panel->setPalette(face);
  auto* title = new QLabel(QStringLiteral("Fill Pattern mode"), panel);
  title->setGeometry(2, 2, 333, 20);
  title->setAutoFillBackground(true);
  QPalette navy = title->palette();
  navy.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
  navy.setColor(QPalette::WindowText, Qt::white);
  title->setPalette(navy);
  QFont bold = dialogFont();
  bold.setPixelSize(12);
  bold.setBold(true);
  title->setFont(bold);
  title->setIndent(6);
  label(panel, "Start address:", 24, 46);
  label(panel, "End address:", 136, 46);
  label(panel, "Fill value:", 248, 46);
  form.fillStart = hexEdit(panel, QRect(24, 64, 89, 23), 8);
  form.fillEnd = hexEdit(panel, QRect(136, 64, 89, 23), 8);
  form.fillValue = hexEdit(panel, QRect(248, 64, 41, 23), 2);
  // The three buttons share one row at y 112 and a 75 x 25 size. Only the left edge differs.
  auto button = [panel](const char* text, int left) {
    auto* b = new QPushButton(QString::fromLatin1(text), panel);
    b->setGeometry(left, 112, 75, 25);
    return b;
  };
  form.reloadButton = button("Reload", 24);
  form.fillCancelButton = button("Cancel", 152);
  form.fillOkButton = button("OK", 232);
  panel->hide();
}

void buildEditorTab(FileEditorForm& form, QWidget* tab, HexPage& page) {
  label(tab, "File action:", 8, 16);
  form.patternModeLabel = label(tab, "Pattern mode:", 72, 16);
  form.patternModeLabel->setCursor(Qt::PointingHandCursor);
  form.patternModeLabel->setToolTip(QStringLiteral("Integrity check against the opened file"));
  label(tab, "View mode:", 184, 16);
  label(tab, "File Offset:", 320, 16);
  label(tab, "Base address:", 416, 16);
  label(tab, "Jump to:", 536, 16);

  form.openButton = toolButton(tab, 8, 32, EditorGlyph::OpenFolder, QStringLiteral("Open"));
  form.saveButton = toolButton(tab, 32, 32, EditorGlyph::Disk, QStringLiteral("Save"));
  // Three checkable mode buttons at x 72, 96 and 120, matched by index to the glyphs and tips.
  const EditorGlyph modeGlyphs[] = {EditorGlyph::SearchText, EditorGlyph::SearchHex,
                                    EditorGlyph::SearchBinary};
  const char* modeTips[] = {"Text search", "Hexadecimal search", "Binary search"};
  for (int i = 0; i < 3; ++i) {
    form.modeButtons[i] =
        toolButton(tab, 72 + 24 * i, 32, modeGlyphs[i], QString::fromLatin1(modeTips[i]));
    form.modeButtons[i]->setCheckable(true);
  }
  form.fillButton = toolButton(tab, 144, 32, EditorGlyph::PaintBucket, QStringLiteral("Fill"));
  const EditorGlyph viewGlyphs[] = {EditorGlyph::Groups2, EditorGlyph::Groups4,
                                    EditorGlyph::Groups8, EditorGlyph::Groups16};
  for (int i = 0; i < 4; ++i) {
    form.viewButtons[i] = toolButton(tab, 184 + 24 * i, 32, viewGlyphs[i],
                                     QStringLiteral("Groups of %1 bytes").arg(2 << i));
    form.viewButtons[i]->setCheckable(true);
  }
  form.autoScrollButton =
      toolButton(tab, 280, 32, EditorGlyph::Clock, QStringLiteral("Auto-scroll"));
  form.autoScrollButton->setCheckable(true);

  // The file offset is shown in a sunken label, not an edit field, so it is only displayed. It
  // starts as eight zeros.
  form.fileOffsetPanel = new QLabel(QStringLiteral("00000000"), tab);
  form.fileOffsetPanel->setGeometry(320, 32, 89, 23);
  form.fileOffsetPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  form.fileOffsetPanel->setFont(monospaceFont(12));
  form.baseEdit = hexEdit(tab, QRect(416, 32, 73, 23), 8);
  form.baseEdit->setText(QStringLiteral("00000000"));
  form.applyBaseButton =
      toolButton(tab, 496, 32, EditorGlyph::Apply, QStringLiteral("Apply base address"));
  form.jumpEdit = hexEdit(tab, QRect(536, 32, 73, 23), 8);
  form.jumpEdit->setText(QStringLiteral("00000000"));
  form.jumpButton = toolButton(tab, 616, 32, EditorGlyph::JumpArrow, QStringLiteral("Jump"));

  auto* area = new QFrame(tab);
  // The grid area is 634 x 276 with a 1-px border. The grid sits at (1, 1) inside it.
  area->setGeometry(8, 72, 634, 276);
  area->setFrameStyle(QFrame::Box | QFrame::Plain);
  area->setAutoFillBackground(true);
  QPalette white = area->palette();
  white.setColor(QPalette::Window, Qt::white);
  area->setPalette(white);
  form.grid = new HexGrid(page, area);
  form.grid->setGeometry(1, 1, HexGrid::columnLeft(hex_layout::kColumns),
                         (hex_layout::kRows + 1) * HexGrid::kRowPitch);
  form.scrollBar = new QScrollBar(Qt::Vertical, area);
  // Sits inside the border on the right: x 634 - 1 - 16 = 617, 16 wide and 274 high (276 minus the
  // top and bottom border). The range stays 0–0 until something sets it, so the bar starts with
  // nothing to scroll.
  form.scrollBar->setGeometry(634 - 1 - 16, 1, 16, 274);
  form.scrollBar->setRange(0, 0);
  form.scrollBar->setPageStep(16);
  form.scrollBar->setFocusPolicy(Qt::NoFocus);
  // Built after the grid and the scroll bar, so the fill panel is a later child of the area and
  // draws above the grid.
  buildFillPanel(form, area);

  form.searchModeLabel = label(tab, "Hexadecimal search pattern:", 8, 360);
  form.patternBox = new QComboBox(tab);
  form.patternBox->setGeometry(8, 376, 553, 22);
  form.patternBox->setEditable(true);
  // NoInsert keeps a typed pattern out of the drop-down list when Enter is pressed.
  form.patternBox->setInsertPolicy(QComboBox::NoInsert);
  form.previousButton =
      toolButton(tab, 568, 376, EditorGlyph::PreviousArrow, QStringLiteral("Previous result"));
  form.searchButton = toolButton(tab, 592, 376, EditorGlyph::Binoculars, QStringLiteral("Search"));
  form.nextButton =
      toolButton(tab, 616, 376, EditorGlyph::NextArrow, QStringLiteral("Next result"));

  form.statusLine = new QLabel(tab);
  form.statusLine->setGeometry(8, 400, 470, 16);
  form.progress = new QProgressBar(tab);
  form.progress->setGeometry(484, 400, 100, 16);
  // The range 0–1000 gives steps of a tenth of a percent. The bar and its Cancel button both start
  // hidden.
  form.progress->setRange(0, 1000);
  form.progress->setTextVisible(false);
  form.progress->hide();
  form.cancelButton = new QPushButton(QStringLiteral("Cancel"), tab);
  form.cancelButton->setGeometry(588, 398, 53, 19);
  form.cancelButton->hide();
}

void buildResultsTab(FileEditorForm& form, QWidget* tab) {
  form.jumpToResultButton =
      toolButton(tab, 8, 16, EditorGlyph::JumpArrow, QStringLiteral("Jump to the result"));
  label(tab, "You can also easily doubleclick these items ...", 48, 24);
  form.clearResultsButton =
      toolButton(tab, 592, 16, EditorGlyph::BlankPage, QStringLiteral("Clear the list"));
  form.deleteResultsButton =
      toolButton(tab, 616, 16, EditorGlyph::RedCross, QStringLiteral("Delete the selected lines"));
  header(tab, QRect(8, 48, 633, 20),
         {QStringLiteral("Base + Offset"), QStringLiteral("File offset"),
          QStringLiteral("Searched pattern")},
         {80, 70});
  form.resultsView = new QListView(tab);
  form.resultsView->setGeometry(8, 68, 633, 333);
  form.resultsView->setUniformItemSizes(true);
  // ExtendedSelection lets several lines be picked, as the delete button's "selected lines" needs.
  // NoEditTriggers keeps the rows from being edited in place.
  form.resultsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  form.resultsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  greyList(form.resultsView, 12, FileEditorForm::kResultRowHeight);
}

void buildHistoryTab(FileEditorForm& form, QWidget* tab) {
  label(tab, "Files loaded into workspace ...", 8, 24);
  form.clearHistoryButton =
      toolButton(tab, 592, 16, EditorGlyph::BlankPage, QStringLiteral("Clear the list"));
  form.deleteHistoryButton =
      toolButton(tab, 616, 16, EditorGlyph::RedCross, QStringLiteral("Delete the selected line"));
  header(tab, QRect(8, 48, 633, 20),
         {QStringLiteral("Item"), QStringLiteral("Start"), QStringLiteral("End"),
          QStringLiteral("Length"), QStringLiteral("Filename")},
         {37, 70, 70, 70});
  // Unlike the results view, the history is a QListWidget, which holds its own items.
  form.historyList = new QListWidget(tab);
  form.historyList->setGeometry(8, 68, 633, 333);
  greyList(form.historyList, 12, FileEditorForm::kHistoryRowHeight);
}

// Undo, redo, the journal's menu and the inspector's switch over the free
// right end of the tab bar, so that every control of the tabs keeps its
// place.
void buildCornerButtons(FileEditorForm& form, QWidget* window) {
  // The corner widget reads the tab widget's geometry, so it must be built after that geometry is
  // set.
  auto* corner = new QWidget(window);
  // 127 px in all. The buttons start at 0, 23, 50, 77 and 104, leaving a 4-px gap after each of
  // the last three, and the last ends at 127.
  const int width = 5 * 23 + 12;
  // Right-aligned with the tab widget's right edge, on the tab bar's row.
  corner->setGeometry(form.pages->geometry().right() + 1 - width, form.pages->y(), width, 22);
  form.undoButton = toolButton(corner, 0, 0, EditorGlyph::Undo, QStringLiteral("Undo (Ctrl+Z)"));
  form.redoButton = toolButton(corner, 23, 0, EditorGlyph::Redo, QStringLiteral("Redo (Ctrl+Y)"));
  form.journalButton =
      toolButton(corner, 50, 0, EditorGlyph::Journal, QStringLiteral("Undo journal"));
  form.journalButton->setPopupMode(QToolButton::InstantPopup);
  form.inspectorButton =
      toolButton(corner, 77, 0, EditorGlyph::Inspector, QStringLiteral("Value inspector (Ctrl+I)"));
  form.inspectorButton->setCheckable(true);
  form.compareButton = toolButton(corner, 104, 0, EditorGlyph::Compare,
                                  QStringLiteral("Compare with a file beside it"));
  // raise puts the strip above the tab widget it overlaps.
  corner->raise();
}

}  // namespace

FileEditorForm buildFileEditorForm(QWidget* window, HexPage& page) {
  FileEditorForm form;
  form.pages = new QTabWidget(window);
  form.pages->setGeometry(8, 8, 660, 441);
  // The tabs are created without a parent; addTab moves each into the tab widget.
  auto* editorTab = new QWidget;
  auto* resultsTab = new QWidget;
  auto* historyTab = new QWidget;
  form.pages->addTab(editorTab, QStringLiteral("Editor"));
  form.pages->addTab(resultsTab, QStringLiteral("Search Results"));
  form.pages->addTab(historyTab, QStringLiteral("History workspace"));
  // The builders run after the tabs are added. buildCornerButtons runs last of the four because it
  // reads the tab widget's placement.
  buildEditorTab(form, editorTab, page);
  buildResultsTab(form, resultsTab);
  buildHistoryTab(form, historyTab);
  buildCornerButtons(form, window);
  form.inspector = new ValueInspectorPanel(window);
  // The inspector sits to the right of the tabs: x 676 = 8 + 660 + 8. It starts 22 px lower at y
  // 30 and is 22 px shorter, so its bottom lines up with the tabs' bottom at 449.
  form.inspector->setGeometry(676, 8 + 22, ValueInspectorPanel::kWidth, 441 - 22);
  form.inspector->hide();
  // The form is returned by value and holds only pointers. The widgets themselves belong to
  // `window` through their Qt parents.
  return form;
}

}  // namespace quorix
