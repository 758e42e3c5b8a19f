#include "FileEditorWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "EditorFields.h"
#include "EditorGlyphs.h"
#include "EditorTexts.h"
#include "HexField.h"
#include "HexFieldEdit.h"
#include "HexGrid.h"
#include "HexText.h"
#include "Prompts.h"
#include "RangeTools.h"
#include "ResultsModel.h"
#include "UiLook.h"

namespace quorix {

namespace {

const QColor kLightGrey(0xE0, 0xE0, 0xE0);

QLabel* label(QWidget* parent, const char* text, int left, int top) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->move(left, top);
  l->adjustSize();
  return l;
}

QLineEdit* hexEdit(QWidget* parent, const QRect& rect, int digits) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(rect);
  edit->setFont(monospaceFont(12));
  makeHexField(edit, digits, false);
  return edit;
}

// Rows as high as the list's own item height, not as the font and the
// style would make them: the lists show as many lines as they always did.
class FixedRowDelegate : public QStyledItemDelegate {
public:
  FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

private:
  int height_;
};

void greyList(QAbstractItemView* list, int pixelSize, int rowHeight) {
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, kLightGrey);
  list->setPalette(palette);
  list->setFont(monospaceFont(pixelSize));
  list->setItemDelegate(new FixedRowDelegate(rowHeight, list));
}

QHeaderView* header(QWidget* parent, const QRect& rect, const QStringList& sections,
                    const std::vector<int>& widths) {
  auto* model = new QStandardItemModel(0, static_cast<int>(sections.size()), parent);
  model->setHorizontalHeaderLabels(sections);
  auto* view = new QHeaderView(Qt::Horizontal, parent);
  view->setModel(model);
  view->setGeometry(rect);
  view->setSectionsClickable(false);
  for (std::size_t i = 0; i < widths.size(); ++i)
    view->resizeSection(static_cast<int>(i), widths[i]);
  view->setStretchLastSection(true);
  view->setDefaultAlignment(Qt::AlignCenter);
  return view;
}

}  // namespace

