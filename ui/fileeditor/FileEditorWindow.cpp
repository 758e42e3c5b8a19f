// SPDX-License-Identifier: GPL-2.0-or-later
#include "FileEditorWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>

#include "ClipboardText.h"
#include "ComparePanel.h"
#include "EditorFields.h"
#include "EditorTexts.h"
#include "HexField.h"
#include "HexGrid.h"
#include "HexText.h"
#include "Prompts.h"
#include "RangeTools.h"
#include "ResultsModel.h"
#include "UiLook.h"
#include "ValueInspector.h"
#include "ValueInspectorPanel.h"

namespace quorix {

// The window shows only a title and a close button, since CustomizeWindowHint drops the other
// decorations. page_ is bound to session_.page(), so session_ must be declared before page_ in the
// class: members are built in declaration order, not in initializer-list order.
FileEditorWindow::FileEditorWindow(const FileEditorSetup& setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      prompts_(setup.prompts),
      session_(setup.workingCopy.toStdString()),
      page_(session_.page()) {
  setWindowTitle(QString::fromLatin1(editor_text::kCaption));
  // This fixed size is only the editor's own area. layoutSidePanels widens it later while the
  // inspector or the compare panel is shown.
  setFixedSize(kClientWidth, kClientHeight);
  setFont(dialogFont());
  // The form must exist before any step below, because every connect, the results model and the
  // timers reach their widgets through form_.
  form_ = buildFileEditorForm(this, page_);
  results_ = new ResultsModel(this);
  form_.resultsView->setModel(results_);
  connectEditorTab();
  connectFillPanel();
  connectListTabs();
  addShortcuts();
  buildJournalMenu();
  connect(form_.undoButton, &QToolButton::clicked, this, &FileEditorWindow::undoClicked);
  connect(form_.redoButton, &QToolButton::clicked, this, &FileEditorWindow::redoClicked);
  connect(form_.inspectorButton, &QToolButton::toggled, this, &FileEditorWindow::setInspectorShown);
  connect(form_.inspector, &ValueInspectorPanel::valueTyped, this,
          &FileEditorWindow::inspectorValueTyped);
  connect(form_.compareButton, &QToolButton::clicked, this,
          &FileEditorWindow::compareButtonClicked);
  form_.grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(form_.grid, &QWidget::customContextMenuRequested, this, &FileEditorWindow::showGridMenu);

  // Auto-scroll advances the page every 200 ms. A tick that falls during a long run is skipped,
  // because the worker owns the page then. When autoScrollTick reports no further movement,
  // auto-scroll switches itself off, which also unchecks its button.
  autoScrollTimer_.setInterval(200);
  connect(&autoScrollTimer_, &QTimer::timeout, this, [this] {
    if (busy()) return;
    if (!page_.autoScrollTick()) setAutoScroll(false);
    pageChanged();
  });
  // The bar is refreshed every 100 ms, only while runLong has the timer started.
  progressTimer_.setInterval(100);
  connect(&progressTimer_, &QTimer::timeout, this, [this] {
    const std::uint64_t total = session_.progressTotal();
    // The bar gets the share done in thousandths. For example, 250 of 1000 bytes gives 250, and 3
    // of 7 gives 428 because of integer division. A zero total shows 0 instead of dividing by
    // zero.
    form_.progress->setValue(total == 0 ? 0
                                        : static_cast<int>(session_.progressDone() * 1000 / total));
  });
  // The first refresh and pageChanged fill the offset panel, scroll bar, status line and grid
  // before the window is first shown.
  page_.refresh();
  pageChanged();
}

FileEditorWindow::~FileEditorWindow() {
  // Cancellation is requested before finishWork, the same pairing closeEvent uses when a run is
  // still going.
  session_.cancelWork();
  session_.finishWork();
}

void FileEditorWindow::addShortcuts() {
  // Shortcut targets all live on the Editor tab (index 0), so that tab is brought forward first.
  // Selecting a line edit's text lets the user's typing replace the old value.
  auto focusField = [this](QWidget* field) {
    form_.pages->setCurrentIndex(0);
    field->setFocus(Qt::ShortcutFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
  };
  const struct {
    QKeySequence keys;
    std::function<void()> action;
  } shortcuts[] = {
      // The keys do what their buttons do, and only while the buttons may be used.
      {QKeySequence::Open, [this] { form_.openButton->click(); }},
      {QKeySequence::Save, [this] { form_.saveButton->click(); }},
      {QKeySequence::Find, [=, this] { focusField(form_.patternBox->lineEdit()); }},
      {QKeySequence(Qt::Key_F3), [this] { nextResult(); }},
      {QKeySequence(Qt::CTRL | Qt::Key_G), [=, this] { focusField(form_.jumpEdit); }},
      // A field with the focus takes these keys for its own text first.
      {QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undoClicked(); }},
      {QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { redoClicked(); }},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { redoClicked(); }},
      {QKeySequence(Qt::CTRL | Qt::Key_I), [this] { form_.inspectorButton->toggle(); }},
      {QKeySequence::Copy, [this] { copySelection(CopyForm::BytesAndHexText); }},
      {QKeySequence(Qt::Key_F8), [this] { stepToDifference(true); }},
      {QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { stepToDifference(false); }},
      {QKeySequence::Paste, [this] { pasteClipboard(FileEditorSession::PastePlace::AtCursor); }},
  };
  // Each QShortcut is parented to the window, so it is deleted with it. A shortcut fires while
  // focus is anywhere in this window.
  for (const auto& s : shortcuts)
    connect(new QShortcut(s.keys, this), &QShortcut::activated, this, s.action);
}

void FileEditorWindow::connectEditorTab() {
  const FileEditorForm& f = form_;
  // With the filter installed, a mouse press on the pattern mode label reaches eventFilter, which
  // starts the integrity check.
  f.patternModeLabel->installEventFilter(this);
  connect(f.openButton, &QToolButton::clicked, this, &FileEditorWindow::openClicked);
  connect(f.saveButton, &QToolButton::clicked, this, &FileEditorWindow::saveClicked);
  // The position in this array must match the mode button order and setPatternMode's label texts.
  // setPatternMode indexes both by the enum's integer value.
  const PatternMode modes[] = {PatternMode::Text, PatternMode::Hexadecimal, PatternMode::Binary};
  for (int i = 0; i < 3; ++i)
    connect(f.modeButtons[i], &QToolButton::clicked, this,
            [this, mode = modes[i]] { setPatternMode(mode); });
  connect(f.fillButton, &QToolButton::clicked, this, &FileEditorWindow::showFillPanel);
  // 2 << i yields the group sizes in button order: i = 0, 1, 2, 3 gives 2, 4, 8 and 16 bytes.
  for (int i = 0; i < 4; ++i)
    connect(f.viewButtons[i], &QToolButton::clicked, this,
            [this, bytes = 2 << i] { setGroupBytes(bytes); });
  connect(f.autoScrollButton, &QToolButton::toggled, this, &FileEditorWindow::setAutoScroll);
  connect(f.baseEdit, &QLineEdit::returnPressed, this, &FileEditorWindow::applyBaseClicked);
  connect(f.applyBaseButton, &QToolButton::clicked, this, &FileEditorWindow::applyBaseClicked);
  connect(f.jumpEdit, &QLineEdit::returnPressed, this, &FileEditorWindow::jumpClicked);
  connect(f.jumpButton, &QToolButton::clicked, this, &FileEditorWindow::jumpClicked);
  connect(f.grid, &HexGrid::pageChanged, this, &FileEditorWindow::pageChanged);
  // The value is compared with the page's position so a scroll bar move that merely echoes the
  // page does not scroll again. pageChanged also blocks the bar's signals while it sets the value.
  connect(f.scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (static_cast<std::uint32_t>(value) == page_.scrollPosition()) return;
    page_.scrollTo(value);
    pageChanged();
  });
  // The combo box has the focus and hands its keys to the line edit directly
  // (no event filter sees them), so Enter is taken from the line edit's signal.
  connect(f.patternBox->lineEdit(), &QLineEdit::returnPressed, this,
          &FileEditorWindow::searchClicked);
  // Picking an earlier pattern from the drop-down list searches for it at once.
  connect(f.patternBox, &QComboBox::activated, this, [this] { searchClicked(); });
  connect(f.previousButton, &QToolButton::clicked, this, &FileEditorWindow::previousResult);
  connect(f.searchButton, &QToolButton::clicked, this, &FileEditorWindow::searchClicked);
  connect(f.nextButton, &QToolButton::clicked, this, &FileEditorWindow::nextResult);
  connect(f.cancelButton, &QPushButton::clicked, this, &FileEditorWindow::cancelLongRun);

