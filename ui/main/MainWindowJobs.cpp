// SPDX-License-Identifier: GPL-2.0-or-later
// The job commands of the menus and the tool bar: each chooses its file,
// hands it to the guard, shows its "please wait" sentence and posts its
// command word. Also the guard's switches, the loopback tests of the menu
// and the two editors.
#include <QDir>

#include "AreaTableView.h"
#include "BackupFile.h"
#include "ChannelListEditor.h"
#include "JobFiles.h"
#include "MainWindow.h"
#include "Prompts.h"

namespace quorix {

namespace {
constexpr int kPleaseWait = iconIndex(Icon::YellowTriangle);
QString fromStd(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

QString MainWindow::dialogStartFor(JobFile kind) const {
  const DialogStart start =
      dialogStart(settings_.lastPaths[jobFileIndex(kind)], QDir::homePath().toStdString());
  return start.fileName.empty() ? fromStd(start.folder)
                                : QDir(fromStd(start.folder)).filePath(fromStd(start.fileName));
}

QString MainWindow::chooseJobFile(JobFile kind) {
  const int index = jobFileIndex(kind);
  QString file;
  if (const std::optional<std::string> preset = resolveDefaultFile(settings_.defaultFiles[index])) {
    file = fromStd(*preset);
  } else {
    const JobFileDialog& dialog = jobFileDialog(kind);
    const QString startPath = dialogStartFor(kind);
    const QString title = QString::fromUtf8(dialog.title);
    const QString filter = QString::fromUtf8(dialog.filter);
    file = dialog.saveDialog ? prompts_->saveFile(title, filter, startPath)
                             : prompts_->openFile(title, filter, startPath);
    if (file.isEmpty()) return {};  // cancelled: nothing changes
    if (dialog.mustExist && !fileExists(file.toStdString())) {
      prompts_->warning(QStringLiteral("Error"), fromStd(missingFileText(file.toStdString())));
      return {};
    }
  }
  settings_.lastPaths[index] = file.toStdString();
  return file;
}

void MainWindow::postFirmwareJob(const QString& statusText, const char* command) {
  display_.setLocked(true);
  if (!postJob(kPleaseWait, statusText, command) && session_->guard().state() != GuardState::Busy) {
    // A busy guard's job ends with the report that unlocks the table; a
    // stopped guard sends none.
    display_.setLocked(false);
  }
}

void MainWindow::firmwareWriteJob(const QString& statusText, const char* command) {
  status_.removeHint();
  form_.pages->setCurrentIndex(FlashromsPage);
  letPendingMessagesRun();
  const QString file = chooseJobFile(JobFile::WriteFirmware);
  if (file.isEmpty()) return;
  // A backup holds only some areas: as a programming file it would erase the
  // others. Told before any question about its size.
  if (isBackupFile(file.toStdString())) {
    prompts_->warning(QStringLiteral("Error"),
                      file + QStringLiteral(":\r") + QString::fromUtf8(kBackupIsNoFirmware) + '.');
    return;
  }
  if (!confirmProgrammingFileSize(file, command)) return;
  session_->setJobFile(command, file.toStdString());
  postFirmwareJob(statusText, command);
}

// Asked before the write erases anything; the preview erases nothing and
// says the sizes on its console.
bool MainWindow::confirmProgrammingFileSize(const QString& file, const char* command) {
  if (std::string_view(command) != "WFW") return true;
  const FlashAreaTable& table = display_.table();
  const std::optional<std::string> question = programmingFileSizeQuestion(
      file.toStdString(), table.offsets[static_cast<size_t>(display_.areaCount())]);
  return !question || prompts_->question(QStringLiteral("Confirm"), fromStd(*question));
}

void MainWindow::writeFirmware() {
  firmwareWriteJob(QStringLiteral("Writing firmware, please wait ..."), "WFW");
}

void MainWindow::previewWriteFirmware() {
  firmwareWriteJob(QStringLiteral("Preview writing firmware, please wait ..."), "PFW");
}

void MainWindow::configurationJob(JobFile kind, const QString& statusText, const char* command) {
  status_.removeHint();
  letPendingMessagesRun();
  const QString file = chooseJobFile(kind);
  if (file.isEmpty()) return;
  if (jobFileDialog(kind).saveDialog)
    session_->guard().setEepromSaveFile(file.toStdString());
  else
    session_->guard().setEepromLoadFile(file.toStdString());
  postJob(kPleaseWait, statusText, command);
}

void MainWindow::readConfiguration() {
  configurationJob(JobFile::ReadConfiguration,
                   QStringLiteral("Reading configuration EEprom, please wait ..."), "EEREAD");
}

void MainWindow::viewConfiguration() {
  configurationJob(JobFile::ReadConfiguration,
                   QStringLiteral("Reading configuration EEprom, please wait ..."), "EEVIEW");
}

void MainWindow::writeConfiguration() {
  configurationJob(JobFile::WriteConfiguration,
                   QStringLiteral("Writing configutation EEprom, please wait ..."), "EEWRITE");
}

void MainWindow::eraseConfiguration() {
  // With a backup first the command is its own confirmation; without one the
  // erase cannot be undone, so it is asked.
  if (!form_.action(Command::KeepBackups)->isChecked() &&
      !prompts_->question(QStringLiteral("Confirm"),
                          QStringLiteral("\"Keep backups\" is off: the configuration EEprom "
                                         "will be erased without a backup.\r\rErase it?")))
    return;
  postJob(kPleaseWait, QStringLiteral("Erasing configutation EEprom, please wait ..."), "EEERASE");
}

void MainWindow::uploadMicrocode() {
  configurationJob(JobFile::BootCode,
                   QStringLiteral("Uploading MicroCode (bootcode) program, please wait ..."),
                   "BOOTCODE");
}

void MainWindow::setGuardPriority(bool high) {
  if (high)
    postJob(kPleaseWait, QStringLiteral("Set Quorix Guard to use CPU High priority."), "HPRIO");
  else
    postJob(kPleaseWait, QStringLiteral("Set Quorix Guard to use CPU Idle priority."), "IPRIO");
}

void MainWindow::switchLaptopDriver() {
  GuardMessage command = GuardMessage::withText("SETDRIVER");
  QAction* entry = form_.action(Command::LaptopDriver);
  command.param = entry->isChecked() ? 0 : 1;
  // The mark shows what the guard does, so it moves only when the guard took it.
  if (session_->post(command)) entry->setChecked(!entry->isChecked());
}

void MainWindow::openChannelListEditor(bool hexadecimal) {
  // Once one number mode is in use, the other stays off until the program ends.
  channelListHexadecimal_ = hexadecimal;
  refreshCommands();
  const NumberMode mode = hexadecimal ? NumberMode::Hexadecimal : NumberMode::Decimal;
  const QString firmware = fromStd(settings_.lastPaths[jobFileIndex(JobFile::ReadFirmware)]);
  // Real boxes and dialogs belong to the editor, so that this window never
  // comes in front of it; scripted ones (tests) are shared.
  quorix::openChannelListEditor(this, firmware, mode, ownPrompts_ ? nullptr : prompts_);
}

}  // namespace quorix
