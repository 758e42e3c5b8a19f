// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's side of the Diagnostics page: what the page asks of the
// window, and the watchdog figures in the caption while the factory fields
// are shown.
#include "AreaTableView.h"
#include "MainWindow.h"

namespace quorix {

void MainWindow::showDiagnosticRunning() {
  status_.removeHint();
  showStatus(iconIndex(Icon::YellowTriangle),
             QStringLiteral("Executing function, press ESC or click BREAK to abort operation."));
}

void MainWindow::resetInterface() {
  postJob(iconIndex(Icon::YellowTriangle), QStringLiteral("Reset Quorix Interface."), "RST");
}

void MainWindow::clearAreaDisplay() {
  if (jobRunning()) return;  // the running job's rows stay until it ends
  display_.clearDisplay();
  form_.areaTable->refreshAll();
}

void MainWindow::showFlashromsPage() { form_.pages->setCurrentIndex(FlashromsPage); }

// The block read's dialog starts at the last firmware written, the block
// write's at the last firmware read; neither changes them.
QString MainWindow::blockReadStart() { return dialogStartFor(JobFile::WriteFirmware); }

QString MainWindow::blockWriteStart() { return dialogStartFor(JobFile::ReadFirmware); }

void MainWindow::showWatchdogFigures() {
  if (form_.action(Command::TimeoutControl)->isChecked() &&
      form_.diagnostics->factoryFieldsShown()) {
    // The port stays in sight beside the figures.
    setWindowTitle(QStringLiteral("%1 - %2 - %3")
                       .arg(session_->guard().linkDepth())
                       .arg(session_->watchdogCountdown())
                       .arg(portDisplay_));
  } else if (windowTitle() != connectedCaption()) {
    setWindowTitle(connectedCaption());  // the figures go with the fields
  }
}

}  // namespace quorix
