#include "MainWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStatusTipEvent>
#include <cstdio>
#include <stdexcept>

#include "AreaTableView.h"
#include "ConsolePage.h"
#include "DiagnosticsPage.h"
#include "FileEditorWindow.h"
#include "FilePieceDialog.h"
#include "IconSet.h"
#include "Logbook.h"
#include "PortOpening.h"
#include "ProgramFiles.h"
#include "Prompts.h"
#include "SplashWindow.h"
#include "StatusBarPanels.h"
#include "UiLook.h"

namespace quorix {

namespace {

constexpr int kToolBarHeight = 37;
constexpr int kStatusBarHeight = 22;

// A tool button's glyph: one of our icons, with a short badge where the
// icon alone would not tell the buttons apart.
QIcon toolGlyph(Icon base, const QString& badge = {},
                QColor badgeColour = QColor(0x1f, 0x5f, 0xbf)) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  IconSet::instance().draw(painter, 0, 0, iconIndex(base));
  if (!badge.isEmpty()) {
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    const QRect badgeRect(badge.size() > 1 ? 4 : 8, 8, badge.size() > 1 ? 12 : 8, 8);
    painter.setBrush(badgeColour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(badgeRect, 2, 2);
    painter.setPen(Qt::white);
    painter.drawText(badgeRect, Qt::AlignCenter, badge);
  }
  return QIcon(pixmap);
}

QFrame* horizontalLine(QWidget* parent, int y) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(0, y, MainWindow::kClientWidth, 1);
  return line;
}

}  // namespace

const QString& MainWindow::caption() {
  static const QString text =
      QStringLiteral("Quorix Interface Software - Version 2.99a - by Torvek");
  return text;
}

QString MainWindow::connectedCaption() const {
  return caption() + QStringLiteral(" - ") + portDisplay_;
}