FileEditorWindow::FileEditorWindow(const FileEditorSetup& setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      prompts_(setup.prompts),
      workspace_(setup.workingCopy.toStdString()),
      page_(workspace_) {
  setWindowTitle(QString::fromLatin1(editor_text::kCaption));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(dialogFont());
  pages_ = new QTabWidget(this);
  pages_->setGeometry(8, 8, 660, 441);
  auto* editorTab = new QWidget;
  auto* resultsTab = new QWidget;
  auto* historyTab = new QWidget;
  pages_->addTab(editorTab, QStringLiteral("Editor"));
  pages_->addTab(resultsTab, QStringLiteral("Search Results"));
  pages_->addTab(historyTab, QStringLiteral("History workspace"));
  buildEditorTab(editorTab);
  buildResultsTab(resultsTab);
  buildHistoryTab(historyTab);
  addShortcuts();

  autoScrollTimer_.setInterval(200);
  connect(&autoScrollTimer_, &QTimer::timeout, this, [this] {
    if (busy()) return;
    if (!page_.autoScrollTick()) setAutoScroll(false);
    pageChanged();
  });
  progressTimer_.setInterval(100);
  connect(&progressTimer_, &QTimer::timeout, this, [this] {
    const std::uint64_t total = progressTotal_.load();
    progress_->setValue(total == 0 ? 0 : static_cast<int>(progressDone_.load() * 1000 / total));
  });
  page_.refresh();
  pageChanged();
}

FileEditorWindow::~FileEditorWindow() {
  if (worker_ != nullptr) {
    cancel_ = true;
    worker_->wait();
  }
}

void FileEditorWindow::addShortcuts() {
  auto focusField = [this](QWidget* field) {
    pages_->setCurrentIndex(0);
    field->setFocus(Qt::ShortcutFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
  };
  const struct {
    QKeySequence keys;
    std::function<void()> action;
  } shortcuts[] = {
      // The keys do what their buttons do, and only while the buttons may be used.
      {QKeySequence::Open, [this] { openButton_->click(); }},
      {QKeySequence::Save, [this] { saveButton_->click(); }},
      {QKeySequence::Find, [=, this] { focusField(patternBox_->lineEdit()); }},
      {QKeySequence(Qt::Key_F3), [this] { nextResult(); }},
      {QKeySequence(Qt::CTRL | Qt::Key_G), [=, this] { focusField(jumpEdit_); }},
  };
  for (const auto& s : shortcuts)
    connect(new QShortcut(s.keys, this), &QShortcut::activated, this, s.action);
}

QToolButton* FileEditorWindow::toolButton(QWidget* parent, int left, int top, int glyph,
                                          const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setGeometry(left, top, 23, 22);
  button->setIcon(editorGlyph(static_cast<EditorGlyph>(glyph)));
  button->setIconSize(QSize(16, 16));
  button->setAutoRaise(true);
  button->setToolTip(tip);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

void FileEditorWindow::buildEditorTab(QWidget* tab) {
  label(tab, "File action:", 8, 16);
  patternModeLabel_ = label(tab, "Pattern mode:", 72, 16);
  patternModeLabel_->setCursor(Qt::PointingHandCursor);
  patternModeLabel_->setToolTip(QStringLiteral("Integrity check against the opened file"));
  patternModeLabel_->installEventFilter(this);
  label(tab, "View mode:", 184, 16);
  label(tab, "File Offset:", 320, 16);
  label(tab, "Base address:", 416, 16);
  label(tab, "Jump to:", 536, 16);

  openButton_ = toolButton(tab, 8, 32, int(EditorGlyph::OpenFolder), QStringLiteral("Open"));
  saveButton_ = toolButton(tab, 32, 32, int(EditorGlyph::Disk), QStringLiteral("Save"));
  connect(openButton_, &QToolButton::clicked, this, &FileEditorWindow::openClicked);
  connect(saveButton_, &QToolButton::clicked, this, &FileEditorWindow::saveClicked);
  const EditorGlyph modeGlyphs[] = {EditorGlyph::SearchText, EditorGlyph::SearchHex,
                                    EditorGlyph::SearchBinary};
  const PatternMode modes[] = {PatternMode::Text, PatternMode::Hexadecimal, PatternMode::Binary};
  const char* modeTips[] = {"Text search", "Hexadecimal search", "Binary search"};
  for (int i = 0; i < 3; ++i) {
    modeButtons_[i] =
        toolButton(tab, 72 + 24 * i, 32, int(modeGlyphs[i]), QString::fromLatin1(modeTips[i]));
    modeButtons_[i]->setCheckable(true);
    connect(modeButtons_[i], &QToolButton::clicked, this,
            [this, mode = modes[i]] { setPatternMode(mode); });
  }
  auto* fill = toolButton(tab, 144, 32, int(EditorGlyph::PaintBucket), QStringLiteral("Fill"));
  connect(fill, &QToolButton::clicked, this, &FileEditorWindow::showFillPanel);
  const EditorGlyph viewGlyphs[] = {EditorGlyph::Groups2, EditorGlyph::Groups4,
                                    EditorGlyph::Groups8, EditorGlyph::Groups16};
  for (int i = 0; i < 4; ++i) {
    const int bytes = 2 << i;
    viewButtons_[i] = toolButton(tab, 184 + 24 * i, 32, int(viewGlyphs[i]),
                                 QStringLiteral("Groups of %1 bytes").arg(bytes));
    viewButtons_[i]->setCheckable(true);
    connect(viewButtons_[i], &QToolButton::clicked, this, [this, bytes] { setGroupBytes(bytes); });
  }
  autoScroll_ = toolButton(tab, 280, 32, int(EditorGlyph::Clock), QStringLiteral("Auto-scroll"));
  autoScroll_->setCheckable(true);
  connect(autoScroll_, &QToolButton::toggled, this, &FileEditorWindow::setAutoScroll);

  fileOffset_ = new QLabel(QStringLiteral("00000000"), tab);
  fileOffset_->setGeometry(320, 32, 89, 23);
  fileOffset_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  fileOffset_->setFont(monospaceFont(12));
  baseEdit_ = hexEdit(tab, QRect(416, 32, 73, 23), 8);
  baseEdit_->setText(QStringLiteral("00000000"));
  connect(baseEdit_, &QLineEdit::returnPressed, this, &FileEditorWindow::applyBaseClicked);
  auto* apply =
      toolButton(tab, 496, 32, int(EditorGlyph::Apply), QStringLiteral("Apply base address"));
  connect(apply, &QToolButton::clicked, this, &FileEditorWindow::applyBaseClicked);
  jumpEdit_ = hexEdit(tab, QRect(536, 32, 73, 23), 8);
  jumpEdit_->setText(QStringLiteral("00000000"));
  connect(jumpEdit_, &QLineEdit::returnPressed, this, &FileEditorWindow::jumpClicked);
  auto* jump = toolButton(tab, 616, 32, int(EditorGlyph::JumpArrow), QStringLiteral("Jump"));
  connect(jump, &QToolButton::clicked, this, &FileEditorWindow::jumpClicked);

  auto* area = new QFrame(tab);
  area->setGeometry(8, 72, 634, 276);
  area->setFrameStyle(QFrame::Box | QFrame::Plain);
  area->setAutoFillBackground(true);
  QPalette white = area->palette();
  white.setColor(QPalette::Window, Qt::white);
  area->setPalette(white);
  grid_ = new HexGrid(page_, area);
  grid_->setGeometry(1, 1, HexGrid::columnLeft(hex_layout::kColumns),
                     (hex_layout::kRows + 1) * HexGrid::kRowPitch);
  connect(grid_, &HexGrid::pageChanged, this, &FileEditorWindow::pageChanged);
  scrollBar_ = new QScrollBar(Qt::Vertical, area);
  scrollBar_->setGeometry(634 - 1 - 16, 1, 16, 274);
  scrollBar_->setRange(0, 0);
  scrollBar_->setPageStep(16);
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
    if (static_cast<std::uint32_t>(value) == page_.scrollPosition()) return;
    page_.scrollTo(value);
    pageChanged();
  });
  buildFillPanel(area);

  searchModeLabel_ = label(tab, "Hexadecimal search pattern:", 8, 360);
  patternBox_ = new QComboBox(tab);
  patternBox_->setGeometry(8, 376, 553, 22);
  patternBox_->setEditable(true);
  patternBox_->setInsertPolicy(QComboBox::NoInsert);
  // The combo box has the focus and hands its keys to the line edit directly
  // (no event filter sees them), so Enter is taken from the line edit's signal.
  connect(patternBox_->lineEdit(), &QLineEdit::returnPressed, this,
          &FileEditorWindow::searchClicked);
  connect(patternBox_, &QComboBox::activated, this, [this] { searchClicked(); });
  previousButton_ =
      toolButton(tab, 568, 376, int(EditorGlyph::PreviousArrow), QStringLiteral("Previous result"));
  searchButton_ = toolButton(tab, 592, 376, int(EditorGlyph::Binoculars), QStringLiteral("Search"));
  nextButton_ =
      toolButton(tab, 616, 376, int(EditorGlyph::NextArrow), QStringLiteral("Next result"));
  connect(previousButton_, &QToolButton::clicked, this, &FileEditorWindow::previousResult);
  connect(searchButton_, &QToolButton::clicked, this, &FileEditorWindow::searchClicked);
  connect(nextButton_, &QToolButton::clicked, this, &FileEditorWindow::nextResult);

  status_ = new QLabel(tab);
  status_->setGeometry(8, 400, 470, 16);
  progress_ = new QProgressBar(tab);
  progress_->setGeometry(484, 400, 100, 16);
  progress_->setRange(0, 1000);
  progress_->setTextVisible(false);
  progress_->hide();
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), tab);
  cancelButton_->setGeometry(588, 398, 53, 19);
  cancelButton_->hide();
  connect(cancelButton_, &QPushButton::clicked, this, &FileEditorWindow::cancelLongRun);

  setPatternMode(PatternMode::Text);
  setGroupBytes(8);
  updateNavigationButtons();
}

