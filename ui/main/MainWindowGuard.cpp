// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's side of the guard: console replies, notifications, area
// events, the guard's end, and the 100 ms main timer.
#include <QApplication>
#include <QMetaObject>

#include "AreaTableView.h"
#include "ConsolePage.h"
#include "DiagnosticsPage.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "StatusBarPanels.h"

namespace quorix {

namespace {
QString textOf(const GuardMessage& record) { return QString::fromStdString(record.getText()); }

// Counts the handlers we are in; the window must not close under the guard
// while it waits in one of them.
class HandlerScope {
public:
  // The count rises here and falls in the destructor, even when a handler leaves by an exception.
  // afterHandler runs after the scope's block has closed, so it sees zero only when no handler is
  // still on the stack.
  explicit HandlerScope(int& depth) : depth_(depth) { ++depth_; }
  ~HandlerScope() { --depth_; }

private:
  int& depth_;
};
}  // namespace

// session_->timerTick comes first so that the replies and the watchdog have run before the
// commands, the close question and the panels are brought up to date.
void MainWindow::timerTick() {
  session_->timerTick();  // replies, then the watchdog
  refreshCommands();
  if (closeQuestionOpen_ && !jobRunning()) {
    // The job the close question asks about has ended without a report box.
    jobEndedUnderCloseQuestion_ = true;
    rejectOpenDialogs();
  }
  // The live pins are read only while the Diagnostics page is the one shown.
  if (form_.pages->currentWidget() == form_.diagnostics) form_.diagnostics->refreshLivePins();
  showWatchdogFigures();
  status_.hintTick();
  showProgress();
}

// Every reply goes to the console. A rejected command also goes through notify, which takes a
// non-const record, so it is given a copy.
void MainWindow::consoleReply(const GuardMessage& reply) {
  form_.console->addLine(textOf(reply));
  if (reply.code == static_cast<int32_t>(Notification::CommandRejected)) {
    GuardMessage copy = reply;
    notify(copy);
  }
}

void MainWindow::repliesLost(uint64_t count) {
  form_.console->addLine(QString::fromStdString(lostRepliesText(count)));
}

// A close that was asked for while a handler ran is held until the depth is back to zero.
// closePending_ is cleared first so the close is posted only once. The queued call makes close run
// from the event loop, after the current call chain has unwound.
void MainWindow::afterHandler() {
  if (handlerDepth_ == 0 && closePending_) {
    closePending_ = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

// These three notifications end the job's progress before the handler runs. Pending messages run
// on both sides of the handler. The scope closes before afterHandler, so the handler's own depth
// is no longer counted.
void MainWindow::notify(GuardMessage& record) {
  {
    HandlerScope scope(handlerDepth_);
    switch (static_cast<Notification>(record.code)) {
      case Notification::JobFinished:
      case Notification::StoppedOnError:
      case Notification::LinkBroken: progress_.stop(); break;  // the report takes the panel
      default: break;
    }
    letPendingMessagesRun();
    handleNotification(record);
    letPendingMessagesRun();
    status_.notificationSeen();
  }
  afterHandler();
}

void MainWindow::handleNotification(GuardMessage& record) {
  const QString text = textOf(record);
  switch (static_cast<Notification>(record.code)) {
    case Notification::SignatureResult:
      // A flag of 0 is the passing result. On a pass, the status is refreshed before the commands.
      // On a failure, the commands are refreshed first, and a box follows only when no transfer is
      // counted.
      status_.signatureResult(record.flag == 0, record.getText());
      if (record.flag == 0) {
        refreshStatus();
        letPendingMessagesRun();
        refreshCommands();
      } else {
        refreshCommands();
        refreshStatus();
        letPendingMessagesRun();
        // While a transfer is still counted, the broken-link report that
        // follows tells the user instead.
        if (session_->guard().linkDepth() == 0)
          box(QStringLiteral("Information"), QString::fromStdString(status_.messageText()));
      }
      break;
    case Notification::StatusText:
    case Notification::CommandRejected:
      status_.showStyledStatus(record.value, record.getText());
      refreshStatus();
      break;
    case Notification::FirmwareId:
      status_.firmwareId(record.getText());
      refreshStatus();
      break;
    case Notification::JobFinished: {
      // A nonzero flag with a known job row marks that row "Operation stopped". Only the upper
      // byte of value is compared with StatusStyle::Success, so the low byte does not change how
      // the job's end is shown. The table is unlocked only after the box has shown the job's end.
      if (record.flag != 0 && display_.jobRow() >= 0) {
        const int area = display_.jobRow();  // where the job was
        display_.showProcessMessage(area, iconIndex(Icon::RedCross), "Operation stopped");
        form_.areaTable->refreshRow(area);
      }
      status_.showStyledStatus(record.value, record.getText());
      refreshStatus();
      letPendingMessagesRun();
      showJobEnd(QStringLiteral("Information"), text,
                 (record.value & 0xFF00) == StatusStyle::Success);
      showStatus(iconIndex(Icon::GreenTick), QStringLiteral("Ready"));
      display_.setLocked(false);
      break;
    }
    case Notification::DiagValue:
      form_.diagnostics->showValue(record.control, record.value, record.flag);
      break;
    case Notification::DiagBit: form_.diagnostics->showLevel(record.control, record.value); break;
    case Notification::DiagDone: showStatus(iconIndex(Icon::GreenTick), text); break;
    case Notification::LoopbackProgress:
      form_.diagnostics->showLoopbackProgress(record.value);
      refreshCommands();
      break;
    case Notification::LinkBroken:
      showStatus(iconIndex(Icon::RedCross),
                 QStringLiteral("May be you MUST reset the device connected with your Quorix."));
      letPendingMessagesRun();
      box(QStringLiteral("Timeout"), text);
      break;
    case Notification::ProgrammingEnable: refreshCommands(); break;
    case Notification::OpenInEditor:
      // The end of "View Configuration": the saved image opens for viewing.
      openFileEditor(text);
      showStatus(iconIndex(Icon::GreenTick), QStringLiteral("Ready."));
      break;
    case Notification::BlockModeToggle: form_.diagnostics->toggleBlockMode(); break;
    case Notification::StoppedOnError:
      showStatus(iconIndex(Icon::RedCross), QStringLiteral("Stopped on error."));
      showJobEnd(QStringLiteral("Stopped"), text, false);
      break;
    case Notification::LoopbackConfirm: {
      // Nothing is asked while the window closes or quits without questions, so in those cases go
      // is false and the test is always broken off.
      const bool go =
          !closing_ && !quitWithoutQuestions_ &&
          prompts_->question(
              QStringLiteral("Confirm"),
              QStringLiteral(
                  "DIAGNOSTIC LOOPBACK TEST\r\rThese tests can DAMAGE a connected device to your "
                  "Quorix.\rPlease, be sure that only a PC and Quorix are connect together.\r\rDo "
                  "you want to continue ?"));
      if (!go) requestBreak();
      break;
    }
    case Notification::AreaWriteProtected: {
      // The modes are synced before the mark is set. A value of 0 marks the area as
      // write-protected.
      const auto area = static_cast<int>(record.address);
      display_.syncModes();
      display_.markWriteProtected(area, record.value == 0);
      form_.areaTable->refreshRow(area);
      break;
    }
    case Notification::AreaStatusLine: {
      const auto row = static_cast<int32_t>(record.address);
      // Rows outside 0 to kAreaSlots-1 are dropped. For the rows kept, value is taken as the icon
      // index and param is passed on as an unsigned 32-bit value.
      if (row < 0 || row >= kAreaSlots) break;
      display_.showProcessMessage(row, static_cast<int>(record.value), record.getText(),
                                  static_cast<uint32_t>(record.param));
      form_.areaTable->refreshRow(row);
      break;
    }
  }
}

void MainWindow::areaEvent(int area, AreaEvent event) {
  {
    HandlerScope scope(handlerDepth_);
    // The progress, then the display, then the table row, all inside the scope, so that a close
    // asked for meanwhile waits for afterHandler.
    progress_.areaEvent(area, event);
    display_.applyAreaEvent(area, event);
    form_.areaTable->refreshRow(area);
  }
  afterHandler();
}

void MainWindow::guardEnded() {
  // While the window closes, nothing is shown and guardStopped is not emitted.
  if (closing_) return;
  {
    HandlerScope scope(handlerDepth_);
    progress_.stop();
    guardRuns_ = false;
    refreshCommands();
    // A guard that died on an error says why: the job's "please wait" must
    // not stay, and the box must tell more than to restart.
    const QString reason = QString::fromStdString(session_->guard().stopReason());
    // The reason runs long; the panel has room for one line.
    showStatus(iconIndex(Icon::RedCross),
               reason.isEmpty() ? QStringLiteral("Quorix Guard is stopped.")
                                : QStringLiteral("Quorix Guard is stopped: the console says why."));
    box(QStringLiteral("Information"),
        QStringLiteral("Quorix Guard is stopped !\r") +
            (reason.isEmpty() ? QString() : reason + QStringLiteral("\r")) +
            QStringLiteral("Restart the guard on tabsheet \"Quorix Guard\""));
    form_.console->restartButton()->setEnabled(true);
  }
  // The signal is emitted after the scope has closed but before afterHandler, so a pending close
  // is posted only after guardStopped has been delivered.
  emit guardStopped();
  afterHandler();
}

}  // namespace quorix
