// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelListEditor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <type_traits>

#include "ChannelListEditorForm.h"
#include "EditorIcons.h"
#include "EditorListView.h"
#include "DocumentStepCommand.h"
#include "Prompts.h"
#include "RowDelegates.h"
#include "RowListModel.h"
#include "UiLook.h"

namespace quorix {

namespace {

// Local copies of the form's heights that layoutClient uses to stack the control panel, the page
// headers, the lists and the bottom panels.
constexpr int kControlPanelHeight = ChannelListEditorForm::kControlPanelHeight;
constexpr int kEditPanelHeight = ChannelListEditorForm::kEditPanelHeight;
constexpr int kHeaderHeight = ChannelListEditorForm::kHeaderHeight;

// The window shows this title until load sets one that names the image's path.
const QString kInitialCaption = QStringLiteral("Channellist Editor");
// Handed unchanged to the prompts' open dialog by chooseAndLoad.
const QString kFirmwareFilter = QStringLiteral("Binary firmware files|*.BIN");

// The lists keep their texts in Latin-1, as the image's name bytes are.
QString latin1(const std::string& text) {
  // The explicit length keeps any null bytes in the text and needs no terminator; each byte
  // becomes the character of the same code.
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Restores the normal cursor however the work ends.
struct Hourglass {
  // Qt stacks override cursors, so each Hourglass pushes exactly one and its destructor pops that
  // one, also when the scope is left by an exception.
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};

// Copies a core list's selection, current row and top row into its view. Runs of selected rows are
// merged into ranges: with rows 2, 3, 4 and 7 selected, the loop selects [2,4] and then [7,7].
// ClearAndSelect replaces whatever the view had selected.
void pushSelection(EditorListView* view, RowListModel* model, RowList& list) {
  // Lays the items out at once so the page size and scroll range read below match the model's
  // current rows.
  if (model->showEdits()) view->doItemsLayout();
  QItemSelection selection;
  // i moves inside the loop: one row at a time over unselected rows, or past the end of a whole
  // run.
  for (int i = 0; i < list.size();) {
    if (!list.rows[i].selected) {
      ++i;
      continue;
    }
    int end = i;
    while (end + 1 < list.size() && list.rows[end + 1].selected) ++end;
    selection.select(model->index(i), model->index(end));
    i = end + 1;
  }
  QItemSelectionModel* selectionModel = view->selectionModel();
  selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
  // NoUpdate moves only the current index and leaves the selection just set untouched; no current
  // row clears it.
  selectionModel->setCurrentIndex(list.hasCurrent() ? model->index(list.current) : QModelIndex(),
                                  QItemSelectionModel::NoUpdate);
  // The page size must be known before clampTop can keep the top row within range, and only the
  // clamped value is given to the view.
  list.pageRows = view->pageRows();
  list.clampTop();
  view->setTopRow(list.top);
}

}  // namespace

// The flags give a fixed-size window with title, system menu, minimize and close buttons, but no
// maximize button.
ChannelListEditor::ChannelListEditor(NumberMode mode, Prompts* prompts, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      document_(mode),
      prompts_(prompts) {
  // Without a prompts object from the caller, the editor makes its own and keeps it in
  // ownPrompts_, so prompts_ is never null afterwards.
  if (!prompts_) {
    ownPrompts_ = std::make_unique<QtPrompts>(this);
    prompts_ = ownPrompts_.get();
  }
  setWindowTitle(kInitialCaption);
  setFont(dialogFont());
  // The starting size; applyPlace replaces it when the advanced mode or alignment places the
  // window.
  setFixedSize(kClientWidth, kClientHeight);

  // The form has to exist before anything is connected; layoutClient does nothing while
  // form_.pages is still null.
  form_ = buildChannelListEditorForm(this, kClientWidth);
  connectControlPanel();
  connectPages();
  connectEditPanel();
  // Must follow connectControlPanel, which creates the expand and collapse actions that the
  // transponder menu also lists.
  buildMenus();

  // Started by onDragOver; stopped by autoScrollTick, onDrop and the window losing activation.
  autoScrollTimer_ = new QTimer(this);
  autoScrollTimer_->setInterval(DragAutoScroll::kTickMs);
  connect(autoScrollTimer_, &QTimer::timeout, this, &ChannelListEditor::autoScrollTick);

  // Centres the client on the screen: on a screen 1920 wide at x 0 and a client 800 wide, the left
  // edge goes to (1920 - 800) / 2 = 560.
  const QRect screen = screenArea();
  move(screen.left() + (screen.width() - kClientWidth) / 2,
       screen.top() + (screen.height() - kClientHeight) / 2);
  layoutClient();
  // Called directly because the tab widget reports no change for the page it starts on; this
  // brings the core to the channel page and fills the edit panel.
  onPageShown(ChannelsPage);
}

ChannelListEditor::~ChannelListEditor() = default;

// --- building -------------------------------------------------------------

void ChannelListEditor::connectControlPanel() {
  // Runs first so both actions exist when the expand and collapse buttons take them as their
  // default actions.
  buildTransponderTableActions();
  form_.expandButton->setDefaultAction(expandAllAction_);
  form_.collapseButton->setDefaultAction(collapseAllAction_);
  // The combo box has the focus and hands its keys to the line edit directly
  // (no event filter sees them), so Enter is taken from the line edit's signal.
  connect(form_.searchBox->lineEdit(), &QLineEdit::returnPressed, this,
          &ChannelListEditor::runSearch);
  connect(form_.loadButton, &QToolButton::clicked, this, &ChannelListEditor::chooseAndLoad);
  connect(form_.writeButton, &QToolButton::clicked, this, &ChannelListEditor::writeFirmware);
  connect(form_.exportButton, &QToolButton::clicked, this, &ChannelListEditor::exportCsv);
  connect(form_.importButton, &QToolButton::clicked, this, &ChannelListEditor::importCsv);
  connect(form_.searchButton, &QToolButton::clicked, this, &ChannelListEditor::runSearch);
  connect(form_.searchBox, qOverload<int>(&QComboBox::activated), this,
          &ChannelListEditor::pickSearchResult);
  connect(form_.advancedButton, &QToolButton::toggled, this, &ChannelListEditor::setAdvancedMode);
  connect(form_.alignButton, &QToolButton::clicked, this, &ChannelListEditor::alignEditor);
  // The panel's check boxes are read at the click, and the change is recorded as one undo step
  // named Clear all.
  connect(form_.clearAllButton, &QToolButton::clicked, this, [this] {
    const FlagFilter flags = panelFlags();
    runRecorded(QStringLiteral("Clear all"),
                [this, flags] { return core().clearAllChannels(flags); });
  });
}

// The commands that both the control panel and the transponder menu offer:
// one action each, so text, hint, icon and enabled state are kept once. The
// menu shows its entries without icons, as all its other entries.
void ChannelListEditor::buildTransponderTableActions() {
  // Each entry binds a reference to the member that receives the new action, so the loop below
  // fills expandAllAction_ and collapseAllAction_.
  const struct {
    QAction*& action;
    const char* text;
    const char* hint;
    EditorIcon icon;
    void (ChannelEditor::*command)();
  } commands[] = {
      {expandAllAction_, "Expand all TP's", "Expand transponder table", EditorIcon::ExpandTable,
       &ChannelEditor::expandAll},
      {collapseAllAction_, "Collapse all TP's", "Collapse transponder table",
       EditorIcon::CollapseTable, &ChannelEditor::collapseAll},
  };
  for (const auto& c : commands) {
    // Parented to the editor, so they go with it.
    c.action = new QAction(editorIcon(c.icon), QString::fromLatin1(c.text), this);
    c.action->setToolTip(QString::fromLatin1(c.hint));
    c.action->setIconVisibleInMenu(false);
    // Expanding and collapsing go through run, not runRecorded: they make no undo step.
    connect(c.action, &QAction::triggered, this,
            [this, command = c.command] { run([this, command] { (core().*command)(); }); });
  }
}

void ChannelListEditor::connectPages() {
  // The pages' Resize events reach eventFilter, which lays the pages out again.
  form_.channelPage->installEventFilter(this);
  form_.transponderPage->installEventFilter(this);
  // Clicking the first section of either header shows or hides the control panel.
  connect(form_.channelHeader, &QHeaderView::sectionClicked, this, [this](int section) {
    if (section == 0) setControlPanelVisible(!controlPanelVisible_);
  });
  connect(form_.transponderHeader, &QHeaderView::sectionClicked, this, [this](int section) {
    if (section == 0) setControlPanelVisible(!controlPanelVisible_);
  });
  // Each view shows one of the core's two lists through its own RowListModel.
  channelModel_ = new RowListModel(core().channels, this);
  form_.channelView->setModel(channelModel_);
  transponderModel_ = new RowListModel(core().transponders, this);
  form_.transponderView->setModel(transponderModel_);

  // The core is the list's truth: the views report what the user did to it.
  connect(form_.channelView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            // syncing_ is set while showCore pushes the core's state into the views; the signals
            // that causes must not be written back.
            if (syncing_) return;
            // Deselected rows are cleared before selected ones are set, so a row reported in both
            // ends selected; the bound keeps r inside the core list.
            for (const QItemSelectionRange& range : deselected)
              for (int r = range.top(); r <= range.bottom() && r < core().channels.size(); ++r)
                core().channels.rows[r].selected = false;
            for (const QItemSelectionRange& range : selected)
              for (int r = range.top(); r <= range.bottom() && r < core().channels.size(); ++r)
                core().channels.rows[r].selected = true;
            // Only the channel list's selection feeds the edit panel; the transponder handlers
            // below just store the state.
            onChannelSelectionChanged();
          });
  connect(form_.channelView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (syncing_) return;
            // No valid index means no current row, kept as -1.
            core().channels.current = current.isValid() ? current.row() : -1;
            onChannelSelectionChanged();
          });
  connect(form_.transponderView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (syncing_) return;
            core().transponders.current = current.isValid() ? current.row() : -1;
          });
  connect(form_.transponderView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            if (syncing_) return;
            for (const QItemSelectionRange& range : deselected)
              for (int r = range.top(); r <= range.bottom() && r < core().transponders.size(); ++r)
                core().transponders.rows[r].selected = false;
            for (const QItemSelectionRange& range : selected)
              for (int r = range.top(); r <= range.bottom() && r < core().transponders.size(); ++r)
                core().transponders.rows[r].selected = true;
          });
  // The scroll bar's value is stored as the list's top row, which pushSelection gives back to the
  // view after each command.
  connect(form_.channelView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) {
    if (!syncing_) core().channels.top = top;
  });
  connect(form_.transponderView->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int top) {
            if (!syncing_) core().transponders.top = top;
          });
  // A double click does what the View TP channels entry does, and shows any message it returns.
  connect(form_.transponderView, &QListView::doubleClicked, this,
          [this] { run([this] { return core().viewTpChannels(); }); });
  connect(form_.channelView, &EditorListView::rowsDropped, this, &ChannelListEditor::onDrop);
  connect(form_.channelView, &EditorListView::draggedOver, this, &ChannelListEditor::onDragOver);
  connect(form_.pages, &QTabWidget::currentChanged, this, &ChannelListEditor::onPageShown);
}