void FileEditorWindow::buildFillPanel(QWidget* parent) {
  fillPanel_ = new QFrame(parent);
  fillPanel_->setGeometry(160, 32, 337, 161);
  fillPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  fillPanel_->setAutoFillBackground(true);
  QPalette face = fillPanel_->palette();
  face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
  fillPanel_->setPalette(face);
  auto* title = new QLabel(QStringLiteral("Fill Pattern mode"), fillPanel_);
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
  label(fillPanel_, "Start address:", 24, 46);
  label(fillPanel_, "End address:", 136, 46);
  label(fillPanel_, "Fill value:", 248, 46);
  fillStart_ = hexEdit(fillPanel_, QRect(24, 64, 89, 23), 8);
  fillEnd_ = hexEdit(fillPanel_, QRect(136, 64, 89, 23), 8);
  fillValue_ = hexEdit(fillPanel_, QRect(248, 64, 41, 23), 2);
  for (QLineEdit* edit : {fillStart_, fillEnd_, fillValue_})
    connect(edit, &QLineEdit::returnPressed, this, [this] { fillClicked(false); });
  auto button = [this](const char* text, int left) {
    auto* b = new QPushButton(QString::fromLatin1(text), fillPanel_);
    b->setGeometry(left, 112, 75, 25);
    return b;
  };
  connect(button("Reload", 24), &QPushButton::clicked, this, [this] { fillClicked(true); });
  connect(button("Cancel", 152), &QPushButton::clicked, this, &FileEditorWindow::hideFillPanel);
  connect(button("OK", 232), &QPushButton::clicked, this, [this] { fillClicked(false); });
  fillPanel_->hide();
}

