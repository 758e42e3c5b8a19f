// SPDX-License-Identifier: GPL-2.0-or-later
// The "Help" menu: the help document (beside the program or installed), the web update's
// notice and the About window.
#include <QDesktopServices>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include "FilesFolder.h"
#include "MainWindow.h"

namespace quorix {

QString MainWindow::helpDocumentPath() const {
  return QString::fromStdString(quorix::helpDocumentPath(programPath_, filesFolder_));
}

void MainWindow::openHelp() {
  const QString document = helpDocumentPath();
  // The desktop's handler is started for whatever is there, so a missing
  // document is told apart here, not by a browser's error page.
  if (!QFileInfo(document).isFile()) {
    box(QStringLiteral("Fout"), QStringLiteral("Error opening ") + document);
  } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(document))) {
    // A bench PC often has no browser: the manual is plain HTML that a text
    // browser window shows well enough, so the help always opens.
    showHelpViewer(document);
  }
  letPendingMessagesRun();
}

void MainWindow::showHelpViewer(const QString& document) {
  if (helpViewer_ == nullptr) {
    helpViewer_ = new QTextBrowser(this);
    helpViewer_->setWindowFlag(Qt::Window);
    helpViewer_->setAttribute(Qt::WA_DeleteOnClose);
    helpViewer_->setOpenExternalLinks(true);
    helpViewer_->resize(640, 560);
  }
  helpViewer_->setWindowTitle(QStringLiteral("Quorix Help - ") + document);
  helpViewer_->setSource(QUrl::fromLocalFile(document));
  helpViewer_->show();
  helpViewer_->raise();
  helpViewer_->activateWindow();
}

void MainWindow::webUpdate() {
  box(QStringLiteral("Information"),
      QStringLiteral("At this time, this feature is not implemented."));
}

}  // namespace quorix
