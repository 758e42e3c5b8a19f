// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AreaDisplay.h"
#include "BackupFolder.h"
#include "DiagnosticsPage.h"
#include "GuardClock.h"
#include "GuardSession.h"
#include "JobProgress.h"
#include "MainWindowForm.h"
#include "StatusBarState.h"
#include "WindowSettings.h"

namespace quorix {

class AreaTableView;
class ConsolePage;
class DiagnosticsPage;
class FileEditorWindow;
class PortIO;
class Prompts;
class SplashWindow;
class StatusBarPanels;

struct MainWindowSetup {
  std::string port = "sim";
  // Where the program keeps its files (settings, logbook, temporary image),
  // named from the program's own file name.
  std::string filesFolder;
  // Where backups are kept; empty: backups/ in the files folder.
  std::string backupFolder;
  // The help document is looked for beside the program first.
  std::string programPath = "quorix";
  // The first command-line file, kept for the File Editor.
  QString firstFile;
  // Not owned; every box and dialog goes through it, the editors' too.
  Prompts* prompts = nullptr;
};

// The main window: tool bar, the pages "Flashroms", "Diagnostics" and
// "Quorix Guard", the status bar, and the window's side of the guard.
class MainWindow : public QMainWindow, private SessionView, private DiagnosticsHost {
  Q_OBJECT
public:
  static const QString& caption();
  // The caption with where the window is connected ("... - Simulator").
  QString connectedCaption() const;
  // Where the window is connected, as the caption and the console name it.
  const QString& portDisplayName() const { return portDisplay_; }
  static constexpr int kClientWidth = 735;
  static constexpr int kClientHeight = 520;
  static constexpr int kCloseWaitMs = 10000;

  enum Page { FlashromsPage = 0, DiagnosticsPageIndex = 1, GuardPage = 2 };
  enum Device { OnDsx = 0, OnDsiFirmware = 1, OnDsiChannelList = 2 };

  // Throws std::invalid_argument for a port string that names no port.
  explicit MainWindow(const MainWindowSetup& setup, QWidget* parent = nullptr);
  ~MainWindow() override;

  // --- what the user can do ---
  void readSignature();
  void readFirmware();
  void writeFirmware();
  void previewWriteFirmware();
  void readConfiguration();
  void viewConfiguration();
  void writeConfiguration();
  void eraseConfiguration();
  // "Restore backup ...": a backup file chosen, shown and confirmed once,
  // its receiver selected, then RESTORE.
  void restoreBackup();
  // "Backups ...": the list of backups with their folder.
  void showBackups();
  void uploadMicrocode();
  void setGuardPriority(bool high);
  void requestBreak();
  void selectDevice(Device device);
  // "Use laptop driver": the guard's slow port timing on or off.
  void switchLaptopDriver();
  void openChannelListEditor(bool hexadecimal);
  // The click on the entry of a "Default files ..." submenu.
  void chooseDefaultFile(JobFile kind);
  // The help document with the desktop's browser, or in a help window of
  // ours when the desktop cannot show it.
  void openHelp();
  void webUpdate();
  void sendCommand(const QString& text);
  void restartGuard();
  // Appends the console to the logbook; shows the error box and keeps the
  // console when that fails.
  bool writeLogbook();
  void emptyConsoleIntoLogbook();
  // A second start asked this instance to come forward.
  void wakeUp();
  // The splash window again, modal, for another 6 s or until clicked.
  void showAbout();
  // SIGTERM, SIGINT, SIGHUP: nobody may be there to answer, so no box or
  // question waits; a running job is stopped; then the usual close writes
  // the settings and the logbook.
  void closeForSignal();
  // "Hex Editor": the File Editor, with the first command-line file if any.
  void openHexEditor();
  // Replaces any open File Editor by a new one (the old one may keep itself
  // open when it holds unsaved changes: then nothing opens) and opens `file`
  // in it unless that is empty. Returns the editor shown, or nullptr.
  FileEditorWindow* openFileEditor(const QString& file);
  FileEditorWindow* fileEditor() const;

  // A job runs (or its last report is still to come).
  bool jobRunning();

  // --- what tests and the screenshots read back ---
  const MainWindowForm& form() const { return form_; }
  AreaDisplay& areaDisplay() { return display_; }
  StatusBarState& statusState() { return status_; }
  const JobProgress& jobProgress() const { return progress_; }
  BackupFolder& backups() { return *backups_; }
  // Default files, last paths; the options and area words live in their
  // menu entries and the area table and are gathered at close.
  WindowSettings& settings() { return settings_; }
  const QString& settingsPath() const { return settingsPath_; }
  // Beside the program, else in the files folder; the first when neither.
  QString helpDocumentPath() const;
  // The help window used when the desktop could not show the document.
  QTextBrowser* helpViewer() const { return helpViewer_; }
  // Programming allowed: after a recognised signature or ENABLEPGM.
  bool programmingEnabled() const;
  GuardSession& session() { return *session_; }
  const QString& logbookPath() const { return logbookPath_; }
  Device device() const { return device_; }

signals:
  // The guard's end handler has run (EXIT, a fatal error).
  void guardStopped();

protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

private:
  // SessionView: runs on the window's thread while the guard waits.
  void consoleReply(const GuardMessage& reply) override;
  void repliesLost(uint64_t count) override;
  void notify(GuardMessage& record) override;
  void areaEvent(int area, AreaEvent event) override;
  void guardEnded() override;
  void commandEnded(const GuardMessage& command, JobOutcome outcome) override;