void ChannelListEditor::connectEditPanel() {
  // The Ok button applies the panel; Enter in the fields only moves the focus, see eventFilter.
  connect(form_.okButton, &QPushButton::clicked, this, &ChannelListEditor::applyEditPanel);
  // The name, the three flag boxes and the seven identifier fields: eleven widgets whose Enter key
  // eventFilter takes.
  QWidget* fields[] = {form_.nameField, form_.favouriteBox, form_.parentalBox, form_.activeBox,
                       form_.fields[0], form_.fields[1],    form_.fields[2],   form_.fields[3],
                       form_.fields[4], form_.fields[5],    form_.fields[6]};
  for (QWidget* field : fields) field->installEventFilter(this);
}

// Adding a channel and the commands that reorder the channel list: the
// order the receiver shows. Moving up and down has keys of its own, from the
// channel list.
void ChannelListEditor::buildOrderEntries() {
  // Not wrapped in runRecorded: addChannel pushes its own undo step through the document.
  connect(channelMenu_->addAction(QStringLiteral("Add channel")), &QAction::triggered, this,
          &ChannelListEditor::addChannel);
  const struct {
    const char* text;
    QKeySequence key;
    void (ChannelEditor::*command)();
  } moves[] = {
      {"Move up", QKeySequence(Qt::CTRL | Qt::Key_Up), &ChannelEditor::moveSelectedUp},
      {"Move down", QKeySequence(Qt::CTRL | Qt::Key_Down), &ChannelEditor::moveSelectedDown},
  };
  for (const auto& move : moves) {
    QAction* action = channelMenu_->addAction(QString::fromLatin1(move.text));
    action->setShortcut(move.key);
    // The actions also belong to the channel list, so Ctrl+Up and Ctrl+Down work while the list or
    // a child has the focus, and the menu shows the keys.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    form_.channelView->addAction(action);
    // The entry's text is captured to name the undo step.
    connect(action, &QAction::triggered, this, [this, command = move.command, text = action->text()] {
      runRecorded(text, [this, command] { (core().*command)(); });
    });
  }
  connect(channelMenu_->addAction(QStringLiteral("Move to position...")), &QAction::triggered,
          this, &ChannelListEditor::moveToTypedPosition);
  connect(channelMenu_->addAction(QStringLiteral("Apply order from...")), &QAction::triggered,
          this, &ChannelListEditor::applyOrderFromFile);
  // Undo names come from the entry text: By name gives Sort by name, Favourites first gives Sort
  // favourites first.
  QMenu* sort = channelMenu_->addMenu(QStringLiteral("Sort"));
  const struct {
    const char* text;
    ChannelEditor::SortKey key;
  } sorts[] = {
      {"By name", ChannelEditor::SortKey::Name},
      {"By SID", ChannelEditor::SortKey::Sid},
      {"By transponder", ChannelEditor::SortKey::Transponder},
      {"Favourites first", ChannelEditor::SortKey::Favourite},
  };
  for (const auto& by : sorts) {
    QAction* action = sort->addAction(QString::fromLatin1(by.text));
    connect(action, &QAction::triggered, this, [this, key = by.key, text = action->text()] {
      runRecorded(QStringLiteral("Sort ") + text.toLower(), [this, key] { core().sortChannels(key); });
    });
  }
}