void FileEditorWindow::buildResultsTab(QWidget* tab) {
  auto* jump =
      toolButton(tab, 8, 16, int(EditorGlyph::JumpArrow), QStringLiteral("Jump to the result"));
  connect(jump, &QToolButton::clicked, this, &FileEditorWindow::jumpToResult);
  label(tab, "You can also easily doubleclick these items ...", 48, 24);
  auto* clear =
      toolButton(tab, 592, 16, int(EditorGlyph::BlankPage), QStringLiteral("Clear the list"));
  auto* remove = toolButton(tab, 616, 16, int(EditorGlyph::RedCross),
                            QStringLiteral("Delete the selected lines"));
  connect(clear, &QToolButton::clicked, this, &FileEditorWindow::clearResults);
  connect(remove, &QToolButton::clicked, this, &FileEditorWindow::deleteResults);
  header(tab, QRect(8, 48, 633, 20),
         {QStringLiteral("Base + Offset"), QStringLiteral("File offset"),
          QStringLiteral("Searched pattern")},
         {80, 70});
  results_ = new ResultsModel(this);
  resultsView_ = new QListView(tab);
  resultsView_->setGeometry(8, 68, 633, 333);
  resultsView_->setModel(results_);
  resultsView_->setUniformItemSizes(true);
  resultsView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  resultsView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  greyList(resultsView_, 12, kResultRowHeight);
  connect(resultsView_, &QListView::doubleClicked, this, &FileEditorWindow::jumpToResult);
}

void FileEditorWindow::buildHistoryTab(QWidget* tab) {
  label(tab, "Files loaded into workspace ...", 8, 24);
  auto* clear =
      toolButton(tab, 592, 16, int(EditorGlyph::BlankPage), QStringLiteral("Clear the list"));
  auto* remove = toolButton(tab, 616, 16, int(EditorGlyph::RedCross),
                            QStringLiteral("Delete the selected line"));
  connect(clear, &QToolButton::clicked, this, [this] {
    workspace_.clearHistory();
    showHistory();
  });
  connect(remove, &QToolButton::clicked, this, [this] {
    const int row = history_->currentRow();
    if (row < 0) return;
    workspace_.deleteHistoryLine(static_cast<std::size_t>(row));
    showHistory();
  });
  header(tab, QRect(8, 48, 633, 20),
         {QStringLiteral("Item"), QStringLiteral("Start"), QStringLiteral("End"),
          QStringLiteral("Length"), QStringLiteral("Filename")},
         {37, 70, 70, 70});
  history_ = new QListWidget(tab);
  history_->setGeometry(8, 68, 633, 333);
  greyList(history_, 12, kHistoryRowHeight);
}

bool FileEditorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == patternModeLabel_ && event->type() == QEvent::MouseButtonPress) {
    integrityCheck();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FileEditorWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  grid_->setFocus();
}

void FileEditorWindow::closeEvent(QCloseEvent* event) {
  if (worker_ != nullptr) {
    cancel_ = true;
    worker_->wait();
  }
  if (!confirmDiscard()) {
    event->ignore();
    return;
  }
  event->accept();
}

bool FileEditorWindow::confirmDiscard() {
  const bool unsaved =
      workspace_.isOpen() && (workspace_.changedSinceSaved() || page_.pendingEdits());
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
  if (!workspace_.isOpen()) return QString::fromLatin1(editor_text::kCaption);
  return QStringLiteral("File Editor - [") + QString::fromStdString(workspace_.sourceName()) +
         QStringLiteral("]");
}

void FileEditorWindow::pageChanged() {
  fileOffset_->setText(QString::fromStdString(hex8(std::uint64_t{page_.scrollPosition()} * 16)));
  {
    const QSignalBlocker quiet(scrollBar_);
    scrollBar_->setRange(0, static_cast<int>(workspace_.scrollRange()));
    scrollBar_->setValue(static_cast<int>(page_.scrollPosition()));
  }
  if (!busy()) status_->setText(QString::fromStdString(page_.status()));
  grid_->redrawChanges();
}

void FileEditorWindow::refreshPage() {
  page_.refresh();
  pageChanged();
}

