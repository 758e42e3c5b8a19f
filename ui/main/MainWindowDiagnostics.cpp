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
  areaView_->refreshAll();
}

void MainWindow::showFlashromsPage() { pages_->setCurrentIndex(FlashromsPage); }

// No firmware write keeps its file yet: the dialog starts where it likes.
QString MainWindow::blockReadStart() { return {}; }

QString MainWindow::blockWriteStart() { return lastReadFirmwarePath_; }

void MainWindow::showWatchdogFigures() {
  if (timeoutControl_->isChecked() && diagnostics_->factoryFieldsShown()) {
    setWindowTitle(QStringLiteral("%1 - %2")
                       .arg(session_->guard().linkDepth())
                       .arg(session_->watchdogCountdown()));
  } else if (windowTitle() != caption()) {
    setWindowTitle(caption());  // the figures go with the fields
  }
}

}  // namespace quorix
