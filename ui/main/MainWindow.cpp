// SPDX-License-Identifier: GPL-2.0-or-later
#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QLayout>
#include <QScopedValueRollback>
#include <QStatusTipEvent>
#include <cstdio>
#include <stdexcept>

#include "AreaTableView.h"
#include "ConsolePage.h"
#include "DiagnosticsPage.h"
#include "FileEditorWindow.h"
#include "FilePieceDialog.h"
#include "Logbook.h"
#include "PortOpening.h"
#include "ProgramFiles.h"
#include "Prompts.h"
#include "SplashWindow.h"
#include "StatusBarPanels.h"
#include "UiLook.h"

namespace quorix {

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
  backups_ = std::make_unique<BackupFolder>(
      setup.backupFolder.empty() ? backupFolderFor(setup.filesFolder, "", "") : setup.backupFolder);
  // A simulated read must never pass for the customer's receiver.
  setWindowTitle(connectedCaption());
  // The short application title goes in as the window's icon name, which
  // task bars and window lists may show for it; the frame keeps the caption.
  setWindowIconText(QStringLiteral("Quorix V2.99"));
  setFont(dialogFont());
  form_ = buildMainWindowForm(*this, {display_, status_, static_cast<DiagnosticsHost&>(*this)});
  connectCommands();
  form_.console->addLine(QStringLiteral("Port: ") + portDisplay_);
  refreshCommands();
  readSettings();
  showAreaSelectionHint();
  refreshStatus();

  session_.reset(new GuardSession(*port_, clock_,
                                  temporaryImageNameIn(setup.filesFolder, setup.programPath),
                                  static_cast<SessionView&>(*this)));
  startGuard();

  connect(&mainTimer_, &QTimer::timeout, this, &MainWindow::timerTick);
  mainTimer_.start(100);