MainWindow::MainWindow(const MainWindowSetup& setup, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      prompts_(setup.prompts),
      portName_(QString::fromStdString(setup.port)),
      portDisplay_(QString::fromStdString(quorix::portDisplayName(setup.port))),
      logbookPath_(QString::fromStdString(
          programRelativeNameIn(setup.filesFolder, setup.programPath, "LOG"))),
      settingsPath_(QString::fromStdString(
          programRelativeNameIn(setup.filesFolder, setup.programPath, "INI"))),
      firstFile_(setup.firstFile),
      workingCopyPath_(QString::fromStdString(
          programRelativeNameIn(setup.filesFolder, setup.programPath, "TBF"))),
      programPath_(setup.programPath),
      filesFolder_(setup.filesFolder) {
  if (!prompts_) {
    ownPrompts_ = std::make_unique<QtFilePiecePrompts>(this);
    prompts_ = ownPrompts_.get();
  }
  port_ = openPortByName(setup.port, {});  // a bad port string throws before any window shows
  backups_ = std::make_unique<BackupFolder>(backupFolderIn(setup.filesFolder));
  // A simulated read must never pass for the customer's receiver.
  setWindowTitle(connectedCaption());
  // The short application title goes in as the window's icon name, which
  // task bars and window lists may show for it; the frame keeps the caption.
  setWindowIconText(QStringLiteral("Quorix V2.99"));
  setFont(dialogFont());
  buildClient();
  buildMenus();
  console_->addLine(QStringLiteral("Port: ") + portDisplay_);
  refreshProgrammingControls();
  readSettings();
  showAreaSelectionHint();
  refreshStatus();

  session_.reset(new GuardSession(*port_, clock_,
                                  temporaryImageNameIn(setup.filesFolder, setup.programPath),
                                  static_cast<SessionView&>(*this)));
  startGuard();

  // Escape anywhere in the window breaks the running job; the key is used up.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &MainWindow::requestBreak);

  connect(&mainTimer_, &QTimer::timeout, this, &MainWindow::timerTick);
  mainTimer_.start(100);

  if (!port_->isReady()) {
    const QString why = QStringLiteral("Port %1 is not usable: %2")
                            .arg(portName_, QString::fromStdString(port_->failureReason()));
    console_->addLine(why);
    // The reasons run to two lines of text; the panel has room for one.
    showStatus(iconIndex(Icon::RedCross),
               QStringLiteral("The port is not usable: the console says why."));
  }
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

MainWindow::~MainWindow() {
  mainTimer_.stop();
  closing_ = true;
  session_.reset();  // lets a guard that waits for us go, then joins it
}

void MainWindow::buildClient() {
  client_ = new QWidget(this);
  client_->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client_);

  horizontalLine(client_, 0);
  auto* strip = new QWidget(client_);
  strip->setGeometry(0, 1, kClientWidth, kToolBarHeight);
  buildToolBar(strip);
  horizontalLine(client_, 1 + kToolBarHeight);

  const int panelTop = 2 + kToolBarHeight;
  const int statusTop = kClientHeight - kStatusBarHeight;
  auto* panel = new QWidget(client_);
  panel->setGeometry(0, panelTop, kClientWidth, statusTop - 1 - panelTop);
  pages_ = new QTabWidget(panel);
  pages_->setTabPosition(QTabWidget::East);
  pages_->setGeometry(8, 8, 721, 441);

  auto* flashroms = new QWidget;
  areaView_ = new AreaTableView(display_, flashroms);
  areaView_->setModesChangeable([this] { return !jobRunning(); });
  areaView_->move(0, 0);
  pages_->addTab(flashroms, QStringLiteral("Flashroms"));
  diagnostics_ = new DiagnosticsPage(static_cast<DiagnosticsHost&>(*this));
  pages_->addTab(diagnostics_, QStringLiteral("Diagnostics"));
  console_ = new ConsolePage;
  pages_->addTab(console_, QStringLiteral("Quorix Guard"));

  horizontalLine(client_, statusTop - 1);
  statusPanels_ = new StatusBarPanels(status_, client_);
  statusPanels_->setGeometry(0, statusTop, kClientWidth, kStatusBarHeight);

  connect(console_, &ConsolePage::sendRequested, this, &MainWindow::sendCommand);
  connect(console_, &ConsolePage::restartRequested, this, &MainWindow::restartGuard);
  connect(console_, &ConsolePage::logbookRequested, this, &MainWindow::emptyConsoleIntoLogbook);
}

void MainWindow::buildToolBar(QWidget* strip) {
  struct Button {
    int x, width;
    QIcon glyph;
    QString hint;
    std::function<void()> action;
    bool programming;
    bool changesAreaModes = false;
  };
  const std::vector<Button> buttons = {
      {8, 39, toolGlyph(Icon::GreyChip),
       QStringLiteral("Read chip signature. Also use to check your Quorix interface."),
       [this] { readSignature(); }, true},
      {48, 23, toolGlyph(Icon::BlueArrow, QStringLiteral("W")),
       QStringLiteral("Select file and start programming."), [this] { writeFirmware(); }, true},
      {72, 23, toolGlyph(Icon::BlueArrow, QStringLiteral("P")),
       QStringLiteral("Select file to program without start programming."),
       [this] { previewWriteFirmware(); }, true},
      {96, 23, toolGlyph(Icon::BlankPage, QStringLiteral("R")),
       QStringLiteral("Read firmware and write to file."), [this] { readFirmware(); }, true},
      {136, 23, toolGlyph(Icon::None, QStringLiteral("PG"), QColor(0x2e, 0x8b, 0x3a)),
       QStringLiteral("Set all areas to program mode."),
       [this] { changeAreaModes([this] { display_.setAll(AreaBits::Pgm); }); }, false, true},
      {160, 23, toolGlyph(Icon::None, QStringLiteral("CL"), QColor(0xc0, 0x6a, 0x10)),
       QStringLiteral("Set all areas to erase/clear mode."),
       [this] { changeAreaModes([this] { display_.setAll(AreaBits::Clr); }); }, false, true},
      {184, 23, toolGlyph(Icon::None, QStringLiteral("SK"), QColor(0x80, 0x80, 0x80)),
       QStringLiteral("Set all areas to skip erasing or programming."),
       [this] { changeAreaModes([this] { display_.setAll(AreaBits::Skip); }); }, false, true},
      {224, 23, toolGlyph(Icon::GreyChip, QStringLiteral("V")),
       QStringLiteral("Read and view configuration Eeprom in hexeditor."),
       [this] { viewConfiguration(); }, true},
      {248, 23, toolGlyph(Icon::GreyChip, QStringLiteral("W")),
       QStringLiteral("Select file and start programming configuration Eeprom."),
       [this] { writeConfiguration(); }, true},
      {272, 23, toolGlyph(Icon::GreyChip, QStringLiteral("E"), QColor(0xc0, 0x20, 0x20)),
       QStringLiteral("Erase configuration Eeprom."), [this] { eraseConfiguration(); }, true},
      {296, 23, toolGlyph(Icon::GreyChip, QStringLiteral("R")),
       QStringLiteral("Read configuration Eeprom and write to file."),
       [this] { readConfiguration(); }, true},
      {584, 23, toolGlyph(Icon::YellowTriangle),
       QStringLiteral("Reset Quorix Interface and device (when RESET connected)"),
       [this] { resetInterface(); }, false},
      {608, 23, toolGlyph(Icon::BlueQuestion),
       QStringLiteral("Supplies some tests to check your hardware."),
       [this] { pages_->setCurrentIndex(DiagnosticsPageIndex); }, false},
  };
  for (const Button& b : buttons) {
    auto* button = new QToolButton(strip);
    button->setGeometry(b.x, 8, b.width, 22);
    button->setIcon(b.glyph);
    button->setAutoRaise(true);
    button->setStatusTip(b.hint);  // the hint panel
    button->setToolTip(b.hint);    // and beside the pointer, where the eye is
    connect(button, &QToolButton::clicked, this, b.action);
    if (b.programming) programmingButtons_.push_back(button);
    if (b.changesAreaModes) areaModeButtons_.push_back(button);
  }
  breakButton_ = new QToolButton(strip);
  breakButton_->setGeometry(680, 8, 39, 22);
  breakButton_->setText(QStringLiteral("BREAK"));
  QFont small = dialogFont();
  small.setPointSize(7);
  small.setBold(true);
  breakButton_->setFont(small);
  breakButton_->setStatusTip(QStringLiteral("Send break to abort the current running job."));
  breakButton_->setToolTip(breakButton_->statusTip());
  connect(breakButton_, &QToolButton::clicked, this, &MainWindow::requestBreak);
}

void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  auto hinted = [](QAction* action, const char* hint) {
    action->setStatusTip(QString::fromUtf8(hint));
    return action;
  };

  QMenu* flash = bar->addMenu(QStringLiteral("Flash"));
  flash->menuAction()->setStatusTip(QStringLiteral("Flashrom related functions ..."));
  hinted(flash->addAction(QStringLiteral("Read Signature"), this, &MainWindow::readSignature),
         "Read chip signature. Also use to check your Quorix interface.");
  flash->addSeparator();
  readFirmwareAction_ =
      hinted(flash->addAction(QStringLiteral("Read Firmware"), this, &MainWindow::readFirmware),
             "Read user selected firmware areas.");
  programmingActions_.push_back(readFirmwareAction_);
  programmingActions_.push_back(hinted(flash->addAction(QStringLiteral("Preview Write Firmware"),
                                                        this, &MainWindow::previewWriteFirmware),
                                       "Preview \"Write Firmware\" without actual writing."));
  programmingActions_.push_back(
      hinted(flash->addAction(QStringLiteral("Write Firmware"), this, &MainWindow::writeFirmware),
             "Write user selected firmware areas."));
  flash->addSeparator();
  areaModeActions_.push_back(flash->addAction(QStringLiteral("Select data areas"), this, [this] {
    changeAreaModes([this] { display_.selectData(); });
  }));
  areaModeActions_.push_back(
      flash->addAction(QStringLiteral("Select channellist areas"), this,
                       [this] { changeAreaModes([this] { display_.selectChannelList(); }); }));
  areaModeActions_.push_back(
      flash->addAction(QStringLiteral("Select firmware areas"), this,
                       [this] { changeAreaModes([this] { display_.selectFirmware(); }); }));
  const struct {
    const char* text;
    const char* hint;
    uint32_t mode;
  } setAll[] = {
      {"Set all areas to &PGM", "Set all areas to program mode.", AreaBits::Pgm},
      {"Set all areas to &CLR", "Set all areas to erase/clear mode.", AreaBits::Clr},
      {"Set all areas to &SKIP", "Set all areas to skip erasing or programming.", AreaBits::Skip}};
  for (const auto& entry : setAll) {
    const uint32_t mode = entry.mode;
    areaModeActions_.push_back(
        hinted(flash->addAction(
                   QString::fromUtf8(entry.text), this,
                   [this, mode] { changeAreaModes([this, mode] { display_.setAll(mode); }); }),
               entry.hint));
  }
  flash->addSeparator();
  hinted(flash->addAction(QStringLiteral("Exit"), this, &QWidget::close),
         "Exit Quorix interface software.");

  eepromMenu_ = bar->addMenu(QStringLiteral("Eeprom"));
  eepromMenu_->menuAction()->setStatusTip(
      QStringLiteral("Configuration eeprom related functions ..."));
  hinted(eepromMenu_->addAction(QStringLiteral("Read Configuration"), this,
                                &MainWindow::readConfiguration),
         "Read the configuration Eeprom.");
  hinted(eepromMenu_->addAction(QStringLiteral("View Configuration"), this,
                                &MainWindow::viewConfiguration),
         "Read and view configuration Eeprom in hexeditor.");
  eepromMenu_->addSeparator();
  hinted(eepromMenu_->addAction(QStringLiteral("Write Configuration"), this,
                                &MainWindow::writeConfiguration),
         "Write configuration Eeprom.");
  hinted(eepromMenu_->addAction(QStringLiteral("Erase Configuration"), this,
                                &MainWindow::eraseConfiguration),
         "Erase configuration Eeprom.");
  programmingActions_.push_back(eepromMenu_->menuAction());

  QMenu* quorix = bar->addMenu(QStringLiteral("Quorix"));
  quorix->menuAction()->setStatusTip(QStringLiteral("Quorix interface related functions ..."));
  auto* devices = new QActionGroup(this);
  const struct {
    const char* text;
    const char* hint;
    Device device;
  } deviceEntries[] = {
      {"On DSX6071/6072", "Select Quorix connected to DSX devices.", OnDsx},
      {"On DSI185D (Firmware)", "Select Quorix connected to DSI devices.", OnDsiFirmware},
      {"On DSI185D (Channellist)", "", OnDsiChannelList}};
  for (const auto& entry : deviceEntries) {
    QAction* action = hinted(quorix->addAction(QString::fromUtf8(entry.text)), entry.hint);
    action->setCheckable(true);
    action->setActionGroup(devices);
    const Device device = entry.device;
    connect(action, &QAction::triggered, this, [this, device] { selectDevice(device); });
    deviceActions_[device] = action;
  }
  deviceActions_[OnDsx]->setChecked(true);
  quorix->addSeparator();
  // Created disabled and never enabled, as it always was; "SETDRIVER" typed on
  // the console still switches the port timing.
  laptopDriver_ = quorix->addAction(QStringLiteral("Use laptop driver"));
  laptopDriver_->setCheckable(true);
  laptopDriver_->setEnabled(false);
  connect(laptopDriver_, &QAction::triggered, this, [this](bool checkedNow) {
    laptopDriver_->setChecked(!checkedNow);  // the guard's answer decides the mark
    switchLaptopDriver();
  });
  fastProgramming_ =
      hinted(quorix->addAction(QStringLiteral("Fast programming")),
             "Program the flash through the chips' unlock bypass where they have it.");
  fastProgramming_->setCheckable(true);
  connect(fastProgramming_, &QAction::toggled, this,
          [this](bool on) { session_->guard().setFastProgramming(on); });
  quorix->addSeparator();
  hinted(quorix->addAction(QStringLiteral("Reset Interface"), this, [this] { resetInterface(); }),
         "Reset Quorix Interface and device (when RESET connected)");
  quorix->addSeparator();
  QMenu* priority = quorix->addMenu(QStringLiteral("Quorix Guard"));
  priority->menuAction()->setStatusTip(QStringLiteral("Set Quorix Guard operation priority ..."));
  auto* priorities = new QActionGroup(this);
  QAction* idle = hinted(priority->addAction(QStringLiteral("Idle priority"), this,
                                             [this] { setGuardPriority(false); }),
                         "Only use Idle CPU time to operate.");
  QAction* high = hinted(priority->addAction(QStringLiteral("High priority"), this,
                                             [this] { setGuardPriority(true); }),
                         "Use more CPU time to operate.");
  for (QAction* action : {idle, high}) {
    action->setCheckable(true);
    action->setActionGroup(priorities);
  }
  idle->setChecked(true);
  quorix->addSeparator();
  hinted(quorix->addAction(QStringLiteral("Diagnostics ..."), this,
                           [this] { pages_->setCurrentIndex(DiagnosticsPageIndex); }),
         "Supplies some tests to check your hardware.");
  loopbackEnabled_ = hinted(quorix->addAction(QStringLiteral("Loopback enabled")),
                            "Test hardware through external loopback.");
  loopbackEnabled_->setCheckable(true);
  diagnostics_->mirrorLoopbackMenuEntry(loopbackEnabled_);
  QMenu* loopbackTests = quorix->addMenu(QStringLiteral("Loopback test"));
  loopbackTests->menuAction()->setStatusTip(
      QStringLiteral("Test hardware through internal loopback."));
  const struct {
    const char* text;
    DiagAction test;
  } loopbackEntries[] = {{"Write ACK, Wait for ACK test", DiagAction::AckTest},
                         {"DATA FLOW test, DATA checked", DiagAction::DataTest},
                         {"DATA FLOW test, DATA not checked", DiagAction::FlowTest}};
  for (const auto& entry : loopbackEntries) {
    const DiagAction test = entry.test;
    // The menu runs the short test, the page's buttons the long one.
    loopbackTests->addAction(QString::fromUtf8(entry.text), this,
                             [this, test] { diagnostics_->runLoopbackTest(test, false); });
  }
  quorix->addSeparator();
  verifyReads_ = hinted(quorix->addAction(QStringLiteral("Verify reads")),
                        "Read every flash word and Eeprom byte twice: slower, but a backup you "
                        "will flash back is exact.");
  verifyReads_->setCheckable(true);
  connect(verifyReads_, &QAction::toggled, this,
          [this](bool on) { session_->guard().setVerifyReads(on); });
  quorix->addSeparator();
  hinted(quorix->addAction(QStringLiteral("Upload Microcode"), this, &MainWindow::uploadMicrocode),
         "Download debugging microcode to device.");

  buildToolsMenu();

  QMenu* config = bar->addMenu(QStringLiteral("Config"));
  config->menuAction()->setStatusTip(QStringLiteral("Configure program settings ..."));
  timeoutControl_ = hinted(config->addAction(QStringLiteral("Timeout control")),
                           "When checked operations have limited time to succeed.");
  timeoutControl_->setCheckable(true);
  timeoutControl_->setChecked(true);
  connect(timeoutControl_, &QAction::toggled, this,
          [this](bool on) { session_->setTimeoutControl(on); });
  config->addSeparator();
  stopOnError_ = hinted(config->addAction(QStringLiteral("Stop on error")),
                        "Stop when an error occured while reading, erasing or programming.");
  stopOnError_->setCheckable(true);
  stopOnError_->setChecked(true);
  connect(stopOnError_, &QAction::toggled, this,
          [this](bool on) { session_->guard().setStopOnError(on); });
  keepBackups_ = hinted(config->addAction(QStringLiteral("Keep backups")),
                        "Save what a write will overwrite in the folder backups before writing.");
  keepBackups_->setCheckable(true);
  keepBackups_->setChecked(true);
  connect(keepBackups_, &QAction::toggled, this, &MainWindow::applyKeepBackups);
  config->addSeparator();
  buildDefaultFilesMenu(config);

  buildHelpMenu();

  // Alt and the first letter open a menu (the titles' first letters differ).
  for (QAction* title : bar->actions()) title->setText(QLatin1Char('&') + title->text());
}