// The step count is taken first, so pushNewStep can see whether adding made exactly one new
// document step; a refusal shows a warning and changes nothing.
void ChannelListEditor::addChannel() {
  const std::size_t steps = document_.stepsDone();
  if (const std::optional<EditRefusal> refusal = document_.addChannel()) {
    prompts_->warning(QStringLiteral("Add channel"), QString::fromStdString(refusal->text()));
    return;
  }
  pushNewStep(steps);
  showCore();
  // The new channel is named next.
  form_.nameField->setFocus();
  form_.nameField->selectAll();
}

// Asks where the first selected channel goes among the unselected ones. With 10 channels and 3
// selected, rest is 7, so positions 1 to 8 are allowed and the first selected row plus one is
// proposed; cancel does nothing.
void ChannelListEditor::moveToTypedPosition() {
  RowList& list = core().channels;
  // With nothing selected no question is asked.
  if (list.selectedCount() == 0) return;
  const int rest = list.size() - list.selectedCount();
  const std::optional<int> position = prompts_->number(
      QStringLiteral("Move to position"),
      QStringLiteral("Position of the first selected channel (1 to %1):").arg(rest + 1),
      list.firstSelected() + 1, 1, rest + 1);
  if (!position) return;
  runRecorded(QStringLiteral("Move to position %1").arg(*position),
              [this, at = *position] { core().moveSelectedTo(at); });
}