  // The start state is text search with 8-byte groups. Navigation begins with Previous and Next
  // matching an empty result list.
  setPatternMode(PatternMode::Text);
  setGroupBytes(8);
  updateNavigationButtons();
}

void FileEditorWindow::connectFillPanel() {
  // Enter in any of the three fill fields acts like OK: a fill, never a reload.
  for (QLineEdit* edit : {form_.fillStart, form_.fillEnd, form_.fillValue})
    connect(edit, &QLineEdit::returnPressed, this, [this] { fillClicked(false); });
  connect(form_.reloadButton, &QPushButton::clicked, this, [this] { fillClicked(true); });
  connect(form_.fillCancelButton, &QPushButton::clicked, this, &FileEditorWindow::hideFillPanel);
  connect(form_.fillOkButton, &QPushButton::clicked, this, [this] { fillClicked(false); });
}

void FileEditorWindow::connectListTabs() {
  connect(form_.jumpToResultButton, &QToolButton::clicked, this, &FileEditorWindow::jumpToResult);
  connect(form_.clearResultsButton, &QToolButton::clicked, this, &FileEditorWindow::clearResults);
  connect(form_.deleteResultsButton, &QToolButton::clicked, this, &FileEditorWindow::deleteResults);
  connect(form_.resultsView, &QListView::doubleClicked, this, &FileEditorWindow::jumpToResult);
  connect(form_.clearHistoryButton, &QToolButton::clicked, this, [this] {
    // The list is redrawn from the session only when the clear succeeds, so a failed clear leaves
    // the shown lines as they were.
    if (Outcome<> cleared = session_.clearHistory(); !cleared) return warnError(cleared.message());
    showHistory();
  });
  connect(form_.deleteHistoryButton, &QToolButton::clicked, this, [this] {
    // A row of -1 means no history line is current, and nothing is deleted.
    const int row = form_.historyList->currentRow();
    if (row < 0) return;
    const Outcome<> deleted = session_.deleteHistoryLine(static_cast<std::size_t>(row));
    if (!deleted) return warnError(deleted.message());
    showHistory();
  });
}
bool FileEditorWindow::eventFilter(QObject* watched, QEvent* event) {
  // The press is consumed so the label does nothing else with it. All other events take the normal
  // path.
  if (watched == form_.patternModeLabel && event->type() == QEvent::MouseButtonPress) {
    integrityCheck();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FileEditorWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The grid gets the keyboard focus each time the window appears, so typing edits bytes right
  // away.
  form_.grid->setFocus();
}

void FileEditorWindow::closeEvent(QCloseEvent* event) {
  // Closing during a run cancels it first. The run's completion callback still arrives later
  // through the queued call.
  if (busy()) {
    // The work's own ending still runs, from the queued call, once the
    // worker is back.
    session_.cancelWork();
    session_.finishWork();
  }
  // A declined discard ignores the close and keeps the window. Any run cancelled above stays
  // cancelled.
  if (!confirmDiscard()) {
    event->ignore();
    return;
  }
  event->accept();
}

bool FileEditorWindow::confirmDiscard() {
  const WorkspaceView workspace = session_.view();
  // Edits typed on the page but not yet written back count as unsaved too. Nothing is asked when
  // no workspace is open.
  const bool unsaved =
      workspace.isOpen() && (workspace.changedSinceSaved() || page_.pendingEdits());
  if (!unsaved) return true;
  return prompts_->question(QString::fromLatin1(editor_text::kCaption),
                            QString::fromLatin1(editor_text::kUnsavedChanges));
}

void FileEditorWindow::warn(const QString& caption, const std::string& text) {
  prompts_->warning(caption, QString::fromStdString(text));
}

void FileEditorWindow::warnError(const std::string& text) {
  warn(QString::fromLatin1(editor_text::kError), text);
}

void FileEditorWindow::plainMessage(const std::string& text) {
  prompts_->warning(QApplication::applicationName(), QString::fromStdString(text));
}

QString FileEditorWindow::captionText() const {
  const WorkspaceView workspace = session_.view();
  if (!workspace.isOpen()) return QString::fromLatin1(editor_text::kCaption);
  // With a workspace open, the caption becomes "File Editor - [" plus the source name plus "]".
  return QStringLiteral("File Editor - [") + QString::fromStdString(workspace.sourceName()) +
         QStringLiteral("]");
}

void FileEditorWindow::pageChanged() {
  // The offset panel shows the scroll position times 16. For example, a position of 3 shows hex8
  // of 48.
  form_.fileOffsetPanel->setText(
      QString::fromStdString(hex8(std::uint64_t{page_.scrollPosition()} * 16)));
  {
    // The blocker keeps setRange and setValue from firing valueChanged, which would send the page
    // back into scrollTo.
    const QSignalBlocker quiet(form_.scrollBar);
    form_.scrollBar->setRange(0, static_cast<int>(session_.view().scrollRange()));
    form_.scrollBar->setValue(static_cast<int>(page_.scrollPosition()));
  }
  // During a run the status line keeps the run's own text, such as "Searching ...".
  if (!busy()) form_.statusLine->setText(QString::fromStdString(page_.status()));
  form_.grid->redrawChanges();
  updateUndoButtons();
  updateInspector();
  // The compared file follows the editor's scrolling, but not during a run, when the worker owns
  // the session.
  if (comparePanel_ != nullptr && !busy()) {
    session_.followWithCompared();
    comparePanel_->grid()->redrawChanges();
  }
}

void FileEditorWindow::refreshPage() {
  page_.refresh();
  pageChanged();
}

void FileEditorWindow::showHistory() {
  form_.historyList->clear();
  const WorkspaceView workspace = session_.view();
  for (const std::string& line : workspace.history())
    form_.historyList->addItem(QString::fromStdString(line));
}

void FileEditorWindow::openWorkspaceFile(const QString& name) {
  // Only one run at a time: a request made while busy is dropped.
  if (busy()) return;
  // A large file takes a while to copy: the copy runs beside the window.
  auto opened = std::make_shared<Outcome<>>();
  const std::string file = name.toStdString();
  runLong(
      QStringLiteral("Opening ") + name,
      [this, opened, file](const LongRun& run) { *opened = session_.open(file, run); },
      [this, opened] {
        if (!*opened) {
          warnError(opened->message());
        } else {
          // The grid and page are told of the workspace only on success. The page is redrawn and
          // the grid focused either way.
          form_.grid->setWorkspaceOpen(true);
          page_.workspaceOpened();
          setWindowTitle(captionText());
          showHistory();
        }
        pageChanged();
        form_.grid->setFocus();
      });
}

void FileEditorWindow::openClicked() {
  if (busy()) return;
  const WorkspaceView workspace = session_.view();
  const QFileInfo source(QString::fromStdString(workspace.sourceName()));
  FilePieceQuestion question;
  question.title = QStringLiteral("Open");
  question.filter = QStringLiteral("Binary Files|*.BIN");
  // The dialog starts in the current source's folder, or in the dialog's default when no source is
  // named yet.
  question.folder = workspace.sourceName().empty() ? QString() : source.absolutePath();
  question.fileName = source.fileName();
  question.baseAddress = form_.baseEdit->text();
  question.offset = QString::fromStdString(hex8(page_.cursorAddress()));
  // A length of "0" asks for the rest of the file. The code below takes it as the file's whole
  // size.
  question.length = QStringLiteral("0");
  question.preferences = {QStringLiteral("User defined"),      QStringLiteral("Firmware"),
                          QStringLiteral("TPT TABLE (10000)"), QStringLiteral("TCS TABLE (20000)"),
                          QStringLiteral("TCS TABLE (30000)"), QStringLiteral("EEPROM 5816"),
                          QStringLiteral("EEPROM Smartcard")};
  question.option = 0;
  // An empty file name means the user cancelled the dialog.
  const FilePieceAnswer answer = prompts_->openFilePiece(question);
  if (answer.file.isEmpty()) return;
  // The source name is set before the open or load. `workspace` is a view taken before that call,
  // so the isOpen check below still sees the state from before.
  if (Outcome<> named = session_.setSourceName(answer.file.toStdString()); !named)
    return warnError(named.message());
  // Without a workspace the chosen file becomes the workspace, copied whole in the background. A
  // path that is not a regular file is reported instead.
  if (!workspace.isOpen()) {
    if (QFileInfo(answer.file).isFile())
      openWorkspaceFile(answer.file);
    else
      warnError(fileNotFoundText(answer.file.toStdString()));
    return;
  }
  // Every way out of a load, whether failed, refused or finished, ends here: history, page and
  // focus are brought up to date.
  auto afterLoad = [this] {
    showHistory();
    refreshPage();
    form_.grid->setFocus();
  };
  const Outcome<PieceRange> piece =
      readPieceFields(answer.offset.toStdString(), answer.length.toStdString());
  if (!piece) {
    warnError(piece.message());
    afterLoad();
    return;
  }
  // A zero length falls back to the file's size, clamped at 0. For example, length "0" with a
  // 4096-byte file gives 4096, and that figure is what the undo journal is asked to hold.
  const std::uint64_t length =
      piece->length != 0
          ? piece->length
          : static_cast<std::uint64_t>(std::max<qint64>(QFileInfo(answer.file).size(), 0));
  // A refused prompt here means the user chose not to load without undo, so nothing is loaded.
  const std::optional<Journaling> journaling = journalingFor("This load", length);
  if (!journaling) {
    afterLoad();
    return;
  }
  auto loaded = std::make_shared<Outcome<>>();
  // The range and journaling choice are copied into the worker's lambda, so it does not depend on
  // locals of this function.
  runLong(
      QStringLiteral("Loading ") + answer.file,
      [this, loaded, file = answer.file.toStdString(), range = *piece, journaling = *journaling](
          const LongRun& run) { *loaded = session_.loadPiece(file, range, journaling, run); },
      [this, loaded, afterLoad] {
        if (!*loaded) warnError(loaded->message());
        afterLoad();
      });
}

void FileEditorWindow::saveClicked() {
  if (busy()) return;
  // Disabling Save blocks a second dialog. Save is enabled again by afterSave, by a cancelled
  // dialog, or by longRunEnded.
  form_.saveButton->setEnabled(false);
  FilePieceQuestion question;
  question.title = QStringLiteral("Save");
  question.filter = QStringLiteral("Binary Files|*.BIN");
  const WorkspaceView workspace = session_.view();
  if (!workspace.sourceName().empty())
    question.folder = QFileInfo(QString::fromStdString(workspace.sourceName())).absolutePath();
  question.fileName = QFileInfo(QString::fromStdString(workspace.editedName())).fileName();
  question.baseAddress = form_.baseEdit->text();
  question.offset = QStringLiteral("0");
  question.length = QStringLiteral("0");
  question.preferences = {QStringLiteral("User defined")};
  const FilePieceAnswer answer = prompts_->saveFilePiece(question);
  if (answer.file.isEmpty()) {
    form_.saveButton->setEnabled(true);
    return;
  }
  refreshPage();  // writes back what was typed
  const std::string file = answer.file.toStdString();
  // Every way out after the dialog refreshes the page and enables Save again.
  auto afterSave = [this] {
    refreshPage();
    form_.saveButton->setEnabled(true);
  };
  const Outcome<PieceRange> piece =
      readPieceFields(answer.offset.toStdString(), answer.length.toStdString());
  if (!piece) {
    (void)session_.setEditedName(file);  // the next Save proposes it all the same (idle here)
    warnError(piece.message());
    afterSave();
    return;
  }
  auto saved = std::make_shared<Outcome<>>();
  // The file name is captured as a std::string copy for the worker.
  runLong(
      QStringLiteral("Saving ") + answer.file,
      [this, saved, file, range = *piece](const LongRun& run) {
        *saved = session_.save(file, range, run);
      },
      [this, saved, afterSave] {
        if (!*saved) warnError(saved->message());
        afterSave();
      });
}

void FileEditorWindow::setPatternMode(PatternMode mode) {
  // The mode indexes both the texts below and the three mode buttons, so exactly one button stays
  // checked.
  mode_ = mode;
  const char* texts[] = {
      "Text search pattern:", "Hexadecimal search pattern:", "Binary search pattern:"};
  const int index = static_cast<int>(mode);
  for (int i = 0; i < 3; ++i) form_.modeButtons[i]->setChecked(i == index);
  form_.searchModeLabel->setText(QString::fromLatin1(texts[index]));
  // The label is resized because the three texts differ in length.
  form_.searchModeLabel->adjustSize();
}

void FileEditorWindow::searchClicked() {
  if (busy()) return;
  // Binary search only shows an information note.
  if (mode_ == PatternMode::Binary) {
    warn(QString::fromLatin1(editor_text::kInfo), editor_text::kNotImplemented);
    return;
  }
  const QString text = form_.patternBox->currentText();
  // The typed text goes through Latin-1 before buildPattern turns it into bytes for the chosen
  // mode.
  const std::vector<std::uint8_t> pattern = buildPattern(mode_, text.toLatin1().toStdString());
  // New results are appended after the lines already in the list. The collector starts counting at
  // this row against the model's capacity.
  const int firstLine = results_->rowCount();
  auto collector = std::make_shared<ResultCollector>(static_cast<std::size_t>(firstLine),
                                                     ResultsModel::kCapacity);
  // The scan outcome starts as an empty successful result, which the worker overwrites.
  auto scan = std::make_shared<Outcome<ScanResult>>(ScanResult{});
  const std::uint32_t base = session_.view().baseAddress();
  runLong(
      QStringLiteral("Searching"),
      [this, collector, scan, pattern, base](const LongRun& run) {
        *scan = session_.findAll(
            pattern,
            [&](std::uint64_t offset, std::string_view context) {
              const auto at = static_cast<std::uint32_t>(offset);
              collector->add({resultLine(base, at, context), at});
            },
            run);
      },
      [this, collector, scan, firstLine, text] {
        // When the collector had to empty the list to make room, the old lines are cleared here as
        // well and navigation counts from row 0.
        int first = firstLine;
        if (collector->emptiedList()) {
          results_->clear();
          first = 0;
        }
        // Collected lines are kept even if the scan failed, was cancelled or stopped on a read
        // error.
        results_->append(std::move(collector->lines()));
        if (!*scan) return warnError(scan->message());
        // A cancelled or broken search gets no closing status line. Navigation is reset, so
        // Previous and Next cannot step into partial results.
        if ((*scan)->cancelled || (*scan)->readError != 0) {
          form_.statusLine->setText(
              (*scan)->cancelled
                  ? QStringLiteral("Search cancelled after %1 matches.").arg((*scan)->matches)
                  : QStringLiteral("Search stopped: ") +
                        QString::fromStdString(IoStatus::failure((*scan)->readError).message()));
          navigation_.reset();
          updateNavigationButtons();
          return;
        }
        // The closing status line is stored with offset 0. jumpToResult later rejects it because
        // resultLineOffset finds no offset in its text.
        results_->append(ResultLine{searchStatusLine((*scan)->matches), 0});
        form_.resultsView->clearSelection();
        // Navigation covers rows from `first` up to, but not including, the current row count,
        // together with the match count.
        navigation_.searchEnded(first, results_->rowCount(), (*scan)->matches);
        updateNavigationButtons();
        if (collector->emptiedList()) plainMessage(editor_text::kBufferFull);
        if ((*scan)->matches > 0) {
          // Only patterns that found something enter the history. The combo box is rebuilt from
          // that history, with the newest pattern selected.
          rememberPattern(patternHistory_, text.toStdString());
          // The blocker keeps the rebuild from emitting the combo box's signals while the items
          // are replaced.
          const QSignalBlocker quiet(form_.patternBox);
          form_.patternBox->clear();
          for (const std::string& entry : patternHistory_)
            form_.patternBox->addItem(QString::fromStdString(entry));
          form_.patternBox->setCurrentIndex(0);
          selectResult(navigation_.current());
          jumpToResult();
        }
        // The list's focus goes to the status line; the selection stays.
        form_.resultsView->selectionModel()->setCurrentIndex(
            results_->index(results_->rowCount() - 1), QItemSelectionModel::NoUpdate);
      });
}

void FileEditorWindow::selectResult(int row) {
  // A row out of range leaves the list with no selection.
  form_.resultsView->clearSelection();
  if (row < 0 || row >= results_->rowCount()) return;
  form_.resultsView->selectionModel()->setCurrentIndex(results_->index(row),
                                                       QItemSelectionModel::ClearAndSelect);
  form_.resultsView->scrollTo(results_->index(row));
}

void FileEditorWindow::updateNavigationButtons() {
  form_.previousButton->setEnabled(navigation_.canPrevious());
  form_.nextButton->setEnabled(navigation_.canNext());
}

void FileEditorWindow::previousResult() {
  // previous() and next() return false at the ends of the results, and nothing changes then.
  if (!navigation_.previous()) return;
  selectResult(navigation_.current());
  updateNavigationButtons();
  jumpToResult();
}

void FileEditorWindow::nextResult() {
  if (!navigation_.next()) return;
  selectResult(navigation_.current());
  updateNavigationButtons();
  jumpToResult();
}

void FileEditorWindow::jumpToResult() {
  const QModelIndexList selected = form_.resultsView->selectionModel()->selectedRows();
  // Two or more selected rows give no single target, so the user is told instead.
  if (selected.size() >= 2) {
    warn(QString::fromLatin1(editor_text::kInfo), editor_text::kMultipleJump);
    return;
  }
  QModelIndex current = form_.resultsView->currentIndex();
  // One selected row wins over the current index. With no selection the current index is used.
  if (selected.size() == 1) current = selected.first();
  if (!current.isValid()) return;
  // The offset is read back from the line's text, so lines without one, such as status lines,
  // cannot be jumped to.
  const auto offset = resultLineOffset(results_->line(current.row()).text);
  if (!offset) {
    warn(QString::fromLatin1(editor_text::kInfo), editor_text::kStatusLineJump);
    return;
  }
  // The Editor tab is shown first, so the jump is visible.
  form_.pages->setCurrentIndex(0);
  jumpTo(*offset);
}

void FileEditorWindow::jumpTo(std::uint64_t fileOffset) {
  // The file offset becomes an address by adding the base. For example, base 0x10000 and offset
  // 0x20 put hex8 of 0x10020 in the jump field. The jump then takes the same path as a typed
  // address.
  form_.jumpEdit->setText(QString::fromStdString(
      hex8(static_cast<std::uint32_t>(session_.view().baseAddress() + fileOffset))));
  jumpClicked();
}

void FileEditorWindow::deleteResults() {
  const QModelIndexList selected = form_.resultsView->selectionModel()->selectedRows();
  std::vector<int> rows;
  // With fewer than two selected rows, only the current row is removed, if one is current.
  if (selected.size() < 2) {
    if (form_.resultsView->currentIndex().isValid())
      rows.push_back(form_.resultsView->currentIndex().row());
  } else {
    for (const QModelIndex& index : selected) rows.push_back(index.row());
  }
  results_->removeRows(rows);
  // Row numbers shift after a removal, so the search navigation starts over.
  navigation_.reset();
  updateNavigationButtons();
}

void FileEditorWindow::clearResults() {
  results_->clear();
  navigation_.reset();
  updateNavigationButtons();
}

void FileEditorWindow::showFillPanel() {
  // The fill's start defaults to the cursor's address.
  form_.fillStart->setText(QString::fromStdString(hex8(page_.cursorAddress())));
  form_.fillPanel->show();
  form_.fillPanel->raise();
  form_.fillStart->setFocus();
}

void FileEditorWindow::hideFillPanel() {
  form_.fillPanel->hide();
  form_.grid->setFocus();
}

// Whatever the outcome, the panel closes and the page is redrawn from the session.
void FileEditorWindow::afterFill(const Outcome<>& filled) {
  if (!filled) warnError(filled.message());
  form_.fillPanel->hide();
  refreshPage();
  form_.grid->setFocus();
}

void FileEditorWindow::fillClicked(bool reload) {
  if (busy()) return;
  const FillFields fields{form_.fillStart->text().toStdString(),
                          form_.fillEnd->text().toStdString(),
                          form_.fillValue->text().toStdString()};
  const WorkspaceView workspace = session_.view();
  // planFill checks the typed fields against the base, the scroll range and whether a workspace is
  // open. It decides the action before anything is written.
  const FillPlan plan =
      planFill(fields, workspace.baseAddress(), workspace.scrollRange(), workspace.isOpen());
  const QString error = QString::fromLatin1(editor_text::kError);
  switch (plan.kind) {
    // A refused plan keeps the panel open for the user to correct the fields.
    case FillPlan::Kind::Refused: warn(error, plan.message); return;
    // The end field is replaced with planFill's corrected text, and nothing is written, so the
    // user sees the new end and confirms again.
    case FillPlan::Kind::EndRewritten:
      form_.fillEnd->setText(QString::fromStdString(plan.endText));
      warn(error, plan.message);
      return;
    // Without a workspace the user is warned, then the panel closes as after a fill with nothing
    // written.
    case FillPlan::Kind::NoWorkspace:
      warn(error, plan.message);
      afterFill(succeeded());
      return;
    // This plan writes nothing. It looks for the first byte after the start that differs from the
    // fill value and jumps there. When no such byte exists, only the panel closes.
    case FillPlan::Kind::FirstDifference: {
      auto found = std::make_shared<Outcome<std::optional<std::uint64_t>>>(std::nullopt);
      runLong(
          QStringLiteral("Looking for the end of the run"),
          [this, found, plan](const LongRun& run) {
            *found = session_.firstByteOtherThan(plan.start, plan.value, run);
          },
          [this, found] {
            form_.fillPanel->hide();
            if (!*found)
              warnError(found->message());
            else if (found->value().has_value())
              jumpTo(*found->value());
            form_.grid->setFocus();
          });
      return;
    }
    case FillPlan::Kind::Fill: {
      // The undo journal is asked about the whole count. A declined prompt leaves the panel open
      // and nothing written.
      const std::optional<Journaling> journaling =
          journalingFor(reload ? "This reload" : "This fill", plan.count);
      if (!journaling) return;  // the panel stays open, nothing changed
      // The outcome starts as an empty StreamResult and is filled in by the worker.
      auto outcome = std::make_shared<Outcome<StreamResult>>(StreamResult{});
      runLong(
          reload ? QStringLiteral("Reloading") : QStringLiteral("Filling"),
          [this, outcome, plan, reload, journaling = *journaling](const LongRun& run) {
            *outcome = reload ? session_.reload(plan.start, plan.count, journaling, run)
                              : session_.fill(plan.start, plan.count, plan.value, journaling, run);
          },
          [this, outcome] {
            // The journal's refusal says why nothing was written.
            if (!*outcome) return afterFill(Failure{outcome->message()});
            const StreamResult& result = **outcome;
            // afterFill refreshes the page, and that rewrites the status line. The note about a
            // cancelled fill is therefore set after it, so it stays visible.
            afterFill(result.status ? succeeded() : Failure{editor_text::kFillFailed});
            // A cancelled fill changed the range only in part: say so.
            if (result.cancelled)
              form_.statusLine->setText(
                  QStringLiteral("Cancelled: only the first %1 bytes of the range were written.")
                      .arg(result.count));
          });
      return;
    }
  }
}

std::optional<Journaling> FileEditorWindow::journalingFor(const std::string& what,
                                                          std::uint64_t length) {
  // A change that fits the journal's limit is journaled without asking.
  if (session_.journalFits(length)) return Journaling::Keep;
  const std::string text = undoLimitText(what, length, session_.journalSettings().limit);
  // Declining returns no value, which tells the caller to abandon the change. Accepting makes the
  // change go ahead without an undo step.
  if (!prompts_->question(QString::fromLatin1(editor_text::kCaption), QString::fromStdString(text)))
    return std::nullopt;
  return Journaling::Skip;
}

void FileEditorWindow::undoClicked() { stepJournal(true); }
void FileEditorWindow::redoClicked() { stepJournal(false); }

void FileEditorWindow::stepJournal(bool undoing) {
  if (busy()) return;
  const Outcome<FileEditorSession::UndoState> journal = session_.undoState();
  // A failed undo query, or a step that is not available, ends the request silently.
  if (!journal || (undoing ? !journal->canUndo : !journal->canRedo)) return;
  // A large step swaps its bytes beside the window, like the fill it takes back.
  if ((undoing ? journal->undoLength : journal->redoLength) <= kStepInPlace) {
    // A step up to kStepInPlace bytes runs right here, on the window's thread, and finishes before
    // this function returns.
    afterJournalStep(undoing ? session_.undo() : session_.redo());
    return;
  }
  // The step's result holds the file offset of its first byte, or an error.
  auto step = std::make_shared<Outcome<std::uint64_t>>(std::uint64_t{0});
  runLong(
      undoing ? QStringLiteral("Undoing") : QStringLiteral("Redoing"),
      [this, step, undoing](const LongRun&) {
        *step = undoing ? session_.undo() : session_.redo();
      },
      [this, step] { afterJournalStep(*step); });
}

void FileEditorWindow::afterJournalStep(const Outcome<std::uint64_t>& step) {
  // The page is re-read first so that whatever follows shows the bytes as they are after the step.
  page_.refresh();
  if (!step) {
    warnError(step.message());
  } else {
    // The step's first byte is shown, where the page can show it.
    const std::uint64_t at = *step;
    // The step is on the page when pagePosition <= at < pagePosition + HexPage::kBytes. Only steps
    // outside that range move the page, and only when `at` lies within the working copy.
    const bool onPage = at >= page_.pagePosition() && at < page_.pagePosition() + HexPage::kBytes;
    const WorkspaceView workspace = session_.view();
    if (!onPage && at < workspace.workingSize())
      (void)page_.jumpTo(static_cast<std::uint32_t>(workspace.baseAddress() + at));
  }
  pageChanged();
  form_.grid->setFocus();
}

void FileEditorWindow::updateUndoButtons() {
  // The worker may be journaling a change: the buttons wait with the rest.
  const Outcome<FileEditorSession::UndoState> journal = session_.undoState();
  // When the undo query fails, the buttons and tooltips keep their present state.
  if (!journal) return;
  form_.undoButton->setEnabled(journal->canUndo);
  form_.redoButton->setEnabled(journal->canRedo);
  form_.undoButton->setToolTip(
      journal->canUndo
          ? QStringLiteral("Undo %1 (Ctrl+Z)").arg(QString::fromStdString(journal->undoName))
          : QStringLiteral("Nothing to undo"));
  form_.redoButton->setToolTip(
      journal->canRedo
          ? QStringLiteral("Redo %1 (Ctrl+Y)").arg(QString::fromStdString(journal->redoName))
          : QStringLiteral("Nothing to redo"));
}

void FileEditorWindow::buildJournalMenu() {
  auto* menu = new QMenu(form_.journalButton);
  // A QActionGroup is exclusive by default, so choosing one limit unchecks the others.
  auto* limits = new QActionGroup(menu);
  const JournalSettings settings = session_.journalSettings();
  // Each limit is in bytes. For example, 16ull << 20 is 16 MiB and 4ull << 30 is 4 GiB, which
  // needs the 64-bit literal.
  const std::pair<const char*, std::uint64_t> choices[] = {
      {"Keep up to 16 MiB of undo", 16ull << 20},
      {"Keep up to 256 MiB of undo", 256ull << 20},
      {"Keep up to 1 GiB of undo", 1ull << 30},
      {"Keep up to 4 GiB of undo", 4ull << 30},
      {"Keep up to 16 GiB of undo", 16ull << 30}};
  for (const auto& [text, limit] : choices) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setCheckable(true);
    // An entry is checked only when the current limit equals its value exactly. A limit not in
    // this list leaves all entries unchecked.
    action->setChecked(limit == settings.limit);
    limits->addAction(action);
    // The current settings are read again at click time, so changing the limit keeps the
    // clear-on-save choice as it is now.
    connect(action, &QAction::triggered, this, [this, limit = limit] {
      JournalSettings changed = session_.journalSettings();
      changed.limit = limit;
      setJournalSettings(changed);
    });
  }
  menu->addSeparator();
  QAction* clearOnSave = menu->addAction(QStringLiteral("Clear the undo steps when saving"));
  clearOnSave->setCheckable(true);
  clearOnSave->setChecked(settings.clearOnSave);
  // As with the limits, only clearOnSave is changed; the limit stays as the session now has it.
  connect(clearOnSave, &QAction::toggled, this, [this](bool on) {
    JournalSettings changed = session_.journalSettings();
    changed.clearOnSave = on;
    setJournalSettings(changed);
  });
  form_.journalButton->setMenu(menu);
}