void MainWindow::showAbout() {
  if (!about_) {
    about_ = new SplashWindow(this);
    about_->setWindowModality(Qt::ApplicationModal);
  }
  about_->show();
  about_->raise();
}

void MainWindow::startGuard() {
  session_->setWakeUp([this] {
    // Runs on the guard thread: the GUI thread pumps as soon as it can.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (session_) session_->pump();
        },
        Qt::QueuedConnection);
  });
  session_->setTimeoutControl(timeoutControl_->isChecked());
  session_->useAreaTable(display_.table());
  display_.syncModes();
  session_->guard().setStopOnError(stopOnError_->isChecked());
  session_->guard().setFastProgramming(fastProgramming_->isChecked());
  applyKeepBackups(keepBackups_->isChecked());
  if (verifyReads_->isChecked()) session_->guard().setVerifyReads(true);
}

void MainWindow::applyKeepBackups(bool on) {
  session_->guard().setJobBackups(on ? backups_.get() : nullptr);
}

bool MainWindow::programmingEnabled() const {
  return session_ && session_->programmingEnabled().value_or(false);
}

void MainWindow::refreshProgrammingControls() {
  const bool on = programmingEnabled();
  for (QWidget* button : programmingButtons_) button->setEnabled(on);
  for (QAction* action : programmingActions_) action->setEnabled(on);
}