void FileEditorWindow::showHistory() {
  history_->clear();
  for (const std::string& line : workspace_.history())
    history_->addItem(QString::fromStdString(line));
}

void FileEditorWindow::openWorkspaceFile(const QString& name) {
  if (busy()) return;
  // A large file takes a while to copy: the copy runs beside the window.
  auto opened = std::make_shared<Outcome<>>();
  const std::string file = name.toStdString();
  runLong(
      QStringLiteral("Opening ") + name,
      [this, opened, file](const LongRun& run) { *opened = workspace_.open(file, run); },
      [this, opened] {
        if (!*opened) {
          warnError(opened->message());
        } else {
          grid_->setWorkspaceOpen(true);
          page_.workspaceOpened();
          setWindowTitle(captionText());
          showHistory();
        }
        pageChanged();
        grid_->setFocus();
      });
}

void FileEditorWindow::openClicked() {
  if (busy()) return;
  const QFileInfo source(QString::fromStdString(workspace_.sourceName()));
  FilePieceQuestion question;
  question.title = QStringLiteral("Open");
  question.filter = QStringLiteral("Binary Files|*.BIN");
  question.folder = workspace_.sourceName().empty() ? QString() : source.absolutePath();
  question.fileName = source.fileName();
  question.baseAddress = baseEdit_->text();
  question.offset = QString::fromStdString(hex8(page_.cursorAddress()));
  question.length = QStringLiteral("0");
  question.preferences = {QStringLiteral("User defined"),      QStringLiteral("Firmware"),
                          QStringLiteral("TPT TABLE (10000)"), QStringLiteral("TCS TABLE (20000)"),
                          QStringLiteral("TCS TABLE (30000)"), QStringLiteral("EEPROM 5816"),
                          QStringLiteral("EEPROM Smartcard")};
  question.option = 0;
  const FilePieceAnswer answer = prompts_->openFilePiece(question);
  if (answer.file.isEmpty()) return;
  workspace_.setSourceName(answer.file.toStdString());
  if (!workspace_.isOpen()) {
    if (QFileInfo(answer.file).isFile())
      openWorkspaceFile(answer.file);
    else
      warnError(fileNotFoundText(answer.file.toStdString()));
    return;
  }
  page_.writeBack();
  auto afterLoad = [this] {
    showHistory();
    refreshPage();
    grid_->setFocus();
  };
  const Outcome<PieceRange> piece =
      readPieceFields(answer.offset.toStdString(), answer.length.toStdString());
  if (!piece) {
    warnError(piece.message());
    afterLoad();
    return;
  }
  auto loaded = std::make_shared<Outcome<>>();
  runLong(
      QStringLiteral("Loading ") + answer.file,
      [this, loaded, file = answer.file.toStdString(), range = *piece](const LongRun& run) {
        *loaded = workspace_.loadPiece(file, range, run);
      },
      [this, loaded, afterLoad] {
        if (!*loaded) warnError(loaded->message());
        afterLoad();
      });
}

void FileEditorWindow::saveClicked() {
  if (busy()) return;
  saveButton_->setEnabled(false);
  FilePieceQuestion question;
  question.title = QStringLiteral("Save");
  question.filter = QStringLiteral("Binary Files|*.BIN");
  if (!workspace_.sourceName().empty())
    question.folder = QFileInfo(QString::fromStdString(workspace_.sourceName())).absolutePath();
  question.fileName = QFileInfo(QString::fromStdString(workspace_.editedName())).fileName();
  question.baseAddress = baseEdit_->text();
  question.offset = QStringLiteral("0");
  question.length = QStringLiteral("0");
  question.preferences = {QStringLiteral("User defined")};
  const FilePieceAnswer answer = prompts_->saveFilePiece(question);
  if (answer.file.isEmpty()) {
    saveButton_->setEnabled(true);
    return;
  }
  refreshPage();  // writes back what was typed
  const std::string file = answer.file.toStdString();
  auto afterSave = [this] {
    refreshPage();
    saveButton_->setEnabled(true);
  };
  const Outcome<PieceRange> piece =
      readPieceFields(answer.offset.toStdString(), answer.length.toStdString());
  if (!piece) {
    workspace_.setEditedName(file);  // the next Save proposes it all the same
    warnError(piece.message());
    afterSave();
    return;
  }
  auto saved = std::make_shared<Outcome<>>();
  runLong(
      QStringLiteral("Saving ") + answer.file,
      [this, saved, file, range = *piece](const LongRun& run) {
        *saved = workspace_.save(file, range, run);
      },
      [this, saved, afterSave] {
        if (!*saved) warnError(saved->message());
        afterSave();
      });
}