void FileEditorWindow::setJournalSettings(const JournalSettings& settings) {
  // Settings changes are ignored during a run. A refused change is reported, and the undo buttons
  // are not touched.
  if (busy()) return;
  if (Outcome<> set = session_.setJournalSettings(settings); !set) return warnError(set.message());
  updateUndoButtons();
}

void FileEditorWindow::copySelection(CopyForm form) {
  if (busy()) return;
  const Outcome<std::vector<std::uint8_t>> bytes = session_.copySelection();
  // The page is redrawn before the outcome is checked, so it is updated even when the copy fails.
  pageChanged();
  if (!bytes) return warnError(bytes.message());
  // setMimeData hands this object to the clipboard, which owns it from then on.
  auto* data = new QMimeData;
  // Raw bytes go under application/octet-stream, so a paste inside this editor gets them back
  // exactly.
  if (form == CopyForm::BytesAndHexText || form == CopyForm::Bytes)
    data->setData(QStringLiteral("application/octet-stream"),
                  QByteArray(reinterpret_cast<const char*>(bytes->data()),
                             static_cast<qsizetype>(bytes->size())));
  if (form == CopyForm::BytesAndHexText || form == CopyForm::HexText)
    data->setText(QString::fromStdString(hexClipboardText(*bytes)));
  // The C array form puts only text on the clipboard, with no raw bytes.
  if (form == CopyForm::CArray) data->setText(QString::fromStdString(cArrayText(*bytes)));
  QGuiApplication::clipboard()->setMimeData(data);
  form_.statusLine->setText(
      QStringLiteral("Copied %1.").arg(QString::fromStdString(byteCountText(bytes->size()))));
}