// A first start has every area on SKIP: a read would save nothing and a
// write change nothing, so the message panel says how to choose.
void MainWindow::showAreaSelectionHint() {
  const AreaModeWords& modes = display_.table().modes;
  for (int area = 0; area < display_.areaCount(); ++area)
    if (areaMode(modes[area]) != AreaBits::Skip) return;
  showStatus(iconIndex(Icon::BlueQuestion), QString::fromUtf8(kNoAreaSelectedHint));
}

void MainWindow::showStatus(int icon, const QString& text) {
  status_.showStatus(icon, text.toStdString());
  refreshStatus();
}

void MainWindow::refreshStatus() {
  if (statusPanels_) statusPanels_->refreshNow();
}

void MainWindow::letPendingMessagesRun() { QCoreApplication::processEvents(); }

void MainWindow::box(const QString& caption, const QString& text) {
  if (reportGoesElsewhere()) return;
  prompts_->warning(caption, text);
}

// The window is on its way out, or nobody may be there to click OK, or the
// job the close question asks about has come to its end: then the question
// goes (as if answered Yes), and the console and the status bar keep the
// report.
bool MainWindow::reportGoesElsewhere() {
  if (closing_ || quitWithoutQuestions_) return true;
  if (!closeQuestionOpen_) return false;
  jobEndedUnderCloseQuestion_ = true;
  rejectOpenDialogs();
  return true;
}

