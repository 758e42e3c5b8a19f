// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file, read while the window is made and written when it
// closes, and the "Default files ..." menu whose entries it keeps.
#include <QMenu>
#include <QSignalBlocker>

#include "AreaTableView.h"
#include "ConsolePage.h"
#include "JobFiles.h"
#include "MainWindow.h"
#include "Prompts.h"

namespace quorix {

namespace {
QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// The menu entries that keep the options of the settings file.
std::array<std::pair<Command, std::reference_wrapper<bool>>, 5> optionMarks(WindowSettings& s) {
  return {{{Command::TimeoutControl, s.timeoutControl},
           {Command::StopOnError, s.stopOnError},
           {Command::KeepBackups, s.keepBackups},
           {Command::VerifyReads, s.verifyReads},
           {Command::FastProgramming, s.fastProgramming}}};
}

// A menu caption that shows the path as it is: Qt would take a single "&"
// for a hotkey marker.
QString literalCaption(const std::string& path) {
  return fromStd(path).replace(QLatin1Char('&'), QStringLiteral("&&"));
}
}  // namespace

void MainWindow::readSettings() {
  form_.console->addLine(QStringLiteral("Reading configuration data from ") + settingsPath_);
  const IniLoad load = loadIniFile(settingsPath_.toStdString());
  if (load.status == IniLoad::Failed)
    form_.console->addLine(QStringLiteral("Configuration data not read (%1): the defaults apply")
                               .arg(fromStd(load.error)));
  settings_ = readWindowSettings(load.document, display_.table().modes);
  for (int kind = 0; kind < kJobFileKinds; ++kind)
    showDefaultFileCaption(
        static_cast<JobFile>(kind),
        QString::fromUtf8(static_cast<JobFile>(kind) == JobFile::BootCode ? kNoFileSpecifiedAtStart
                                                                          : kNoFileSpecified));
  {
    // Only the marks: the guard, not made yet, gets "Stop on error" when it is.
    for (const auto& [option, marked] : optionMarks(settings_)) {
      const QSignalBlocker quiet(form_.action(option));
      form_.action(option)->setChecked(marked);
    }
  }
  backups_->setKeepPerBoard(settings_.backupsPerBoard);
  display_.table().modes = settings_.areaModes;
  display_.syncModes();
  form_.areaTable->refreshAll();
}

void MainWindow::writeSettings() {
  form_.console->addLine(QStringLiteral("Writing configuration data to ") + settingsPath_);
  WindowSettings current = settings_;
  for (const auto& [option, marked] : optionMarks(current))
    marked.get() = form_.action(option)->isChecked();
  current.areaModes = display_.table().modes;
  // Read again: whatever another program keeps in the file now stays.
  IniLoad load = loadIniFile(settingsPath_.toStdString());
  if (load.status == IniLoad::Failed) {
    // A file we cannot read is not ours to replace: its lines would be lost.
    form_.console->addLine(
        QStringLiteral("Configuration data not written: the file cannot be read (%1)")
            .arg(fromStd(load.error)));
    return;
  }
  writeWindowSettings(load.document, current);
  std::string error;
  if (!saveIniFile(settingsPath_.toStdString(), load.document, error))
    form_.console->addLine(
        QStringLiteral("Configuration data not written (%1)").arg(fromStd(error)));
}

void MainWindow::showDefaultFileCaption(JobFile kind, const QString& whenUnset) {
  const std::string& file = settings_.defaultFiles[jobFileIndex(kind)];
  form_.defaultFileActions[jobFileIndex(kind)]->setText(file.empty() ? whenUnset
                                                                     : literalCaption(file));
}

void MainWindow::chooseDefaultFile(JobFile kind) {
  const DefaultFileMenu& entry = defaultFileMenu(kind);
  std::string& file = settings_.defaultFiles[jobFileIndex(kind)];
  // The dialog's folder stays where it was; a set entry names its file.
  const QString start = file.empty() ? QString() : fromStd(withoutHotkeyMarkers(file));
  const QString chosen =
      prompts_->openFile(QString::fromUtf8(entry.title), QString::fromUtf8(entry.filter), start);
  file = chosen.toStdString();  // cancel unsets the entry
  showDefaultFileCaption(kind, QString::fromUtf8(kNoFileSpecified));
}

}  // namespace quorix
