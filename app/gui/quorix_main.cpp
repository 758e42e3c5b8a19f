// SPDX-License-Identifier: GPL-2.0-or-later
// quorix: the desktop program.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <cstdio>
#include <stdexcept>

#include "CommandLine.h"
#include "FilesFolder.h"
#include "MainWindow.h"
#include "ProgramFiles.h"
#include "SingleInstance.h"
#include "SplashWindow.h"
#include "TerminationSignals.h"
#include "UiLook.h"
#include "WorkingImageLock.h"

namespace {

using namespace quorix;

// The folder given with --files-dir, else the per-user data folder for an
// installed program, else the program's own folder when it may write there.
QString filesFolder(const QString& asked, QString& error) {
  QString folder = asked;
  if (folder.isEmpty()) {
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    folder = QString::fromStdString(defaultFilesFolder(
        QCoreApplication::applicationFilePath().toStdString(), userFolder.toStdString()));
  }
  if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
    error = QStringLiteral("cannot write to the files folder %1").arg(folder);
    return {};
  }
  return QDir(folder).absolutePath();
}

int fail(const QString& message, int status) {
  std::fprintf(stderr, "quorix: %s\n", qPrintable(message));
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  GuiOptions options;
  QString error;
  if (!parseGuiOptions(arguments, options, error))
    return fail(error + QStringLiteral(" (see quorix --help)"), 2);
  if (options.help) {
    std::fputs(qPrintable(guiUsage()), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", qPrintable(guiVersionLine()));
    return 0;
  }

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorix"));
  // Lets the desktop match the window with the menu entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(QUORIX_DESKTOP_ID));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(QUORIX_DESKTOP_ID)));
  // At once, so that a signal sent while the window is being made waits in
  // the pipe for the event loop instead of ending the program unsaved.
  TerminationSignals terminations;
  if (!terminations.installed())
    fail(QStringLiteral("SIGTERM, SIGINT and SIGHUP will end the program without saving"), 0);

  SingleInstance instance(SingleInstance::serverName(MainWindow::caption()));
  if (instance.wakeRunningInstance()) return 0;  // no window, no port
  if (!instance.listen())
    fail(QStringLiteral("no single-instance socket (%1); going on").arg(instance.errorString()), 0);

  const QString folder = filesFolder(options.filesDir, error);
  if (folder.isEmpty()) return fail(error, 2);

  MainWindowSetup setup;
  setup.port = options.port.toStdString();
  setup.filesFolder = folder.toStdString();
  // Backups outlive a build folder: under the per-user data folder unless a
  // files folder was given.
  setup.backupFolder =
      backupFolderFor(options.filesDir.toStdString(), userDataFolder(), setup.filesFolder);
  setup.programPath = QCoreApplication::applicationFilePath().toStdString();
  // Held until the program ends: another program on this files folder (a
  // second user's window) would mix its receiver's flash into this image.
  auto imageLock =
      WorkingImageLock::take(temporaryImageNameIn(setup.filesFolder, setup.programPath));
  if (!imageLock) return fail(QString::fromStdString(imageLock.message()), 1);
  setup.firstFile = options.firstFile;
  std::unique_ptr<MainWindow> window;
  try {
    window = std::make_unique<MainWindow>(setup);
  } catch (const std::exception& bad) {
    return fail(QString::fromLocal8Bit(bad.what()), 2);
  }
  QObject::connect(&instance, &SingleInstance::wakeUpRequested, window.get(), &MainWindow::wakeUp);
  QObject::connect(&terminations, &TerminationSignals::received, window.get(),
                   &MainWindow::closeForSignal);
  window->adjustSize();  // the size the menu bar and the fixed client give
  centreOnScreen(window.get());
  window->show();
  SplashWindow splash;
  splash.setAttribute(Qt::WA_QuitOnClose, false);  // closing the main window ends the program
  splash.show();
  const int status = application.exec();
  window.reset();
  return status;
}