  // DiagnosticsHost (MainWindowDiagnostics.cpp).
  GuardSession& diagnosticsSession() override { return *session_; }
  Prompts& diagnosticsPrompts() override { return *prompts_; }
  void showDiagnosticRunning() override;
  void resetInterface() override;
  void clearAreaDisplay() override;
  void showFlashromsPage() override;
  QString blockReadStart() override;
  QString blockWriteStart() override;
  // While the factory fields are shown: the link depth and the watchdog
  // countdown in the caption.
  void showWatchdogFigures();

  void connectCommands();
  void runCommand(Command command);
  void setOption(Command command, bool on);
  // Enables every command's action and tool button as the window's state
  // allows: the one place that does.
  void refreshCommands();
  bool gateOpen(Gate gate);
  void startGuard();
  void timerTick();
  void handleNotification(GuardMessage& record);
  void showStatus(int icon, const QString& text);
  // The job's end box: information for a success, a warning otherwise;
  // names the backup the job saved.
  bool reportGoesElsewhere();
  void showJobEnd(const QString& caption, const QString& text, bool success);
  void applyKeepBackups(bool on);
  void showAreaSelectionHint();
  // Follows the job a command starts; its "please wait" sentence names it.
  void startProgress(const char* command, const QString& statusText);
  // The running job's progress in the message panel (main timer).
  void showProgress();
  void refreshStatus();
  // The table, rows and addresses of the receiver the guard now addresses.
  void showSelectedDevice(Device device);
  void changeAreaModes(const std::function<void()>& change);
  bool askToStopTheJob();
  // Before the program ends: every Channel List Editor with unwritten
  // changes asks (the main window still shown); false when one wants to stay.
  bool closeChannelListEditors();
  void rejectOpenDialogs();
  void letPendingMessagesRun();
  void box(const QString& caption, const QString& text);
  bool postJob(int icon, const QString& status, const char* command);
  // The file of a job (default file or dialog); empty when the command ends.
  QString chooseJobFile(JobFile kind);
  // Where a dialog for this kind of file starts: its last file, else home.
  QString dialogStartFor(JobFile kind) const;
  // Locks the area table, posts a firmware job; unlocks when nothing will.
  void postFirmwareJob(const QString& status, const char* command);
  void firmwareWriteJob(const QString& status, const char* command);
  bool confirmProgrammingFileSize(const QString& file, const char* command);
  void configurationJob(JobFile kind, const QString& status, const char* command);
  void showHelpViewer(const QString& document);
  void showDefaultFileCaption(JobFile kind, const QString& whenUnset);
  void readSettings();
  void writeSettings();
  void afterHandler();

  Prompts* prompts_;
  std::unique_ptr<Prompts> ownPrompts_;
  std::unique_ptr<PortIO> port_;
  SystemClock clock_;
  AreaDisplay display_;
  StatusBarState status_;
  JobProgress progress_;
  QString progressVerb_;
  std::unique_ptr<BackupFolder> backups_;  // outlives the guard that writes into it
  std::unique_ptr<GuardSession> session_;
  QString portName_;
  QString portDisplay_;
  QString logbookPath_;
  QString settingsPath_;
  QString firstFile_;
  QString workingCopyPath_;  // the File Editor's working copy
  QPointer<FileEditorWindow> fileEditor_;
  QPointer<QTextBrowser> helpViewer_;
  std::string programPath_;
  std::string filesFolder_;
  WindowSettings settings_;

  MainWindowForm form_;
  SplashWindow* about_ = nullptr;
  bool guardRuns_ = true;                       // BREAK is off once the guard has ended
  std::optional<bool> channelListHexadecimal_;  // once opened, the other mode stays off
  QTimer mainTimer_;

  Device device_ = OnDsx;
  std::optional<Device> selectingDevice_;  // posted, not yet ended
  // A confirmed restore that waits for its receiver's selection to end.
  std::optional<QString> pendingRestore_;
  void postRestore(Device selected);
  bool restarting_ = false;
  int handlerDepth_ = 0;
  bool closePending_ = false;
  bool closing_ = false;
  bool closed_ = false;
  bool closeInProgress_ = false;
  bool quitWithoutQuestions_ = false;
  bool closeQuestionOpen_ = false;           // "A job is still running. ..." waits for an answer
  bool jobEndedUnderCloseQuestion_ = false;  // and the job reported its end meanwhile
};

}  // namespace quorix