void FileEditorWindow::pasteClipboard(FileEditorSession::PastePlace place) {
  if (busy()) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  const QString rawType = QStringLiteral("application/octet-stream");
  // The outcome starts as a failure, so a clipboard with neither bytes nor text ends in this
  // warning.
  Outcome<std::vector<std::uint8_t>> bytes = Failure{"The clipboard holds no bytes to paste."};
  // Raw bytes are preferred over text when the clipboard holds both, as after a copy from this
  // editor.
  if (data != nullptr && data->hasFormat(rawType)) {
    const QByteArray raw = data->data(rawType);
    bytes = std::vector<std::uint8_t>(raw.begin(), raw.end());
  } else if (data != nullptr && data->hasText()) {
    // The length test uses the text's size divided by three as its byte estimate. For example,
    // 3000 characters is reported as 1000 bytes.
    const QString text = data->text();
    // Checked before the text is read: a huge text would freeze the window.
    if (static_cast<std::uint64_t>(text.size()) > 4 * kClipboardLimit)
      bytes = Failure{clipboardLimitText(static_cast<std::uint64_t>(text.size()) / 3)};
    else
      bytes = parseHexClipboardText(text.toLatin1().toStdString());
  }
  if (!bytes) return warnError(bytes.message());
  // A declined prompt ends the paste with nothing written.
  const std::optional<Journaling> journaling = journalingFor("This paste", bytes->size());
  if (!journaling) return;
  // Without its undo step the steps before it no longer fit the bytes.
  if (*journaling == Journaling::Skip) {
    if (Outcome<> dropped = session_.dropUndoSteps(); !dropped) return warnError(dropped.message());
  }
  // The page is redrawn and the grid refocused whether or not the paste worked.
  const Outcome<> pasted = session_.paste(*bytes, place);
  if (!pasted) warnError(pasted.message());
  pageChanged();
  form_.grid->setFocus();
}