void ChannelListEditor::buildMenus() {
  channelMenu_ = new QMenu(this);
  // Adds a top-level entry to the channel menu, connects it, and returns the action so a caller
  // can keep it.
  auto channelEntry = [this](const char* text, auto handler) {
    QAction* action = channelMenu_->addAction(QString::fromLatin1(text));
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  // Changes to the list go through runRecorded and become undo steps; Copy, the selection commands
  // and the jumps go through run and make none.
  channelEntry("Cut", [this] { runRecorded(QStringLiteral("Cut"), [this] { core().cut(); }); });
  channelEntry("Copy", [this] { run([this] { core().copy(); }); });
  // After pasting, the focus returns to the channel list.
  channelEntry("Paste", [this] {
    runRecorded(QStringLiteral("Paste"), [this] { core().paste(); });
    form_.channelView->setFocus();
  });
  channelEntry("Paste after", [this] {
    runRecorded(QStringLiteral("Paste after"), [this] { core().pasteAfter(); });
  });
  channelMenu_->addSeparator();
  channelEntry("Clear",
               [this] { runRecorded(QStringLiteral("Clear"), [this] { core().clear(); }); });
  channelEntry("Delete", [this] {
    runRecorded(QStringLiteral("Delete"), [this] { core().deleteSelected(); });
  });
  // The flag boxes are read when the entry is picked and passed to the core as the filter of the
  // selection.
  channelEntry("Select All", [this] {
    const FlagFilter filter = panelFlags();
    run([this, filter] { return core().selectAll(filter); });
  });
  channelEntry("Replace", [this] {
    runRecorded(QStringLiteral("Replace"), [this] { return core().replace(); });
    form_.channelView->setFocus();
  });
  channelEntry("Inverse selection", [this] { run([this] { core().inverseSelection(); }); });
  channelEntry("Select category", [this] { run([this] { core().selectCategory(); }); });
  channelEntry("Select search results", [this] { run([this] { core().selectSearchResults(); }); });
  channelMenu_->addSeparator();
  buildOrderEntries();
  channelMenu_->addSeparator();
  // && shows a single ampersand in a Qt menu text instead of marking a shortcut letter.
  advancedDragAction_ = channelMenu_->addAction(QStringLiteral("Advanced Drag && Drop"));
  advancedDragAction_->setCheckable(true);
  // The check mark starts from the core, and toggling writes the core's flag directly, without run
  // or showCore.
  advancedDragAction_->setChecked(core().advancedDragDrop);
  connect(advancedDragAction_, &QAction::toggled, this,
          [this](bool on) { core().advancedDragDrop = on; });
  channelMenu_->addSeparator();
  // Kept so prepareMenus can enable or disable them before the menu opens.
  jumpToTransponderAction_ = channelEntry(
      "Jump to transponder", [this] { run([this] { return core().jumpToTransponder(); }); });
  viewFamilyAction_ = channelEntry("View family channels",
                                   [this] { run([this] { return core().viewFamilyChannels(); }); });

  transponderMenu_ = new QMenu(this);
  auto transponderEntry = [this](const char* text, auto handler) {
    QAction* action = transponderMenu_->addAction(QString::fromLatin1(text));
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  selectTpAction_ = transponderEntry("Select TP channels",
                                     [this] { run([this] { return core().selectTpChannels(); }); });
  viewTpAction_ = transponderEntry("View TP channels",
                                   [this] { run([this] { return core().viewTpChannels(); }); });
  jumpToChannelAction_ = transponderEntry(
      "Jump to channel", [this] { run([this] { return core().jumpToChannel(); }); });
  transponderMenu_->addSeparator();
  // The same action objects as the control panel's buttons, so onPageShown enables both places at
  // once.
  transponderMenu_->addAction(expandAllAction_);
  transponderMenu_->addAction(collapseAllAction_);

  // Undo and redo of the channel list's changes, from either page; Ctrl+Y
  // and Ctrl+Shift+Z both redo.
  undoStack_ = new QUndoStack(this);
  // QUndoStack's actions add the next step's text to their label and enable themselves only when
  // there is something to undo or redo.
  QAction* undo = undoStack_->createUndoAction(this, QStringLiteral("Undo"));
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo = undoStack_->createRedoAction(this, QStringLiteral("Redo"));
  redo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // Added to the window itself, so the shortcuts work from either page without a menu being open.
  addAction(undo);
  addAction(redo);

  // Index 0 is the channel menu and 1 the transponder menu, in both entry arrays.
  QMenu* menus[] = {channelMenu_, transponderMenu_};
  for (int i = 0; i < 2; ++i) {
    menus[i]->addSeparator();
    menus[i]->addAction(undo);
    menus[i]->addAction(redo);
    menus[i]->addSeparator();
    // Starts with the visible-panel text; prepareMenus sets the text to the current state each
    // time a menu opens.
    controlPanelEntries_[i] = menus[i]->addAction(QString::fromStdString(controlPanelEntry(true)));
    connect(controlPanelEntries_[i], &QAction::triggered, this,
            [this] { setControlPanelVisible(!controlPanelVisible_); });
    editPanelEntries_[i] = menus[i]->addAction(QString::fromStdString(editPanelEntry(true)));
    connect(editPanelEntries_[i], &QAction::triggered, this,
            [this] { setEditPanelVisible(!editPanelVisible_); });
    connect(menus[i], &QMenu::aboutToShow, this, &ChannelListEditor::prepareMenus);
  }
  // The request gives the point in viewport coordinates, so it is mapped from the viewport to the
  // screen for popup.
  connect(form_.channelView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    channelMenu_->popup(form_.channelView->viewport()->mapToGlobal(at));
  });
  connect(form_.transponderView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) {
            transponderMenu_->popup(form_.transponderView->viewport()->mapToGlobal(at));
          });
}

