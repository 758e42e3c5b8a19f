// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "AreaTableView.h"
#include "ColourWords.h"
#include "ConsolePage.h"
#include "HangLimits.h"
#include "MainWindow.h"
#include "ScratchFolder.h"
#include "ScriptedPrompts.h"
#include "StatusBarPanels.h"
#include "UiLook.h"

namespace quorix {

// How long a test waits for the event it needs before it calls that a
// failure. Only a bound for a window that never gets there: a job on a
// loaded machine (six busy processes beside the tests) takes many times its
// usual time, and the waits end as soon as the event comes. Under a
// sanitizer it is five times that, still under CTest's 30 minutes.
inline constexpr int kEventWaitLimitMs =
    static_cast<int>(std::chrono::milliseconds(hangLimit(std::chrono::minutes(5))).count());

// A main window on the real guard and the simulator, with scripted boxes and
// its files in a folder of its own.
struct WindowUnderTest {
  // "{files}" in `port` stands for the files folder. `settings`, when
  // given, is put into the folder's quorix.INI first.
  explicit WindowUnderTest(const std::string& port = "sim", const QByteArray& settings = {},
                           const QString& firstFile = {}) {
    if (!settings.isNull()) writeFile(QStringLiteral("quorix.INI"), settings);
    openWindow(port, firstFile);
  }
  // Only the files folder: the test prepares it, then calls openWindow().
  struct FolderOnly {};
  explicit WindowUnderTest(FolderOnly) {}

  void openWindow(const std::string& port = "sim", const QString& firstFile = {}) {
    MainWindowSetup setup;
    setup.port = QString::fromStdString(port)
                     .replace(QStringLiteral("{files}"), folder.path())
                     .toStdString();
    setup.filesFolder = folder.path().toStdString();
    setup.programPath = file(QStringLiteral("quorix")).toStdString();
    setup.firstFile = firstFile;
    setup.prompts = &prompts;
    window = std::make_unique<MainWindow>(setup);
    window->show();
  }

  QString file(const QString& name) const { return folder.file(name); }
  void writeFile(const QString& name, const QByteArray& bytes) const {
    QVERIFY2(folder.writeFile(name, bytes), qPrintable(file(name)));
  }
  QByteArray readFile(const QString& name) const { return folder.readFile(name); }
  QString console() const { return window->form().console->lines().join('\n'); }

  bool waitFor(const std::function<bool()>& condition, int ms = kEventWaitLimitMs) {
    return QTest::qWaitFor(condition, ms);
  }
  // The guard is idle and the window's controls show it (the main timer
  // turns the area presets back on after a job).
  bool waitUntilIdle(int ms = kEventWaitLimitMs) {
    return waitFor(
        [this] {
          return !window->jobRunning() &&
                 window->form().action(Command::SelectDataAreas)->isEnabled();
        },
        ms);
  }
  // Long enough only to catch a hang: for a test that must see a whole job
  // end, however slow the build (a sanitizer's) or the machine.
  static constexpr int kUntilTheJobEnds = kEventWaitLimitMs;
  // The job's report was shown ("Ready") and the guard is idle again.
  bool waitForReady(int ms = kEventWaitLimitMs) {
    return waitFor(
        [this] {
          return message() == QStringLiteral("Ready") && !window->jobRunning() &&
                 window->form().action(Command::SelectDataAreas)->isEnabled();
        },
        ms);
  }
  // Sends VERSION and waits until its line is on the console and the guard is
  // idle: whatever was posted before has reached the console by then, so a
  // test can tell that nothing else was posted without waiting for time.
  bool drainedThroughVersion(int ms = kEventWaitLimitMs) {
    const qsizetype before = console().count(QStringLiteral(" - VERSION"));
    window->sendCommand(QStringLiteral("VERSION"));
    return waitFor(
        [&] {
          return console().count(QStringLiteral(" - VERSION")) > before && !window->jobRunning();
        },
        ms);
  }
  QString message() const { return QString::fromStdString(window->statusState().messageText()); }
  QString rowText(int row) const {
    return QString::fromStdString(window->areaDisplay().row(row).statusText);
  }

  bool readSignature() {
    window->readSignature();
    return waitFor([this] { return window->statusState().deviceState() != 0; }) && waitUntilIdle();
  }
  // Posts a firmware read of every area into `out`; returns once it is
  // running. (A fresh start has every area SKIP.)
  void startFirmwareRead(const QString& out) {
    window->areaDisplay().setAll(AreaBits::Pgm);
    prompts.files.push_back(out);
    window->readFirmware();
  }

  ScratchFolder folder;
  ScriptedPrompts prompts;
  std::unique_ptr<MainWindow> window;
};

// Whether a menu entry is called `text`, with or without its mnemonic mark.
inline bool entryCalled(QAction* action, const QString& text) {
  return action->text() == text || QString(action->text()).remove(QLatin1Char('&')) == text;
}

// The menu entry at `path` ("Flash", "Read Firmware"); null when not there.
inline QAction* menuEntry(QMainWindow& window, const QStringList& path) {
  QList<QAction*> actions = window.menuBar()->actions();
  QAction* found = nullptr;
  for (const QString& text : path) {
    found = nullptr;
    for (QAction* action : actions)
      if (entryCalled(action, text)) found = action;
    if (!found) return nullptr;
    actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
  }
  return found;
}

// The buttons of the tool bar (the tab bar has tool buttons of its own).
inline QList<QToolButton*> toolButtons(MainWindow& window) {
  return window.form()
      .toolButton(Command::Break)
      ->parentWidget()
      ->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
}

// The tool button whose left edge is at `x`.
inline QToolButton* toolButtonAt(MainWindow& window, int x) {
  for (QToolButton* button : toolButtons(window))
    if (button->geometry().x() == x) return button;
  return nullptr;
}

inline QColor pixelOf(QWidget* widget, int x, int y) {
  return widget->grab().toImage().pixelColor(x, y);
}

}  // namespace quorix