void FileEditorWindow::showGridMenu(const QPoint& at) {
  if (busy()) return;
  // The menu is local and exec() is modal, so the menu and its actions are gone when this function
  // returns.
  QMenu menu(this);
  const struct {
    const char* text;
    std::function<void()> action;
  } entries[] = {
      {"Copy as bytes and hex text\tCtrl+C", [this] { copySelection(CopyForm::BytesAndHexText); }},
      {"Copy as bytes", [this] { copySelection(CopyForm::Bytes); }},
      {"Copy as hex text", [this] { copySelection(CopyForm::HexText); }},
      {"Copy as C array", [this] { copySelection(CopyForm::CArray); }},
      {"Paste over the bytes at the cursor\tCtrl+V",
       [this] { pasteClipboard(FileEditorSession::PastePlace::AtCursor); }},
      {"Paste after the end of the file",
       [this] { pasteClipboard(FileEditorSession::PastePlace::AtEnd); }},
  };
  // The text after a tab is shown as the entry's shortcut hint. It does not define a key.
  for (const auto& entry : entries)
    connect(menu.addAction(QString::fromLatin1(entry.text)), &QAction::triggered, this,
            entry.action);
  // The point arrives in grid coordinates and is mapped to the screen for exec().
  menu.exec(form_.grid->mapToGlobal(at));
}