// Returns the first top-level entry whose text matches exactly, or null; entries of the Sort
// submenu are not among these actions.
QAction* ChannelListEditor::channelAction(const QString& text) const {
  for (QAction* action : channelMenu_->actions())
    if (action->text() == text) return action;
  return nullptr;
}

QAction* ChannelListEditor::transponderAction(const QString& text) const {
  for (QAction* action : transponderMenu_->actions())
    if (action->text() == text) return action;
  return nullptr;
}

// Runs each time either menu is about to show, so enabled states and captions follow the core at
// that moment.
void ChannelListEditor::prepareMenus() {
  const bool jumps = core().channelJumpsEnabled();
  jumpToTransponderAction_->setEnabled(jumps);
  viewFamilyAction_->setEnabled(jumps);
  const TransponderMenuState menu = core().transponderMenu();
  jumpToChannelAction_->setEnabled(menu.jumpToChannel);
  selectTpAction_->setEnabled(menu.selectTpChannels);
  viewTpAction_->setEnabled(menu.viewTpChannels);
  // The core chooses this entry's caption as well as whether it is enabled.
  viewTpAction_->setText(QString::fromStdString(menu.viewTpCaption));
  for (int i = 0; i < 2; ++i) {
    controlPanelEntries_[i]->setText(
        QString::fromStdString(controlPanelEntry(controlPanelVisible_)));
    editPanelEntries_[i]->setText(QString::fromStdString(editPanelEntry(editPanelVisible_)));
  }
}

// --- loading ----------------------------------------------------------------

void ChannelListEditor::load(const QString& path) {
  // The title names the path asked for, even if reading it fails.
  setWindowTitle(QStringLiteral("Channel List Editor - [") + path + QLatin1Char(']'));
  // Steps of the previous image cannot be undone into the newly loaded one.
  undoStack_->clear();
  form_.statusLine->clear();
  TableLoadReport report;
  {
    Hourglass busy;
    // encodeName turns the path into the local 8-bit file name form that the document reads.
    report = document_.load(QFile::encodeName(path).toStdString());
    showCore();
  }
  // One warning box per reader warning, before the error box, if any.
  for (const std::string& warning : report.warnings)
    prompts_->warning(QStringLiteral("Warning"), latin1(warning));
  // The reader names why a file could not be read; the lists keep what was
  // read before it.
  if (!report.ok()) prompts_->warning(QStringLiteral("Error"), QString::fromStdString(report.error));
}

// Decodes the document's held path back into a QString; chooseAndLoad uses its emptiness to mean
// no file is held.
QString ChannelListEditor::fileName() const {
  return QFile::decodeName(QByteArray::fromStdString(document_.heldFile()));
}

// Unlike load, the title here names the file the document actually holds.
void ChannelListEditor::showCaption() {
  setWindowTitle(QStringLiteral("Channel List Editor - [") + fileName() + QLatin1Char(']'));
}

// The dialog starts in the folder of the held file, or in the home folder when there is none.
void ChannelListEditor::chooseAndLoad() {
  const QString start =
      fileName().isEmpty() ? QDir::homePath() : QFileInfo(fileName()).absolutePath();
  const QString path =
      prompts_->openFile(QStringLiteral("Load firmware from disk"), kFirmwareFilter, start);
  // The unwritten-changes question comes only after a file was picked; a cancelled dialog gives an
  // empty path and nothing happens.
  if (!path.isEmpty() && mayDropChanges()) load(path);
}

bool ChannelListEditor::hasUnwrittenChanges() const { return document_.hasUnwrittenChanges(); }

// Returns true at once when nothing is unwritten; otherwise the user's answer decides, and a yes
// means the changes may be lost.
bool ChannelListEditor::mayDropChanges() {
  if (!hasUnwrittenChanges()) return true;
  // The question may come from the main window's close: show which editor asks.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  return prompts_->question(QStringLiteral("Channel List Editor"),
                            QStringLiteral("The channel list has changes that were not written "
                                           "to disk.\rDiscard them?"));
}

// closeAgreed_ makes closeEvent accept without asking; it stays set afterwards.
void ChannelListEditor::closeWithoutQuestions() {
  closeAgreed_ = true;
  close();
}

// Ignoring the event keeps the window open with its changes.
void ChannelListEditor::closeEvent(QCloseEvent* event) {
  if (closeAgreed_ || mayDropChanges())
    event->accept();
  else
    event->ignore();
}

// --- mirroring the core -----------------------------------------------------

template <class Command>
void ChannelListEditor::run(Command command) {
  // A command reached through a signal while showCore is syncing is dropped.
  if (syncing_) return;
  // Commands returning void just refresh the views; the others return a MaybeMessage, shown only
  // after the views show the new state.
  if constexpr (std::is_void_v<decltype(command())>) {
    command();
    showCore();
  } else {
    const MaybeMessage message = command();
    showCore();
    showMessage(message);
  }
}

