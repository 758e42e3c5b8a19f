#pragma once
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "AreaTableView.h"
#include "ColourWords.h"
#include "MainWindow.h"
#include "ScriptedPrompts.h"
#include "StatusBarPanels.h"
#include "UiLook.h"

namespace quorix {

// A main window on the real guard and the simulator, with scripted boxes and
// its files in a folder of its own.
struct WindowUnderTest {
  explicit WindowUnderTest(const std::string& port = "sim") {
    MainWindowSetup setup;
    setup.port = port;
    setup.filesFolder = folder.path().toStdString();
    setup.prompts = &prompts;
    window = std::make_unique<MainWindow>(setup);
    window->show();
  }

  QString file(const QString& name) const { return folder.filePath(name); }

  bool waitFor(const std::function<bool()>& condition, int ms = 20000) {
    return QTest::qWaitFor(condition, ms);
  }
  bool waitUntilIdle(int ms = 20000) {
    return waitFor([this] { return !window->jobRunning(); }, ms);
  }
  QString message() const { return QString::fromStdString(window->statusState().messageText()); }
  QString rowText(int row) const {
    return QString::fromStdString(window->areaDisplay().row(row).statusText);
  }

  bool readSignature() {
    window->readSignature();
    return waitFor([this] { return window->statusState().deviceState() != 0; }) && waitUntilIdle();
  }
  // Posts a firmware read into `out`; returns once it is running.
  void startFirmwareRead(const QString& out) {
    prompts.files.push_back(out);
    window->readFirmware();
  }

  QTemporaryDir folder;
  ScriptedPrompts prompts;
  std::unique_ptr<MainWindow> window;
};

inline QColor pixelOf(QWidget* widget, int x, int y) {
  return widget->grab().toImage().pixelColor(x, y);
}

}  // namespace quorix