void MainWindow::showJobEnd(const QString& caption, const QString& text, bool success) {
  QString shown = text;
  if (const std::string verified = session_->guard().verifiedReadSummary(); !verified.empty())
    shown += QStringLiteral("\r\rVerified read: ") + QString::fromStdString(verified) + '.';
  if (const std::optional<std::string> backup = backups_->takeLastSaved())
    shown += QStringLiteral("\r\rBackup saved as:\r") + QString::fromStdString(*backup);
  if (reportGoesElsewhere()) return;
  if (success)
    prompts_->information(caption, shown);
  else
    prompts_->warning(caption, shown);
}

bool MainWindow::postJob(int icon, const QString& statusText, const char* command) {
  status_.removeHint();
  showStatus(icon, statusText);
  backups_->takeLastSaved();  // a backup of a job that ended without a report is not this job's
  if (!jobRunning()) startProgress(command, statusText);
  if (session_->post(GuardMessage::withText(command))) return true;
  if (session_->guard().state() != GuardState::Busy) progress_.stop();
  return false;
}

void MainWindow::startProgress(const char* command, const QString& statusText) {
  const JobProgress::Job job = JobProgress::jobOf(command);
  const auto now = JobProgress::Clock::now();
  // One word of the job's sentence ("Reading"): the panel is narrow, the
  // figures matter more.
  progressVerb_ = statusText.section(QLatin1Char(' '), 0, 0);
  if (job == JobProgress::Job::Steps)
    progress_.startSteps(now);
  else if (job != JobProgress::Job::None)  // the guard is idle: the table is ours to read
    progress_.startFirmwareJob(job, display_.table().offsets.data(), display_.table().modes.data(),
                               display_.areaCount(), now);
  else
    progress_.stop();
}