// Mirrors the whole core into the widgets: both lists, the page, the search box and the edit
// panel.
void ChannelListEditor::showCore() {
  // Set only around the two pushSelection calls, so the view signals they cause are not written
  // back into the core.
  syncing_ = true;
  pushSelection(form_.channelView, channelModel_, core().channels);
  pushSelection(form_.transponderView, transponderModel_, core().transponders);
  const int page = core().page == ChannelEditor::Page::Channels ? ChannelsPage : TranspondersPage;
  syncing_ = false;
  if (form_.pages->currentIndex() != page) form_.pages->setCurrentIndex(page);  // runs onPageShown

  // Blocks the search box's signals until the end of this function, so refilling it does not count
  // as picking a result.
  const QSignalBlocker block(form_.searchBox);
  form_.searchBox->clear();
  for (const SearchResult& result : core().searchResults)
    form_.searchBox->addItem(latin1(result.text));
  form_.searchBox->setEditText(latin1(core().searchText));
  // A result line is wider than the box: show its start (the name), not its
  // end, which the line edit would scroll to.
  form_.searchBox->lineEdit()->setCursorPosition(0);
  refreshEditPanel();
}

// Like run, but first copies the channel rows so noteChange can hand the document the state before
// the command; only channel rows are copied.
template <class Command>
void ChannelListEditor::runRecorded(const QString& text, Command command) {
  if (syncing_) return;
  const std::vector<ListRow> before = core().channels.rows;
  if constexpr (std::is_void_v<decltype(command())>) {
    command();
    noteChange(text, before);
    showCore();
  } else {
    const MaybeMessage message = command();
    noteChange(text, before);
    showCore();
    showMessage(message);
  }
}

// Counts the steps before note so pushNewStep can see whether note added one.
void ChannelListEditor::noteChange(const QString& text, const std::vector<ListRow>& before) {
  const std::size_t steps = document_.stepsDone();
  document_.note(text.toStdString(), before);
  pushNewStep(steps);
}

// An undo entry is pushed only when the document's step count rose by exactly one since
// stepsBefore; any other count pushes nothing. Undoing or redoing the entry calls showCore through
// the callback.
void ChannelListEditor::pushNewStep(std::size_t stepsBefore) {
  if (document_.stepsDone() != stepsBefore + 1) return;
  undoStack_->push(new DocumentStepCommand(QString::fromStdString(document_.undoText()), document_,
                                           [this] { showCore(); }));
}

void ChannelListEditor::applyEditPanel() {
  RowList& list = core().channels;
  // The panel edits only a single selected channel that is also the current row.
  if (list.selectedCount() != 1 || !list.hasCurrent()) {
    prompts_->warning(QStringLiteral("Edit"), QStringLiteral("Select one channel to edit."));
    return;
  }
  // The image keeps 8-bit names: a typed character beyond them is refused
  // by name, never turned into something else.
  const Outcome<std::string> name = utf8ToLatin1(form_.nameField->text().toStdString());
  if (!name) {
    prompts_->warning(QStringLiteral("Edit"),
                      QStringLiteral("Channel name: ") + QString::fromStdString(name.message()));
    return;
  }
  // The panel is rebuilt from the widgets and read back in the number mode; the order of texts
  // matches form_.fields 0 to 6, as in refreshEditPanel.
  EditPanelContents panel;
  panel.name = *name;
  panel.favourite = form_.favouriteBox->isChecked();
  panel.parental = form_.parentalBox->isChecked();
  panel.active = form_.activeBox->isChecked();
  std::string* texts[] = {&panel.tp,   &panel.sid,  &panel.vpid, &panel.apid,
                          &panel.vecm, &panel.aecm, &panel.pcr};
  for (int i = 0; i < 7; ++i) *texts[i] = form_.fields[i]->text().toStdString();

  const PanelEdit read = readEditPanel(panel, numberMode());
  const std::size_t steps = document_.stepsDone();
  // A refusal from reading the panel skips the document edit; either refusal shows a warning and
  // leaves the list unchanged.
  std::optional<EditRefusal> refusal = read.refusal;
  if (!refusal) refusal = document_.editCurrentChannel(read.edit);
  if (refusal) {
    prompts_->warning(QStringLiteral("Edit"), QString::fromStdString(refusal->text()));
    return;
  }
  pushNewStep(steps);
  showCore();
}

// The three flag boxes as a filter, in the order favourite, parental, active.
FlagFilter ChannelListEditor::panelFlags() const {
  return {form_.favouriteBox->isChecked(), form_.parentalBox->isChecked(),
          form_.activeBox->isChecked()};
}

void ChannelListEditor::showStatus(const QString& text) {
  form_.statusLine->setText(text);
  // The tooltip carries the whole text when the line is too narrow for it.
  form_.statusLine->setToolTip(text);
}

// No message shows nothing; the caption is read as UTF-8 and the text as Latin-1, and only a
// warning icon gives a warning box.
void ChannelListEditor::showMessage(const MaybeMessage& message) {
  if (!message) return;
  const QString caption = QString::fromStdString(message->caption);
  const QString text = latin1(message->text);
  if (message->icon == EditorMessage::Icon::Warning)
    prompts_->warning(caption, text);
  else
    prompts_->message(caption, text);
}