void FileEditorWindow::setInspectorShown(bool shown) {
  // The button is synced with its signals blocked. Otherwise toggled would call this function
  // again.
  if (form_.inspectorButton->isChecked() != shown) {
    const QSignalBlocker quiet(form_.inspectorButton);
    form_.inspectorButton->setChecked(shown);
  }
  // Showing the panel comes before the layout, because layoutSidePanels places the panel only when
  // it is visible.
  form_.inspector->setVisible(shown);
  layoutSidePanels();
  updateInspector();
}

void FileEditorWindow::layoutSidePanels() {
  // Panels are laid out left to right from the editor's edge, with 8 pixels after the inspector.
  // With no panel shown, the width returns to kClientWidth.
  int right = kClientWidth;
  if (form_.inspector->isVisibleTo(this)) {
    form_.inspector->move(right, form_.inspector->y());
    right += ValueInspectorPanel::kWidth + 8;
  }
  if (comparePanel_ != nullptr) {
    comparePanel_->setGeometry(right, 0, ComparePanel::kWidth, kClientHeight);
    // Level with the editor's grid, row for row.
    comparePanel_->alignGrid(form_.grid->mapTo(this, QPoint(0, 0)).y());
    right += ComparePanel::kWidth;
  }
  // The window keeps a fixed size that matches the panels now shown.
  setFixedSize(right, kClientHeight);
}