void MainWindow::showProgress() {
  if (!progress_.running()) return;
  if (!jobRunning()) {
    progress_.stop();
    return;
  }
  if (progress_.job() == JobProgress::Job::Steps) {
    const TQuorixThread::Steps steps = session_->guard().jobSteps();
    progress_.steps(steps.done, steps.total);
  }
  const QString text = progressVerb_ + QStringLiteral(": ") +
                       QString::fromStdString(progress_.text(JobProgress::Clock::now()));
  if (QString::fromStdString(status_.messageText()) != text)
    showStatus(iconIndex(Icon::YellowTriangle), text);
}

void MainWindow::readSignature() {
  status_.removeHint();
  pages_->setCurrentIndex(FlashromsPage);
  postJob(iconIndex(Icon::YellowTriangle), QStringLiteral("Reading signature, please wait ..."),
          "SIGNATURE");
}

void MainWindow::readFirmware() {
  status_.removeHint();
  pages_->setCurrentIndex(FlashromsPage);
  if (!jobRunning()) {
    display_.clearDisplay();
    areaView_->refreshAll();
  }
  letPendingMessagesRun();
  const QString file = chooseJobFile(JobFile::ReadFirmware);
  if (file.isEmpty()) return;
  session_->setJobFile("RFW", file.toStdString());
  postFirmwareJob(QStringLiteral("Reading firmware, please wait ..."), "RFW");
}

