// Renders the main window's pages after a signature read and a firmware read
// on the simulator, for the README: quorix_screenshots OUTPUT_FOLDER.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "ConsolePage.h"
#include "MainWindow.h"
#include "ScriptedPrompts.h"

using namespace quorix;

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorix_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir files;
  if (!QDir().mkpath(out) || !files.isValid()) {
    std::fprintf(stderr, "quorix_screenshots: cannot write to %s\n", argv[1]);
    return 1;
  }
  ScriptedPrompts prompts;
  prompts.files.push_back(files.filePath(QStringLiteral("firmware.bin")));
  MainWindowSetup setup;
  setup.filesFolder = files.path().toStdString();
  setup.prompts = &prompts;
  MainWindow window(setup);
  window.show();

  auto waitFor = [](const std::function<bool()>& done) { return QTest::qWaitFor(done, 30000); };
  window.readSignature();
  const bool signature =
      waitFor([&] { return window.statusState().deviceState() != 0 && !window.jobRunning(); });
  window.areaDisplay().setAll(AreaBits::Pgm);  // a fresh start has every area SKIP
  window.readFirmware();
  const bool firmware = waitFor([&] { return window.statusState().messageText() == "Ready"; });
  if (!signature || !firmware) {
    std::fprintf(stderr, "quorix_screenshots: the jobs did not finish\n");
    return 1;
  }
  QTest::qWait(300);  // the last replies and the hint countdown settle

  const struct {
    MainWindow::Page page;
    const char* file;
  } shots[] = {{MainWindow::FlashromsPage, "main-flashroms.png"},
               {MainWindow::DiagnosticsPageIndex, "main-diagnostics.png"},
               {MainWindow::GuardPage, "main-console.png"}};
  for (const auto& shot : shots) {
    window.pages()->setCurrentIndex(shot.page);
    QTest::qWait(50);
    const QString path = QDir(out).filePath(QString::fromLatin1(shot.file));
    if (!window.grab().save(path)) {
      std::fprintf(stderr, "quorix_screenshots: cannot write %s\n", qPrintable(path));
      return 1;
    }
    std::printf("%s\n", qPrintable(path));
  }
  return 0;
}