void FileEditorWindow::compareButtonClicked() {
  if (busy()) return;
  // The same button closes an open comparison.
  if (comparePanel_ != nullptr) return closeCompared();
  const std::string source = session_.view().sourceName();
  const QString folder =
      source.empty() ? QString() : QFileInfo(QString::fromStdString(source)).absolutePath();
  const QString name = prompts_->openFile(QStringLiteral("Compare with"),
                                          QStringLiteral("Binary Files|*.BIN"), folder);
  if (!name.isEmpty()) openCompared(name);
}

void FileEditorWindow::openCompared(const QString& name) {
  if (busy()) return;
  // A comparison needs an open workspace.
  if (!session_.view().isOpen()) return warnError(editor_text::kNoWorkspace);
  const Outcome<> opened = session_.openCompared(name.toStdString());
  if (!opened) return warnError(opened.message());
  // Any earlier panel is replaced by a new one built on the session's compared page.
  delete comparePanel_;
  comparePanel_ = new ComparePanel(*session_.comparedPage(), this);
  comparePanel_->nameLabel()->setText(QStringLiteral("Compared with: ") + name);
  connect(comparePanel_->previousButton(), &QToolButton::clicked, this,
          [this] { stepToDifference(false); });
  connect(comparePanel_->nextButton(), &QToolButton::clicked, this,
          [this] { stepToDifference(true); });
  connect(comparePanel_->closeButton(), &QToolButton::clicked, this,
          &FileEditorWindow::closeCompared);
  comparePanel_->show();
  layoutSidePanels();
  // The panel is shown and the pages lined up before the difference count starts.
  pageChanged();
  // The count runs beside the window: two large files take a moment.
  auto count = std::make_shared<Outcome<DifferenceCount>>(DifferenceCount{});
  runLong(
      QStringLiteral("Counting the differences"),
      [this, count](const LongRun& run) { *count = session_.countDifferences(run); },
      [this, count] { showDifferenceCount(*count); });
}

void FileEditorWindow::closeCompared() {
  if (busy()) return;
  if (Outcome<> closed = session_.closeCompared(); !closed) return warnError(closed.message());
  delete comparePanel_;
  comparePanel_ = nullptr;
  layoutSidePanels();
}

void FileEditorWindow::showDifferenceCount(const Outcome<DifferenceCount>& counted) {
  // When the panel was closed before the count arrived, the count is dropped.
  if (comparePanel_ == nullptr) return;
  if (!counted)
    return comparePanel_->countLabel()->setText(QString::fromStdString(counted.message()));
  // For example, 1 byte in 1 range reads "1 byte differs in 1 range.", and 5 bytes in 2 ranges
  // reads "5 bytes differ in 2 ranges."
  const DifferenceCount& count = *counted;
  QString text;
  if (count.cancelled)
    text = QStringLiteral("Counting cancelled.");
  else if (count.readError != 0)
    text = QStringLiteral("Counting stopped: ") +
           QString::fromStdString(IoStatus::failure(count.readError).message());
  else if (count.bytes == 0)
    text = QStringLiteral("The files are the same.");
  else
    text = (count.bytes == 1 ? QStringLiteral("1 byte differs")
                             : QStringLiteral("%1 bytes differ").arg(count.bytes)) +
           (count.ranges == 1 ? QStringLiteral(" in 1 range.")
                              : QStringLiteral(" in %1 ranges.").arg(count.ranges));
  comparePanel_->countLabel()->setText(text);
}

void FileEditorWindow::stepToDifference(bool forward) {
  if (busy() || comparePanel_ == nullptr) return;
  // The search starts from the cursor's file offset. Forward starts one byte later, so a
  // difference under the cursor is passed over.
  const std::uint64_t cursor = page_.cursorFileOffset();
  auto found = std::make_shared<Outcome<std::optional<std::uint64_t>>>(std::nullopt);
  auto count = std::make_shared<Outcome<DifferenceCount>>(DifferenceCount{});
  runLong(
      forward ? QStringLiteral("Looking for the next difference")
              : QStringLiteral("Looking for the previous difference"),
      [this, found, count, cursor, forward](const LongRun& run) {
        *found = forward ? session_.nextDifference(cursor + 1, run)
                         : session_.previousDifference(cursor, run);
        // Counted again: the workspace may have changed since the last count.
        if (*found) *count = session_.countDifferences(run);
      },
      [this, found, count, forward] {
        // A failed search only sets the status line. No count is shown for it.
        if (!*found) return form_.statusLine->setText(QString::fromStdString(found->message()));
        showDifferenceCount(*count);
        if (!found->value()) {
          form_.statusLine->setText(forward ? QStringLiteral("No difference after the cursor.")
                                            : QStringLiteral("No difference before the cursor."));
          return;
        }
        const std::uint64_t at = *found->value();
        // The jump uses base plus offset. A jump the page cannot make still reports the offset,
        // with a note that it lies past the last page.
        const Outcome<> jumped =
            page_.jumpTo(static_cast<std::uint32_t>(session_.view().baseAddress() + at));
        pageChanged();
        // pageChanged rewrites the status line, so this message comes after it.
        form_.statusLine->setText(
            jumped ? QStringLiteral("Difference at file offset %1.")
                         .arg(QString::fromStdString(hex8(at)))
                   : QStringLiteral("The files differ at file offset %1, past the last page of "
                                    "the workspace.")
                         .arg(QString::fromStdString(hex8(at))));
        form_.grid->setFocus();
      });
}

void FileEditorWindow::updateInspector() {
  // While the worker runs the working copy is its own; the panel waits.
  if (!form_.inspector->isVisible() || busy()) return;
  // The panel reads the 8 bytes at the cursor and shows them in its formats.
  form_.inspector->showBytes(page_.bytesAtCursor(8));
}

void FileEditorWindow::inspectorValueTyped(int row, const QString& text) {
  if (busy()) return;
  // at() throws for a row outside inspectorFields().
  const InspectorField& field = inspectorFields().at(static_cast<std::size_t>(row));
  const Outcome<std::vector<std::uint8_t>> bytes = parseValue(field, text.toStdString());
  // A typed value that cannot be parsed becomes a failure with the parser's message. A value that
  // parses is written at the cursor under the name "Value " plus the field name.
  Outcome<> written = bytes ? session_.writeBytes(std::string("Value ") + field.name,
                                                  page_.cursorFileOffset(), *bytes)
                            : Outcome<>(Failure{bytes.message()});
  if (!written) warnError(written.message());
  pageChanged();  // the panel shows what the bytes now are, written or not
}