void FileEditorWindow::setPatternMode(PatternMode mode) {
  mode_ = mode;
  const char* texts[] = {
      "Text search pattern:", "Hexadecimal search pattern:", "Binary search pattern:"};
  const int index = static_cast<int>(mode);
  for (int i = 0; i < 3; ++i) modeButtons_[i]->setChecked(i == index);
  searchModeLabel_->setText(QString::fromLatin1(texts[index]));
  searchModeLabel_->adjustSize();
}

void FileEditorWindow::searchClicked() {
  if (busy()) return;
  if (mode_ == PatternMode::Binary) {
    warn(QString::fromLatin1(editor_text::kInfo), editor_text::kNotImplemented);
    return;
  }
  const QString text = patternBox_->currentText();
  const std::vector<std::uint8_t> pattern = buildPattern(mode_, text.toLatin1().toStdString());
  page_.writeBack();
  const int firstLine = results_->rowCount();
  auto collector = std::make_shared<ResultCollector>(static_cast<std::size_t>(firstLine),
                                                     ResultsModel::kCapacity);
  auto scan = std::make_shared<ScanResult>();
  const bool open = workspace_.isOpen();
  const std::uint32_t base = workspace_.baseAddress();
  runLong(
      QStringLiteral("Searching"),
      [this, collector, scan, pattern, open, base](const LongRun& run) {
        if (!open) return;
        *scan = findAll(
            workspace_.workingCopy(), pattern,
            [&](std::uint64_t offset, std::string_view context) {
              const auto at = static_cast<std::uint32_t>(offset);
              collector->add({resultLine(base, at, context), at});
            },
            run);
      },
      [this, collector, scan, firstLine, text] {
        int first = firstLine;
        if (collector->emptiedList()) {
          results_->clear();
          first = 0;
        }
        results_->append(std::move(collector->lines()));
        if (scan->cancelled || scan->readError != 0) {
          status_->setText(
              scan->cancelled
                  ? QStringLiteral("Search cancelled after %1 matches.").arg(scan->matches)
                  : QStringLiteral("Search stopped: ") +
                        QString::fromStdString(IoStatus::failure(scan->readError).message()));
          navigation_.reset();
          updateNavigationButtons();
          return;
        }
        results_->append(ResultLine{searchStatusLine(scan->matches), 0});
        resultsView_->clearSelection();
        navigation_.searchEnded(first, results_->rowCount(), scan->matches);
        updateNavigationButtons();
        if (collector->emptiedList()) plainMessage(editor_text::kBufferFull);
        if (scan->matches > 0) {
          rememberPattern(patternHistory_, text.toStdString());
          const QSignalBlocker quiet(patternBox_);
          patternBox_->clear();
          for (const std::string& entry : patternHistory_)
            patternBox_->addItem(QString::fromStdString(entry));
          patternBox_->setCurrentIndex(0);
          selectResult(navigation_.current());
          jumpToResult();
        }
        // The list's focus goes to the status line; the selection stays.
        resultsView_->selectionModel()->setCurrentIndex(results_->index(results_->rowCount() - 1),
                                                        QItemSelectionModel::NoUpdate);
      });
}

void FileEditorWindow::selectResult(int row) {
  resultsView_->clearSelection();
  if (row < 0 || row >= results_->rowCount()) return;
  resultsView_->selectionModel()->setCurrentIndex(results_->index(row),
                                                  QItemSelectionModel::ClearAndSelect);
  resultsView_->scrollTo(results_->index(row));
}

void FileEditorWindow::updateNavigationButtons() {
  previousButton_->setEnabled(navigation_.canPrevious());
  nextButton_->setEnabled(navigation_.canNext());
}

void FileEditorWindow::previousResult() {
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
  const QModelIndexList selected = resultsView_->selectionModel()->selectedRows();
  if (selected.size() >= 2) {
    warn(QString::fromLatin1(editor_text::kInfo), editor_text::kMultipleJump);
    return;
  }
  QModelIndex current = resultsView_->currentIndex();
  if (selected.size() == 1) current = selected.first();
  if (!current.isValid()) return;
  const auto offset = resultLineOffset(results_->line(current.row()).text);
  if (!offset) {
    warn(QString::fromLatin1(editor_text::kInfo), editor_text::kStatusLineJump);
    return;
  }
  pages_->setCurrentIndex(0);
  jumpTo(*offset);
}