  if (!port_->isReady()) {
    const QString why = QStringLiteral("Port %1 is not usable: %2")
                            .arg(portName_, QString::fromStdString(port_->failureReason()));
    form_.console->addLine(why);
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

void MainWindow::connectCommands() {
  form_.areaTable->setModesChangeable([this] { return !jobRunning(); });
  connect(form_.console, &ConsolePage::sendRequested, this, &MainWindow::sendCommand);
  connect(form_.console, &ConsolePage::restartRequested, this, &MainWindow::restartGuard);
  connect(form_.console, &ConsolePage::logbookRequested, this,
          &MainWindow::emptyConsoleIntoLogbook);
  for (const CommandRow& row : commandRows()) {
    QAction* action = form_.action(row.id);
    if (row.id == Command::LoopbackEnabled) {
      form_.diagnostics->mirrorLoopbackMenuEntry(action);  // it and the page's box are one switch
    } else if (row.id == Command::LaptopDriver) {
      connect(action, &QAction::triggered, this, [this, action](bool checkedNow) {
        action->setChecked(!checkedNow);  // the guard's answer decides the mark
        switchLaptopDriver();
      });
    } else if (row.mark == Mark::Check) {
      // Options follow their mark however it changes.
      const Command id = row.id;
      connect(action, &QAction::toggled, this, [this, id](bool on) { setOption(id, on); });
    } else {
      const Command id = row.id;
      connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    }
  }
  for (int index = 0; index < kJobFileKinds; ++index) {
    const auto kind = static_cast<JobFile>(index);
    connect(form_.defaultFileActions[index], &QAction::triggered, this,
            [this, kind] { chooseDefaultFile(kind); });
  }
}

void MainWindow::runCommand(Command command) {
  switch (command) {
    case Command::ReadSignature: readSignature(); break;
    case Command::ReadFirmware: readFirmware(); break;
    case Command::PreviewWriteFirmware: previewWriteFirmware(); break;
    case Command::WriteFirmware: writeFirmware(); break;
    case Command::RestoreBackup: restoreBackup(); break;
    case Command::Backups: showBackups(); break;
    case Command::SelectDataAreas: changeAreaModes([this] { display_.selectData(); }); break;
    case Command::SelectChannelListAreas:
      changeAreaModes([this] { display_.selectChannelList(); });
      break;
    case Command::SelectFirmwareAreas:
      changeAreaModes([this] { display_.selectFirmware(); });
      break;
    case Command::SetAllPgm: changeAreaModes([this] { display_.setAll(AreaBits::Pgm); }); break;
    case Command::SetAllClr: changeAreaModes([this] { display_.setAll(AreaBits::Clr); }); break;
    case Command::SetAllSkip: changeAreaModes([this] { display_.setAll(AreaBits::Skip); }); break;
    case Command::Exit: close(); break;
    case Command::ReadConfiguration: readConfiguration(); break;
    case Command::ViewConfiguration: viewConfiguration(); break;
    case Command::WriteConfiguration: writeConfiguration(); break;
    case Command::EraseConfiguration: eraseConfiguration(); break;
    case Command::OnDsx: selectDevice(OnDsx); break;
    case Command::OnDsiFirmware: selectDevice(OnDsiFirmware); break;
    case Command::OnDsiChannelList: selectDevice(OnDsiChannelList); break;
    case Command::ResetInterface: resetInterface(); break;
    case Command::IdlePriority: setGuardPriority(false); break;
    case Command::HighPriority: setGuardPriority(true); break;
    case Command::Diagnostics: form_.pages->setCurrentIndex(DiagnosticsPageIndex); break;
    // The menu runs the short loopback test, the page's buttons the long one.
    case Command::AckTest: form_.diagnostics->runLoopbackTest(DiagAction::AckTest, false); break;
    case Command::DataTest: form_.diagnostics->runLoopbackTest(DiagAction::DataTest, false); break;
    case Command::FlowTest: form_.diagnostics->runLoopbackTest(DiagAction::FlowTest, false); break;
    case Command::UploadMicrocode: uploadMicrocode(); break;
    case Command::ChannelListEditorDec: openChannelListEditor(false); break;
    case Command::ChannelListEditorHex: openChannelListEditor(true); break;
    case Command::HexEditor: openHexEditor(); break;
    case Command::QuorixHelp: openHelp(); break;
    case Command::WebUpdate: webUpdate(); break;
    case Command::About: showAbout(); break;
    case Command::Break: requestBreak(); break;
    // Switches: connected to setOption or wired on their own.
    case Command::LaptopDriver:
    case Command::FastProgramming:
    case Command::LoopbackEnabled:
    case Command::VerifyReads:
    case Command::TimeoutControl:
    case Command::StopOnError:
    case Command::KeepBackups: break;
  }
}

void MainWindow::setOption(Command command, bool on) {
  switch (command) {
    case Command::TimeoutControl: session_->setTimeoutControl(on); break;
    case Command::StopOnError: session_->guard().setStopOnError(on); break;
    case Command::KeepBackups: applyKeepBackups(on); break;
    case Command::VerifyReads: session_->guard().setVerifyReads(on); break;
    case Command::FastProgramming: session_->guard().setFastProgramming(on); break;
    default: break;
  }
}

bool MainWindow::gateOpen(Gate gate) {
  switch (gate) {
    case Gate::Always: return true;
    case Gate::Never: return false;
    case Gate::Programming: return programmingEnabled();
    case Gate::NoJob: return !session_ || !jobRunning();
    case Gate::GuardRuns: return guardRuns_;
    case Gate::LoopbackIdle: return form_.diagnostics->loopbackIdle();
    case Gate::DecimalChannelList: return channelListHexadecimal_ != true;
    case Gate::HexadecimalChannelList: return channelListHexadecimal_ != false;
  }
  return false;
}

void MainWindow::refreshCommands() {
  for (const CommandRow& row : commandRows()) {
    const bool on = gateOpen(row.gate);
    form_.action(row.id)->setEnabled(on);
    if (QToolButton* button = form_.toolButton(row.id))
      button->setEnabled(on && gateOpen(row.tool.gate));
  }
  form_.menu(MenuId::Eeprom)->menuAction()->setEnabled(programmingEnabled());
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
  auto checked = [this](Command option) { return form_.action(option)->isChecked(); };
  session_->setTimeoutControl(checked(Command::TimeoutControl));
  session_->useAreaTable(display_.table());
  display_.syncModes();
  session_->guard().setStopOnError(checked(Command::StopOnError));
  session_->guard().setFastProgramming(checked(Command::FastProgramming));
  applyKeepBackups(checked(Command::KeepBackups));
  if (checked(Command::VerifyReads)) session_->guard().setVerifyReads(true);
}

void MainWindow::applyKeepBackups(bool on) {
  session_->guard().setJobBackups(on ? backups_.get() : nullptr);
}

bool MainWindow::programmingEnabled() const {
  return session_ && session_->programmingEnabled().value_or(false);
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
  if (form_.statusPanels) form_.statusPanels->refreshNow();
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
  form_.pages->setCurrentIndex(FlashromsPage);
  postJob(iconIndex(Icon::YellowTriangle), QStringLiteral("Reading signature, please wait ..."),
          "SIGNATURE");
}

void MainWindow::readFirmware() {
  status_.removeHint();
  form_.pages->setCurrentIndex(FlashromsPage);
  if (!jobRunning()) {
    display_.clearDisplay();
    form_.areaTable->refreshAll();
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
    form_.action(static_cast<Command>(indexOf(Command::OnDsx) + device_))->setChecked(true);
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
  form_.areaTable->refreshAll();
}

void MainWindow::commandEnded(const GuardMessage& command, JobOutcome /*outcome*/) {
  if (closing_) return;
  const std::string word = command.getText();
  if (word == "SETHARDWARE" && selectingDevice_) {
    const Device device = *selectingDevice_;
    selectingDevice_.reset();
    showSelectedDevice(device);
    if (pendingRestore_) postRestore(device);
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
  form_.console->restartButton()->setEnabled(false);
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
  guardRuns_ = true;
  refreshCommands();
}

bool MainWindow::writeLogbook() {
  std::vector<std::string> lines;
  for (const QString& line : form_.console->lines()) lines.push_back(line.toStdString());
  if (appendToLogbook(logbookPath_.toStdString(), lines)) return true;
  const QString error = QString::fromStdString(logbookErrorText(logbookPath_.toStdString()));
  if (quitWithoutQuestions_)  // nobody may be there to click the box away
    std::fprintf(stderr, "quorix: %s\n", qPrintable(error));
  else
    prompts_->warning(QStringLiteral("Error"), error);
  return false;
}

void MainWindow::emptyConsoleIntoLogbook() {
  if (writeLogbook()) form_.console->clear();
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
  form_.areaTable->refreshAll();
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
  if (!closeChannelListEditors()) {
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
