// SPDX-License-Identifier: GPL-2.0-or-later
// "Restore backup ..." and "Backups ...": a backup goes back onto its
// receiver in one step, and the backups can be looked over.
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "BackupFile.h"
#include "MainWindow.h"
#include "Prompts.h"

namespace quorix {

namespace {

constexpr int kPleaseWait = iconIndex(Icon::YellowTriangle);

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// Builds the confirmation text with '\r' as the line break: a heading and a blank line, one line
// per summary line, then a closing sentence that depends on backupsKept. With summary lines "A"
// and "B" the text is "Restore this backup?\r\rA\rB\r\r" plus that sentence; the blank line before
// it comes from the last summary's '\r' and the sentence's own leading '\r'.
QString restoreQuestion(const Backup& backup, bool backupsKept) {
  QString text = QStringLiteral("Restore this backup?\r\r");
  for (const std::string& line : backupSummaryLines(backup)) text += fromStd(line) + '\r';
  text += backupsKept ? QStringLiteral("\rWhat the receiver holds there now is backed up first.")
                      : QStringLiteral("\r\"Keep backups\" is off: what the receiver holds there "
                                       "now is overwritten without a backup.");
  return text;
}

}  // namespace

// Runs in order: clear the hint, show the Flashroms page, let queued messages run, then ask for a
// file in the backups folder. Cancelling the file dialog (empty name), a backup that fails to
// read, or a "No" to the confirmation each ends the method with nothing changed.
void MainWindow::restoreBackup() {
  status_.removeHint();
  form_.pages->setCurrentIndex(FlashromsPage);
  letPendingMessagesRun();
  const QString file = prompts_->openFile(QStringLiteral("Restore backup"),
                                          QStringLiteral("Backups (*.bin)|*.bin"),
                                          fromStd(backups_->folder()));
  if (file.isEmpty()) return;
  const Outcome<Backup> backup = readBackupFile(file.toStdString());
  if (!backup) {
    prompts_->warning(QStringLiteral("Restore backup"), fromStd(backup.message()));
    return;
  }
  // The closing sentence of the question follows the "Keep backups" check mark as it stands at
  // this moment.
  const bool backupsKept = form_.action(Command::KeepBackups)->isChecked();
  if (!prompts_->question(QStringLiteral("Confirm"), restoreQuestion(*backup, backupsKept))) return;
  // The backup says which receiver it belongs to; the user's area modes
  // stay as they are (the guard restores through a table of its own).
  const auto device = static_cast<Device>(backup->boardSelection);
  // Set before either branch, because postRestore reads and clears it.
  pendingRestore_ = file;
  if (device == device_) return postRestore(device);
  // Relies on OnDsx, OnDsiFirmware and OnDsiChannelList being consecutive in Command: device 0
  // checks OnDsx, 1 OnDsiFirmware, 2 OnDsiChannelList.
  form_.action(static_cast<Command>(indexOf(Command::OnDsx) + device))->setChecked(true);
  selectDevice(device);
  // When selectDevice leaves selectingDevice_ unset, the pending file is dropped here so no later
  // step restores it.
  if (!selectingDevice_) pendingRestore_.reset();  // the guard did not take it
}

// Needs pendingRestore_ to be set, since it is dereferenced unchecked; it is cleared before the
// job is posted, so each pending file starts at most one restore.
void MainWindow::postRestore(Device /*selected*/) {
  const QString file = *pendingRestore_;
  pendingRestore_.reset();
  // The job name "RESTORE" passed to setJobFile must match the one posted on the next line.
  session_->setJobFile("RESTORE", file.toStdString());
  postFirmwareJob(QStringLiteral("Restoring backup, please wait ..."), "RESTORE");
}

// A modeless dialog that deletes itself when closed; its list is filled once, so it does not
// follow backups written while it stays open.
void MainWindow::showBackups() {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("backupsDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Backups"));
  auto* layout = new QVBoxLayout(dialog);
  const QString folder = fromStd(backups_->folder());
  layout->addWidget(new QLabel(QStringLiteral("Backups in ") + QDir::toNativeSeparators(folder)));
  auto* list = new QTreeWidget(dialog);
  list->setObjectName(QStringLiteral("backupsList"));
  list->setRootIsDecorated(false);
  list->setHeaderLabels({QStringLiteral("Saved"), QStringLiteral("Board"), QStringLiteral("Chip"),
                         QStringLiteral("Firmware"), QStringLiteral("Holds"),
                         QStringLiteral("Size"), QStringLiteral("File")});
  for (const BackupListEntry& entry : listBackups(backups_->folder())) {
    const QString name = QFileInfo(fromStd(entry.file)).fileName();
    // A file that did not read as a backup still gets a row: only the problem text, its size on
    // disk and its name are filled in.
    if (!entry.backup) {
      new QTreeWidgetItem(list, {QString(), QString(), QString(), QString(),
                                 QStringLiteral("not usable: ") + fromStd(entry.problem),
                                 QString::number(entry.fileSize), name});
      continue;
    }
    const Backup& b = *entry.backup;
    new QTreeWidgetItem(list, {fromStd(b.saved), fromStd(b.board), fromStd(b.chip),
                               fromStd(b.firmware), fromStd(backupContentText(b)),
                               QString::number(backupContentSize(b)), name});
  }
  // Set after the rows are added, so the columns fit what the rows hold.
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(list);
  auto* capRow = new QHBoxLayout;
  capRow->addWidget(new QLabel(QStringLiteral("Keep per board (0: all, none is ever removed):")));
  auto* cap = new QSpinBox(dialog);
  cap->setObjectName(QStringLiteral("backupsPerBoard"));
  // 0 means every backup is kept, as the label says; the upper bound only caps the spin box.
  cap->setRange(0, 100000);
  cap->setValue(settings_.backupsPerBoard);
  // Each change goes straight to the settings and to the backup store, with no Apply step; a
  // change made by typing takes effect at each keystroke.
  connect(cap, &QSpinBox::valueChanged, this, [this](int count) {
    settings_.backupsPerBoard = count;
    backups_->setKeepPerBoard(count);
  });
  capRow->addWidget(cap);
  capRow->addStretch();
  layout->addLayout(capRow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  QPushButton* open = buttons->addButton(QStringLiteral("Open folder"), QDialogButtonBox::ActionRole);
  QPushButton* restore =
      buttons->addButton(QStringLiteral("Restore backup ..."), QDialogButtonBox::ActionRole);
  connect(open, &QPushButton::clicked, this, [folder] {
    // The folder may not exist yet before the first backup; mkpath creates it so the file manager
    // has something to open.
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
  });
  // The dialog closes first, so the file dialog opened by restoreBackup does not come up behind
  // it.
  connect(restore, &QPushButton::clicked, this, [this, dialog] {
    dialog->close();
    restoreBackup();
  });
  // The Close button is a reject role, so it arrives here as rejected.
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  layout->addWidget(buttons);
  dialog->resize(760, 320);
  dialog->show();
}

}  // namespace quorix