void FileEditorWindow::jumpTo(std::uint64_t fileOffset) {
  jumpEdit_->setText(QString::fromStdString(
      hex8(static_cast<std::uint32_t>(workspace_.baseAddress() + fileOffset))));
  jumpClicked();
}

void FileEditorWindow::deleteResults() {
  const QModelIndexList selected = resultsView_->selectionModel()->selectedRows();
  std::vector<int> rows;
  if (selected.size() < 2) {
    if (resultsView_->currentIndex().isValid()) rows.push_back(resultsView_->currentIndex().row());
  } else {
    for (const QModelIndex& index : selected) rows.push_back(index.row());
  }
  results_->removeRows(rows);
  navigation_.reset();
  updateNavigationButtons();
}

void FileEditorWindow::clearResults() {
  results_->clear();
  navigation_.reset();
  updateNavigationButtons();
}

void FileEditorWindow::showFillPanel() {
  fillStart_->setText(QString::fromStdString(hex8(page_.cursorAddress())));
  fillPanel_->show();
  fillPanel_->raise();
  fillStart_->setFocus();
}

void FileEditorWindow::hideFillPanel() {
  fillPanel_->hide();
  grid_->setFocus();
}

void FileEditorWindow::afterFill(const Outcome<>& filled) {
  if (!filled) warnError(filled.message());
  fillPanel_->hide();
  refreshPage();
  grid_->setFocus();
}

void FileEditorWindow::fillClicked(bool reload) {
  if (busy()) return;
  const FillFields fields{fillStart_->text().toStdString(), fillEnd_->text().toStdString(),
                          fillValue_->text().toStdString()};
  const FillPlan plan =
      planFill(fields, workspace_.baseAddress(), workspace_.scrollRange(), workspace_.isOpen());
  const QString error = QString::fromLatin1(editor_text::kError);
  switch (plan.kind) {
    case FillPlan::Kind::Refused: warn(error, plan.message); return;
    case FillPlan::Kind::EndRewritten:
      fillEnd_->setText(QString::fromStdString(plan.endText));
      warn(error, plan.message);
      return;
    case FillPlan::Kind::NoWorkspace:
      warn(error, plan.message);
      afterFill(succeeded());
      return;
    case FillPlan::Kind::FirstDifference: {
      page_.writeBack();
      auto found = std::make_shared<std::optional<std::uint64_t>>();
      runLong(
          QStringLiteral("Looking for the end of the run"),
          [this, found, plan](const LongRun& run) {
            *found = firstDifference(workspace_.workingCopy(), plan.start, plan.value, run);
          },
          [this, found] {
            fillPanel_->hide();
            if (found->has_value()) jumpTo(**found);
            grid_->setFocus();
          });
      return;
    }
    case FillPlan::Kind::Fill: {
      page_.writeBack();
      auto outcome = std::make_shared<StreamResult>();
      runLong(
          reload ? QStringLiteral("Reloading") : QStringLiteral("Filling"),
          [this, outcome, plan, reload](const LongRun& run) {
            *outcome = reload ? streamBytes(workspace_.reference(), plan.start,
                                            workspace_.workingCopy(), plan.start, plan.count, run)
                              : fillBytes(workspace_.workingCopy(), plan.start, plan.count,
                                          plan.value, run);
          },
          [this, outcome] {
            workspace_.markChanged();
            afterFill(outcome->status ? succeeded() : Failure{editor_text::kFillFailed});
            // A cancelled fill changed the range only in part: say so.
            if (outcome->cancelled)
              status_->setText(
                  QStringLiteral("Cancelled: only the first %1 bytes of the range were written.")
                      .arg(outcome->count));
          });
      return;
    }
  }
}