// Maps the tab index to the core's page; only a real change of page moves the core and empties the
// search box, with its signals blocked.
void ChannelListEditor::onPageShown(int index) {
  const auto page =
      index == TranspondersPage ? ChannelEditor::Page::Transponders : ChannelEditor::Page::Channels;
  if (core().page != page) {
    core().showPage(page);
    const QSignalBlocker block(form_.searchBox);
    form_.searchBox->clear();
    form_.searchBox->setEditText({});
  }
  // Expand and collapse apply only to the transponder table.
  expandAllAction_->setEnabled(page == ChannelEditor::Page::Transponders);
  collapseAllAction_->setEnabled(page == ChannelEditor::Page::Transponders);
  if (page == ChannelEditor::Page::Channels) refreshEditPanel();
}

void ChannelListEditor::onChannelSelectionChanged() { refreshEditPanel(); }

// A hidden panel is not filled; setEditPanelVisible fills it when it is shown again. The seven
// identifier fields and their labels show only in the advanced mode.
void ChannelListEditor::refreshEditPanel() {
  if (!editPanelVisible_) return;
  for (int i = 0; i < 7; ++i) {
    form_.fieldLabels[i]->setVisible(advanced_);
    form_.fields[i]->setVisible(advanced_);
  }
  const EditPanelContents panel = core().editPanel();
  form_.nameField->setText(latin1(panel.name));
  form_.favouriteBox->setChecked(panel.favourite);
  form_.parentalBox->setChecked(panel.parental);
  form_.activeBox->setChecked(panel.active);
  const std::string* values[] = {&panel.tp,   &panel.sid,  &panel.vpid, &panel.apid,
                                 &panel.vecm, &panel.aecm, &panel.pcr};
  for (int i = 0; i < 7; ++i) form_.fields[i]->setText(latin1(*values[i]));
}

// --- search -----------------------------------------------------------------

void ChannelListEditor::runSearch() {
  // The text is read before run, and the core gets it in Latin-1, as its lists keep their texts.
  const QString text = form_.searchBox->currentText();
  run([this, text] {
    core().searchText = text.toLatin1().toStdString();
    core().search();
  });
}

void ChannelListEditor::pickSearchResult(int index) {
  // The index is the combo's row, which showCore filled in the order of the core's search results.
  run([this, index] { core().pickResult(index); });
}

// --- drag and drop ----------------------------------------------------------

void ChannelListEditor::onDrop(int row) {
  // A drop ends any auto-scrolling first.
  autoScroll_.dragEnded();
  autoScrollTimer_->stop();
  DropOutcome outcome;
  {
    Hourglass busy;
    const std::vector<ListRow> before = core().channels.rows;
    // A negative row means the drop landed below the last row.
    outcome = core().drop(row < 0 ? DropTarget::belowLastRow() : DropTarget::onRow(row));
    // The drop is recorded as one undo step named Drag and drop.
    noteChange(QStringLiteral("Drag and drop"), before);
    showCore();
  }
  // The row that was under the pointer moved up: keep the pointer on it.
  if (outcome.pointerUpOneRow) QCursor::setPos(QCursor::pos() - QPoint(0, kEditorRowHeight));
  showMessage(outcome.message);
}

void ChannelListEditor::onDragOver() {
  // The timer starts only when the auto-scroll state asks for it; the window is raised while
  // dragged over.
  if (autoScroll_.dragOver()) autoScrollTimer_->start();
  raise();
}

// Gathers the pointer in viewport coordinates with the view's size and rows, lets autoScroll_
// decide, and scrolls by one row per tick up or down.
void ChannelListEditor::autoScrollTick() {
  DragAutoScroll::Pointer pointer;
  const QPoint at = form_.channelView->viewport()->mapFromGlobal(QCursor::pos());
  pointer.windowActive = isActiveWindow();
  pointer.listDragging = form_.channelView->dragging();
  pointer.x = at.x();
  pointer.y = at.y();
  pointer.width = form_.channelView->viewport()->width();
  pointer.height = form_.channelView->viewport()->height();
  pointer.topRow = form_.channelView->topRow();
  pointer.rowCount = core().channels.size();
  switch (autoScroll_.tick(pointer)) {
    case DragAutoScroll::Step::StopTimer: autoScrollTimer_->stop(); break;
    case DragAutoScroll::Step::ScrollUp: form_.channelView->setTopRow(pointer.topRow - 1); break;
    case DragAutoScroll::Step::ScrollDown: form_.channelView->setTopRow(pointer.topRow + 1); break;
    case DragAutoScroll::Step::Wait:
    case DragAutoScroll::Step::Nothing: break;
  }
}

void ChannelListEditor::changeEvent(QEvent* event) {
  // Losing activation ends auto-scrolling, so the timer does not keep scrolling behind another
  // window.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
    autoScroll_.dragEnded();
    autoScrollTimer_->stop();
  }
  QWidget::changeEvent(event);
}

// --- panels, modes and geometry ---------------------------------------------

void ChannelListEditor::setControlPanelVisible(bool visible) {
  // Each panel toggle lays the client out again at once.
  controlPanelVisible_ = visible;
  layoutClient();
}

void ChannelListEditor::setEditPanelVisible(bool visible) {
  editPanelVisible_ = visible;
  layoutClient();
  // Refreshes on show because refreshEditPanel skips a hidden panel.
  if (visible) refreshEditPanel();
}