void MainWindow::requestBreak() { session_->requestBreak(); }

void MainWindow::selectDevice(Device device) {
  GuardMessage command = GuardMessage::withText("SETHARDWARE");
  command.param = device;
  if (!session_->post(command)) {
    deviceActions_[device_]->setChecked(true);
    return;
  }
  // The guard rewrites the table's cache bits for the new receiver; the
  // window touches the table only once it is done (commandEnded).
  selectingDevice_ = device;
}

void MainWindow::showSelectedDevice(Device device) {
  device_ = device;
  display_.setReceiver(device);
  display_.clearDisplay();
  display_.syncModes();  // the session dropped the write-protected marks
  areaView_->refreshAll();
}

void MainWindow::commandEnded(const GuardMessage& command, JobOutcome /*outcome*/) {
  if (closing_) return;
  const std::string word = command.getText();
  if (word == "SETHARDWARE" && selectingDevice_) {
    const Device device = *selectingDevice_;
    selectingDevice_.reset();
    showSelectedDevice(device);
  } else if (word == "RESTART" && restarting_) {
    restarting_ = false;
    selectDevice(device_);
  }
}

void MainWindow::sendCommand(const QString& text) {
  if (text == QLatin1String("STOP")) {
    requestBreak();
    return;
  }
  if (!session_->post(GuardMessage::withText(text.toStdString())))
    prompts_->warning(QStringLiteral("Information"),
                      QStringLiteral("Quorix Interface Guard not responding !"));
}

void MainWindow::restartGuard() {
  console_->restartButton()->setEnabled(false);
  session_->restart();
  display_.syncModes();
  // The new guard takes commands once its thread runs.
  QElapsedTimer waited;
  waited.start();
  while (session_->guard().state() != GuardState::Idle && waited.elapsed() < 100)
    session_->pumpFor(5);
  // The device selection follows once RESTART has ended (commandEnded).
  restarting_ = true;
  session_->post(GuardMessage::withText("RESTART"));
  breakButton_->setEnabled(true);
}

