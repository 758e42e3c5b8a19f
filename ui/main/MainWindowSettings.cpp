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

// A menu caption that shows the path as it is: Qt would take a single "&"
// for a hotkey marker.
QString literalCaption(const std::string& path) {
  return fromStd(path).replace(QLatin1Char('&'), QStringLiteral("&&"));
}
}  // namespace

void MainWindow::readSettings() {
  console_->addLine(QStringLiteral("Reading configuration data from ") + settingsPath_);
  const IniLoad load = loadIniFile(settingsPath_.toStdString());
  if (load.status == IniLoad::Failed)
    console_->addLine(QStringLiteral("Configuration data not read (%1): the defaults apply")
                          .arg(fromStd(load.error)));
  settings_ = readWindowSettings(load.document, display_.table().modes);
  for (int kind = 0; kind < kJobFileKinds; ++kind)
    showDefaultFileCaption(
        static_cast<JobFile>(kind),
        QString::fromUtf8(static_cast<JobFile>(kind) == JobFile::BootCode ? kNoFileSpecifiedAtStart
                                                                          : kNoFileSpecified));
  {
    // Only the marks: the guard, not made yet, gets "Stop on error" when it is.
    const QSignalBlocker quietTimeout(timeoutControl_);
    const QSignalBlocker quietStop(stopOnError_);
    const QSignalBlocker quietFast(fastProgramming_);
    timeoutControl_->setChecked(settings_.timeoutControl);
    stopOnError_->setChecked(settings_.stopOnError);
    fastProgramming_->setChecked(settings_.fastProgramming);
  }
  display_.table().modes = settings_.areaModes;
  display_.syncModes();
  areaView_->refreshAll();
}

void MainWindow::writeSettings() {
  console_->addLine(QStringLiteral("Writing configuration data to ") + settingsPath_);
  WindowSettings current = settings_;
  current.timeoutControl = timeoutControl_->isChecked();
  current.stopOnError = stopOnError_->isChecked();
  current.fastProgramming = fastProgramming_->isChecked();
  current.areaModes = display_.table().modes;
  // Read again: whatever another program keeps in the file now stays.
  IniLoad load = loadIniFile(settingsPath_.toStdString());
  if (load.status == IniLoad::Failed) {
    // A file we cannot read is not ours to replace: its lines would be lost.
    console_->addLine(QStringLiteral("Configuration data not written: the file cannot be read (%1)")
                          .arg(fromStd(load.error)));
    return;
  }
  writeWindowSettings(load.document, current);
  std::string error;
  if (!saveIniFile(settingsPath_.toStdString(), load.document, error))
    console_->addLine(QStringLiteral("Configuration data not written (%1)").arg(fromStd(error)));
}

void MainWindow::buildDefaultFilesMenu(QMenu* config) {
  QMenu* defaults = config->addMenu(QStringLiteral("Default files ..."));
  defaults->menuAction()->setStatusTip(
      QStringLiteral("Select you favorite workfiles for automatic operations ..."));
  for (int index = 0; index < kJobFileKinds; ++index) {
    const auto kind = static_cast<JobFile>(index);
    const DefaultFileMenu& entry = defaultFileMenu(kind);
    QMenu* submenu = defaults->addMenu(QString::fromUtf8(entry.caption));
    submenu->menuAction()->setStatusTip(QString::fromUtf8(entry.hint));
    defaultFileActions_[index] =
        submenu->addAction(QString(), this, [this, kind] { chooseDefaultFile(kind); });
  }
}

void MainWindow::showDefaultFileCaption(JobFile kind, const QString& whenUnset) {
  const std::string& file = settings_.defaultFiles[jobFileIndex(kind)];
  defaultFileActions_[jobFileIndex(kind)]->setText(file.empty() ? whenUnset : literalCaption(file));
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