void ChannelListEditor::setAdvancedMode(bool on) {
  advanced_ = on;
  {
    // The button is set with its signals blocked, so a change made here does not call
    // setAdvancedMode again through toggled.
    const QSignalBlocker block(form_.advancedButton);
    form_.advancedButton->setChecked(on);
  }
  const QRect screen = screenArea();
  // The window is moved and resized for the mode only when not maximized, then aligned, then the
  // panel shows or hides the identifier fields.
  if (!isMaximized()) applyPlace(switchedWindowPlace(on, screen.width(), screen.height()));
  alignEditor();
  refreshEditPanel();
}

void ChannelListEditor::alignEditor() {
  // A maximized window keeps its place.
  if (isMaximized()) return;
  const QRect screen = screenArea();
  applyPlace(alignedWindowPlace(framePlace(), advanced_, screen.width(), screen.height()));
}

QRect ChannelListEditor::screenArea() const {
  // A stored screenArea_ is used instead of the real screen.
  if (screenArea_) return *screenArea_;
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  // Without any screen a 1024 by 768 area at the origin is assumed.
  return shown ? shown->geometry() : QRect(0, 0, 1024, 768);
}

WindowRect ChannelListEditor::framePlace() const {
  const QRect frame = frameGeometry();
  return {frame.x(), frame.y(), frame.width(), frame.height()};
}

// The places are those of the outer frame; the client takes what the border
// leaves.
void ChannelListEditor::applyPlace(const WindowRect& place) {
  // The border is the frame minus the client: a frame 816 wide over a client 800 wide gives 16, so
  // a place 1000 wide gets a client 984 wide.
  const int borderWidth = frameGeometry().width() - width();
  const int borderHeight = frameGeometry().height() - height();
  // The client size never falls below one pixel.
  setFixedSize(std::max(1, place.width - borderWidth), std::max(1, place.height - borderHeight));
  move(place.left, place.top);
}

void ChannelListEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutClient();
}

void ChannelListEditor::layoutClient() {
  // Resize events can arrive before the form is built; nothing is laid out until then.
  if (!form_.pages) return;
  int y = 0;
  form_.controlPanel->setVisible(controlPanelVisible_);
  if (controlPanelVisible_) {
    form_.controlPanel->setGeometry(0, 0, width(), kControlPanelHeight);
    y = kControlPanelHeight;
  }
  // The pages take all the height the control panel leaves.
  form_.pages->setGeometry(0, y, width(), height() - y);
  for (QWidget* page : {form_.channelPage, form_.transponderPage}) {
    const int w = page->width(), h = page->height();
    // Each page stacks its header, its list and, when shown, its bottom panel; the list never gets
    // a negative height.
    const int bottom = editPanelVisible_ ? kEditPanelHeight : 0;
    QHeaderView* header = page == form_.channelPage ? form_.channelHeader : form_.transponderHeader;
    EditorListView* view = page == form_.channelPage ? form_.channelView : form_.transponderView;
    // The channel page's bottom panel is the edit panel; the transponder page shows lockedPanel in
    // the same place.
    QWidget* panel =
        page == form_.channelPage ? static_cast<QWidget*>(form_.editPanel) : form_.lockedPanel;
    header->setGeometry(0, 0, w, kHeaderHeight);
    view->setGeometry(0, kHeaderHeight, w, std::max(0, h - kHeaderHeight - bottom));
    panel->setGeometry(0, h - kEditPanelHeight, w, kEditPanelHeight);
    panel->setVisible(editPanelVisible_);
  }
  // The core's lists learn how many rows a page now shows, for paging and clamping the top row.
  core().channels.pageRows = form_.channelView->pageRows();
  core().transponders.pageRows = form_.transponderView->pageRows();
}

bool ChannelListEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize &&
      (watched == form_.channelPage || watched == form_.transponderPage)) {
    layoutClient();
    // Returning false lets the page handle its own resize as well.
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  // Enter moves on to the next field the edit panel shows (the narrow mode
  // hides the identifiers), and after the last one back to the name.
  auto* widget = qobject_cast<QWidget*>(watched);
  // Only Enter in a direct child of the edit panel is handled; other keys and widgets go on as
  // usual.
  if (widget == nullptr || widget->parent() != form_.editPanel) return false;
  QWidget* next = widget->nextInFocusChain();
  // A field here is a visible child of the edit panel that takes tab focus, never the Ok button.
  auto isField = [this](QWidget* w) {
    return w->parent() == form_.editPanel && w != form_.okButton && w->isVisible() &&
           (w->focusPolicy() & Qt::TabFocus);
  };
  while (next != form_.nameField && !isField(next)) next = next->nextInFocusChain();
  next->setFocus();
  // The Enter is consumed, so it neither reaches the field nor presses a button.
  return true;
}

ChannelListEditor* openChannelListEditor(QWidget* parent, const QString& imagePath, NumberMode mode,
                                         Prompts* prompts) {
  auto* editor = new ChannelListEditor(mode, prompts, parent);
  // The editor deletes itself once closed, so the returned pointer is no longer valid after that.
  editor->setAttribute(Qt::WA_DeleteOnClose);
  // Shown before loading so the window, its hourglass and the load warnings are on screen; raised
  // and activated again after the load.
  editor->show();
  editor->load(imagePath);
  editor->raise();
  editor->activateWindow();
  return editor;
}

}  // namespace quorix
