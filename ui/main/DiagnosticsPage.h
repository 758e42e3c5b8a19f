// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "DiagnosticsActions.h"
#include "DiagnosticsForm.h"
#include "LivePins.h"

class QAction;

namespace quorix {

class GuardSession;
class Prompts;

// What the page needs of the main window.
class DiagnosticsHost {
public:
  virtual ~DiagnosticsHost() = default;
  virtual GuardSession& diagnosticsSession() = 0;
  virtual Prompts& diagnosticsPrompts() = 0;
  // Removes the hint display and shows the "executing" sentence: the page's
  // commands are jobs like any other.
  virtual void showDiagnosticRunning() = 0;
  // The Reset Interface command of the menu.
  virtual void resetInterface() = 0;
  // A block transfer is shown row by row on the page "Flashroms".
  virtual void clearAreaDisplay() = 0;
  virtual void showFlashromsPage() = 0;
  // Where the block dialogs start.
  virtual QString blockReadStart() = 0;
  virtual QString blockWriteStart() = 0;
};

// The page "Diagnostics": single words, bytes and lines of the interface by
// hand, block transfers to and from files, the port choice, the loopback
// tests and the factory hardware check. Almost every control posts a DIAG
// command; the guard's answers come back through the notification handler,
// which hands them to showValue(), showLevel() and showLoopbackProgress().
class DiagnosticsPage : public QWidget {
  Q_OBJECT
public:
  explicit DiagnosticsPage(DiagnosticsHost& host, QWidget* parent = nullptr);

  // --- what the notification handler hands over ---
  // Notification 6: a word or byte for the edit field the id names.
  void showValue(uint32_t controlId, uint32_t value, int32_t digits);
  // Notification 7: a line level for the level panel the id names.
  void showLevel(uint32_t controlId, uint32_t value);
  // Notification 9: the gauge, and the loopback switches only while no
  // test runs.
  void showLoopbackProgress(uint32_t round);
  // Notification 13.
  void toggleBlockMode();

  // --- what the main window wires ---
  // The menu entry "Loopback enabled": it and the check box mirror each other.
  void mirrorLoopbackMenuEntry(QAction* entry);
  // The menu's loopback tests run the short test, the page's buttons the long.
  void runLoopbackTest(DiagAction test, bool fromPage);
  // One tick of the main timer while the page is shown.
  void refreshLivePins();
  bool factoryFieldsShown() const;
  // No loopback test runs: the loopback switches may change.
  bool loopbackIdle() const { return form_.internalLoopback->isEnabled(); }

  // --- what the user can do, by name (tests and the screenshots) ---
  void read();
  void write();
  void resetInterface();
  void setRepeat(bool on);
  void toggleFactoryFields();
  void factoryRead();
  void factoryWrite();

  bool blockMode() const;
  bool repeating() const { return blockTimer_.isActive() || repeatRunning_; }
  const DiagnosticsForm& form() const { return form_; }

private:
  void connectControls();

  DiagInputs inputs() const;
  void act(DiagAction action);
  bool post(const DiagCommand& command);
  // Block mode's read and write; false when nothing was posted.
  bool blockTransfer(bool reading);
  bool readOrBlockRead();
  void repeatTick();
  void loopbackClicked();
  void choosePort(int item);
  void fail(const QString& caption, const std::string& message);
  void setLevelShade(QLabel* panel, uint32_t colourWord);

  DiagnosticsHost& host_;
  DiagnosticsForm form_;
  QString chosenPortText_;  // what the last port choice was made from
  QPointer<QAction> loopbackMenuEntry_;
  QTimer blockTimer_;
  bool repeatRunning_ = false;
  LivePins livePins_;
};

}  // namespace quorix