void FileEditorWindow::integrityCheck() {
  if (busy()) return;
  const Outcome<AddressSpan> span =
      readCheckSpan(fillStart_->text().toStdString(), fillEnd_->text().toStdString());
  if (!span) return warnError(span.message());
  const std::uint32_t base = workspace_.baseAddress();
  const Outcome<CheckRange> range = planIntegrityCheck(*span, base, workspace_.isOpen());
  if (!range) return warnError(range.message());
  page_.writeBack();
  auto collector = std::make_shared<ResultCollector>(static_cast<std::size_t>(results_->rowCount()),
                                                     ResultsModel::kCapacity);
  auto result = std::make_shared<IntegrityResult>();
  const std::uint64_t s = range->start, e = range->end;
  runLong(
      QStringLiteral("Comparing with the opened file"),
      [this, collector, result, s, e, base](const LongRun& run) {
        *result = compareFiles(
            workspace_.reference(), workspace_.workingCopy(), s, e,
            [&](std::uint64_t offset, std::uint8_t, std::uint8_t) {
              const auto at = static_cast<std::uint32_t>(offset);
              collector->add({resultLine(base, at, {}), at});
            },
            run);
      },
      [this, collector, result] {
        if (collector->emptiedList()) results_->clear();
        results_->append(std::move(collector->lines()));
        if (collector->emptiedList()) plainMessage(editor_text::kBufferFull);
        if (result->cancelled) {
          status_->setText(QStringLiteral("Integrity check cancelled."));
        } else if (result->readError != 0) {
          warn(QString::fromLatin1(editor_text::kError),
               "Integrity check stopped: " + IoStatus::failure(result->readError).message());
        } else {
          plainMessage(result->closingText());
        }
      });
}

void FileEditorWindow::applyBaseClicked() {
  if (busy()) return;
  const Outcome<std::uint32_t> base = readBaseAddress(baseEdit_->text().toStdString());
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
  if (jumped) grid_->setFocus();
}

// The base address is taken before the jump address is read, as Apply would.
Outcome<> FileEditorWindow::jumpToTypedAddress() {
  const Outcome<std::uint32_t> base = readBaseAddress(baseEdit_->text().toStdString());
  if (!base) return Failure{base.message()};
  workspace_.setBaseAddress(*base);
  const Outcome<std::uint32_t> target = readJumpAddress(jumpEdit_->text().toStdString());
  if (!target) return Failure{target.message()};
  return page_.jumpTo(*target);
}

void FileEditorWindow::setGroupBytes(int bytes) {
  page_.shading().setGroupBytes(bytes);
  for (int i = 0; i < 4; ++i) viewButtons_[i]->setChecked((2 << i) == bytes);
  grid_->redrawChanges();
}

void FileEditorWindow::setAutoScroll(bool on) {
  if (autoScroll_->isChecked() != on) {
    const QSignalBlocker quiet(autoScroll_);
    autoScroll_->setChecked(on);
  }
  if (on)
    autoScrollTimer_.start();
  else
    autoScrollTimer_.stop();
}

void FileEditorWindow::runLong(const QString& what, std::function<void(const LongRun&)> work,
                               std::function<void()> done) {
  cancel_ = false;
  progressDone_ = 0;
  progressTotal_ = 0;
  status_->setText(what + QStringLiteral(" ..."));
  progress_->setValue(0);
  progress_->show();
  cancelButton_->show();
  lockControlsForLongRun();
  worker_ = QThread::create([this, work = std::move(work)] {
    LongRun run;
    run.cancel = &cancel_;
    run.progress = [this](std::uint64_t doneBytes, std::uint64_t total) {
      progressDone_ = doneBytes;
      progressTotal_ = total;
    };
    work(run);
  });
  connect(worker_, &QThread::finished, this, [this, done = std::move(done)] {
    worker_->deleteLater();
    worker_ = nullptr;
    progressTimer_.stop();
    progress_->hide();
    cancelButton_->hide();
    status_->clear();
    unlockControlsAfterLongRun();
    if (saveButton_ != nullptr) saveButton_->setEnabled(true);
    done();
    emit longRunFinished();
  });
  progressTimer_.start();
  worker_->start();
}

// The worker owns the working copy, the page and the result and history
// lists until it ends: every control that would read or change them is off
// meanwhile (the grid, the scroll bar, the buttons, fields and lists of all
// tabs). Only Cancel and the tabs themselves stay live.
void FileEditorWindow::lockControlsForLongRun() {
  lockedForLongRun_.clear();
  QList<QWidget*> controls = findChildren<QWidget*>();
  for (QWidget* control : controls) {
    const bool touchesWorkspace =
        control == grid_ || qobject_cast<QAbstractButton*>(control) ||
        qobject_cast<QAbstractSlider*>(control) || qobject_cast<QLineEdit*>(control) ||
        qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractItemView*>(control);
    if (!touchesWorkspace || control == cancelButton_ || !control->isEnabled()) continue;
    control->setEnabled(false);
    lockedForLongRun_.push_back(control);
  }
}

void FileEditorWindow::unlockControlsAfterLongRun() {
  for (const QPointer<QWidget>& control : lockedForLongRun_)
    if (control) control->setEnabled(true);
  lockedForLongRun_.clear();
  updateNavigationButtons();
}

}  // namespace quorix