void FileEditorWindow::integrityCheck() {
  if (busy()) return;
  // The check's range is read from the fill panel's start and end fields.
  const Outcome<AddressSpan> span =
      readCheckSpan(form_.fillStart->text().toStdString(), form_.fillEnd->text().toStdString());
  if (!span) return warnError(span.message());
  const WorkspaceView workspace = session_.view();
  const std::uint32_t base = workspace.baseAddress();
  const Outcome<CheckRange> range = planIntegrityCheck(*span, base, workspace.isOpen());
  if (!range) return warnError(range.message());
  // New mismatch lines append after the existing rows, up to the model's capacity.
  auto collector = std::make_shared<ResultCollector>(static_cast<std::size_t>(results_->rowCount()),
                                                     ResultsModel::kCapacity);
  auto result = std::make_shared<Outcome<IntegrityResult>>(IntegrityResult{});
  const std::uint64_t s = range->start, e = range->end;
  runLong(
      QStringLiteral("Comparing with the opened file"),
      [this, collector, result, s, e, base](const LongRun& run) {
        *result = session_.integrityCheck(
            s, e,
            [&](std::uint64_t offset, std::uint8_t, std::uint8_t) {
              const auto at = static_cast<std::uint32_t>(offset);
              collector->add({resultLine(base, at, {}), at});
            },
            run);
      },
      [this, collector, result] {
        // Lines are kept before any error is reported. A full buffer empties the old list and
        // tells the user.
        if (collector->emptiedList()) results_->clear();
        results_->append(std::move(collector->lines()));
        if (collector->emptiedList()) plainMessage(editor_text::kBufferFull);
        if (!*result) return warnError(result->message());
        const IntegrityResult& checked = **result;
        if (checked.cancelled) {
          form_.statusLine->setText(QStringLiteral("Integrity check cancelled."));
        } else if (checked.readError != 0) {
          warn(QString::fromLatin1(editor_text::kError),
               "Integrity check stopped: " + IoStatus::failure(checked.readError).message());
        } else {
          plainMessage(checked.closingText());
        }
      });
}

void FileEditorWindow::applyBaseClicked() {
  if (busy()) return;
  const Outcome<std::uint32_t> base = readBaseAddress(form_.baseEdit->text().toStdString());
  // A bad base leaves the old base and is reported. The page is redrawn in either case.
  if (base)
    page_.applyBase(*base);
  else
    warnError(base.message());
  pageChanged();
}

void FileEditorWindow::jumpClicked() {
  if (busy()) return;
  const Outcome<> jumped = jumpToTypedAddress();
  if (!jumped) warnError(jumped.message());
  pageChanged();
  // The grid takes focus only after a successful jump, so after a failure the user can correct the
  // field.
  if (jumped) form_.grid->setFocus();
}

// The base address is taken before the jump address is read, as Apply would.
Outcome<> FileEditorWindow::jumpToTypedAddress() {
  const Outcome<std::uint32_t> base = readBaseAddress(form_.baseEdit->text().toStdString());
  if (!base) return Failure{base.message()};
  // A valid base is stored in the session even when the jump address fails to read.
  if (Outcome<> set = session_.setBaseAddress(*base); !set) return set;
  const Outcome<std::uint32_t> target = readJumpAddress(form_.jumpEdit->text().toStdString());
  if (!target) return Failure{target.message()};
  return page_.jumpTo(*target);
}

void FileEditorWindow::setGroupBytes(int bytes) {
  // The group size changes only the shading. The bytes stay the same.
  page_.shading().setGroupBytes(bytes);
  // The check uses the same 2 << i mapping as the connections. For example, 8 bytes checks the
  // third button (i = 2).
  for (int i = 0; i < 4; ++i) form_.viewButtons[i]->setChecked((2 << i) == bytes);
  form_.grid->redrawChanges();
}

void FileEditorWindow::setAutoScroll(bool on) {
  // As with the inspector, the button is synced with its signals blocked to avoid a second call.
  if (form_.autoScrollButton->isChecked() != on) {
    const QSignalBlocker quiet(form_.autoScrollButton);
    form_.autoScrollButton->setChecked(on);
  }
  if (on)
    autoScrollTimer_.start();
  else
    autoScrollTimer_.stop();
}

void FileEditorWindow::runLong(const QString& what, std::function<void(const LongRun&)> work,
                               std::function<void()> done) {
  // The session's worker runs it; its end comes back to this thread as a
  // queued call (dropped when the window is gone by then).
  const bool started = session_.startWork(std::move(work), [this] {
    QMetaObject::invokeMethod(
        this, [this] { longRunEnded(); }, Qt::QueuedConnection);
  });
  // When the session does not start the work, nothing changes: no status text is set, no lock is
  // taken and `done` is discarded.
  if (!started) return;
  // The completion step is stored only for a run that started, for longRunEnded to call.
  afterLongRun_ = std::move(done);
  form_.statusLine->setText(what + QStringLiteral(" ..."));
  form_.progress->setValue(0);
  form_.progress->show();
  form_.cancelButton->show();
  // Controls are locked only after the run has started, so a refused start leaves them usable.
  lockControlsForLongRun();
  progressTimer_.start();
}

void FileEditorWindow::longRunEnded() {
  // The session's run is finished first. The controls and the completion step come after.
  session_.finishWork();
  progressTimer_.stop();
  form_.progress->hide();
  form_.cancelButton->hide();
  form_.statusLine->clear();
  unlockControlsAfterLongRun();
  // Save is always enabled again here, including after the save's own run.
  if (form_.saveButton != nullptr) form_.saveButton->setEnabled(true);
  // std::exchange clears afterLongRun_ before the step runs, so a step that starts another run can
  // store its own completion step without having it overwritten.
  if (auto done = std::exchange(afterLongRun_, nullptr)) done();
  emit longRunFinished();
}

// The worker owns the working copy, the page and the result and history
// lists until it ends: every control that would read or change them is off
// meanwhile (the grid, the scroll bar, the buttons, fields and lists of all
// tabs). Only Cancel and the tabs themselves stay live.
void FileEditorWindow::lockControlsForLongRun() {
  // Only controls that were enabled are recorded, so unlocking brings back exactly those and
  // leaves controls that were already disabled as they were.
  lockedForLongRun_.clear();
  QList<QWidget*> controls = findChildren<QWidget*>();
  for (QWidget* control : controls) {
    const bool touchesWorkspace =
        control == form_.grid || qobject_cast<QAbstractButton*>(control) ||
        qobject_cast<QAbstractSlider*>(control) || qobject_cast<QLineEdit*>(control) ||
        qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractItemView*>(control);
    // Cancel and already-disabled controls are skipped. The tab pages stay selectable because
    // QTabBar is none of the tested classes.
    if (!touchesWorkspace || control == form_.cancelButton || !control->isEnabled()) continue;
    control->setEnabled(false);
    lockedForLongRun_.push_back(control);
  }
}

void FileEditorWindow::unlockControlsAfterLongRun() {
  // The QPointer entries skip widgets deleted during the run.
  for (const QPointer<QWidget>& control : lockedForLongRun_)
    if (control) control->setEnabled(true);
  lockedForLongRun_.clear();
  // The navigation and undo buttons are recomputed from their current state, in case it changed
  // during the run.
  updateNavigationButtons();
  updateUndoButtons();
}

}  // namespace quorix