bool MainWindow::writeLogbook() {
  std::vector<std::string> lines;
  for (const QString& line : console_->lines()) lines.push_back(line.toStdString());
  if (appendToLogbook(logbookPath_.toStdString(), lines)) return true;
  const QString error = QString::fromStdString(logbookErrorText(logbookPath_.toStdString()));
  if (quitWithoutQuestions_)  // nobody may be there to click the box away
    std::fprintf(stderr, "quorix: %s\n", qPrintable(error));
  else
    prompts_->warning(QStringLiteral("Error"), error);
  return false;
}

void MainWindow::emptyConsoleIntoLogbook() {
  if (writeLogbook()) console_->clear();
}

void MainWindow::wakeUp() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

bool MainWindow::jobRunning() {
  return session_->guard().state() == GuardState::Busy || session_->commandRunning();
}

// While a job runs the guard reads the area mode words and drops their cache
// bits: the window changes them only when it is idle again, and its controls
// for them are off meanwhile (the timer turns them back on).
void MainWindow::changeAreaModes(const std::function<void()>& change) {
  if (jobRunning()) return;
  change();
  areaView_->refreshAll();
}

void MainWindow::refreshAreaModeControls() {
  const bool idle = !jobRunning();
  for (QWidget* button : areaModeButtons_) button->setEnabled(idle);
  for (QAction* action : areaModeActions_) action->setEnabled(idle);
}

void MainWindow::closeForSignal() {
  quitWithoutQuestions_ = true;
  // A box or dialog open now goes as if cancelled: the guard may be
  // waiting on it, and nobody may be there to answer.
  rejectOpenDialogs();
  if (about_) about_->close();
  close();
}

void MainWindow::rejectOpenDialogs() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (dialog && dialog->isVisible()) dialog->reject();
  }
}

// Asks whether to stop the running job and quit. The job may end while the
// question waits for an answer: its report then closes the question (see
// box()) and counts as Yes, so no box about that job is left behind.
bool MainWindow::askToStopTheJob() {
  jobEndedUnderCloseQuestion_ = false;
  closeQuestionOpen_ = true;
  const bool yes = prompts_->question(QStringLiteral("Confirm"),
                                      QStringLiteral("A job is still running. Stop it and quit?"));
  closeQuestionOpen_ = false;
  return yes || jobEndedUnderCloseQuestion_;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closed_) {  // a signal after Exit: the files are written already
    event->accept();
    return;
  }
  // The File Editor asks first when it holds unsaved changes (not after a
  // signal: nobody may be there to answer, and its working copy stays).
  if (fileEditor_ && !quitWithoutQuestions_ && !fileEditor_->close()) {
    event->ignore();
    return;
  }
  if (handlerDepth_ > 0) {
    // The guard waits inside one of our handlers: close once it returns.
    closePending_ = true;
    event->ignore();
    return;
  }
  if (closeInProgress_) {  // asked again while we wait for the job to stop
    event->ignore();
    return;
  }
  const QScopedValueRollback<bool> inProgress(closeInProgress_, true);
  if (jobRunning()) {
    // Cutting a flash write in the middle can leave a receiver that no
    // longer starts: stop the job cleanly first.
    // A signal that comes while the question is open answers it.
    if (!quitWithoutQuestions_ && !askToStopTheJob() && !quitWithoutQuestions_) {
      event->ignore();
      return;
    }
    closing_ = true;
    if (!jobEndedUnderCloseQuestion_) requestBreak();  // an ended job finishes on its own
    QElapsedTimer waited;
    waited.start();
    while (jobRunning() && waited.elapsed() < kCloseWaitMs) {
      session_->pumpFor(10);
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  }
  closing_ = true;
  mainTimer_.stop();
  session_->pump();  // the last replies still belong in the logbook
  writeSettings();
  writeLogbook();
  closed_ = true;
  event->accept();
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    // An empty tip (the pointer left a control) blanks the panel as well.
    if (status_.showHint(tip.toStdString())) refreshStatus();
    return true;
  }
  return QMainWindow::event(event);
}

}  // namespace quorix
