// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file of the window, its "Default files ..." menu, the Help
// menu, and the end of the program by a signal.
#include <signal.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>

#include "GuiTestSupport.h"
#include "SplashWindow.h"

using namespace quorix;

namespace {

QStringList areaLines(const QByteArray& settings) {
  QStringList lines;
  for (const QByteArray& line : settings.split('\n'))
    if (line.startsWith("Area")) lines << QString::fromUtf8(line);
  return lines;
}

// Whether the process has a handler for SIGTERM (the "SigCgt" mask of
// /proc/PID/status, bit 14 for signal 15).
bool catchesSigterm(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("SigCgt:"))
      return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
  return false;
}

// Takes the URLs the desktop would open.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  QList<QUrl> urls;
public slots:
  void open(const QUrl& url) { urls << url; }
};

}  // namespace

class MainWindowSettingsTest : public QObject {
  Q_OBJECT
private slots:
  void settingsComeBackAsTheyWereWritten();
  void twentyAreaKeysWithElevenAreas();
  void brokenSettingsFilesGiveTheDefaults_data();
  void brokenSettingsFilesGiveTheDefaults();
  void defaultFileEntriesAreSetAndUnsetByTheirDialog();
  void hotkeyMarkersAreNotPartOfADefaultFile();
  void helpOpensTheDocumentWithTheDesktop();
  void missingHelpShowsTheErrorBox();
  void helpOpensInOurOwnWindowWithoutABrowser();
  void helpDocumentIsBesideTheBuiltProgram();
  void webUpdateAndAbout();
  void aSignalDismissesTheBoxTheGuardWaitsOn();
  void sigtermWritesTheSettingsAndTheLogbook();
};

void MainWindowSettingsTest::settingsComeBackAsTheyWereWritten() {
  const QByteArray settings =
      "; kept by hand\r\n[Config]\r\nAutoWriteFirmware=/opt/fw/new.bin\r\nTimeoutControl=yes\r\n"
      "StopOnError=0\r\nMyOwnKey=42\r\nFastProgramming=1\r\n[LastFiles]\r\nLastBootCodePath=/opt/"
      "boot.bin\r\n"
      "[Areas]\r\nArea05=00800001\r\nArea07=ZZ\r\nArea08=00000000\r\n";
  WindowUnderTest t("sim", settings);
  MainWindow& w = *t.window;
  QVERIFY(t.window->form().console->lines().value(1).endsWith(
      QStringLiteral(" - Reading configuration data from ") + t.file("quorix.INI")));
  QVERIFY(!w.form().action(Command::TimeoutControl)->isChecked());
  QVERIFY(!w.session().timeoutControl());
  QVERIFY(!menuEntry(w, {"Config", "Stop on error"})->isChecked());
  QVERIFY(w.form().action(Command::FastProgramming)->isChecked());
  QCOMPARE(w.form().defaultFileActions[jobFileIndex(JobFile::WriteFirmware)]->text(),
           QStringLiteral("/opt/fw/new.bin"));
  QCOMPARE(w.settings().lastPaths[jobFileIndex(JobFile::BootCode)], std::string("/opt/boot.bin"));
  // Area 5: CLR with the guard's write-protected bit, but no padlock (its icon field is 0).
  QCOMPARE(w.areaDisplay().table().modes[5], 0x00800001u);
  QCOMPARE(w.areaDisplay().lockIcon(5), 0);
  QCOMPARE(w.areaDisplay().table().modes[7], AreaBits::Skip);
  QCOMPARE(w.areaDisplay().table().modes[8], AreaBits::Pgm);
  QCOMPARE(w.areaDisplay().table().modes[9], AreaBits::Skip);  // missing: "2"

  menuEntry(w, {"Config", "Timeout control"})->trigger();
  menuEntry(w, {"Quorix", "Fast programming"})->trigger();
  QVERIFY(w.close());
  const QByteArray written = t.readFile("quorix.INI");
  // Known keys are rewritten in place, missing ones follow the section's last key.
  QVERIFY2(written.startsWith("; kept by hand\r\n[Config]\r\nAutoWriteFirmware=/opt/fw/new.bin\r\n"
                              "TimeoutControl=1\r\nStopOnError=0\r\nMyOwnKey=42\r\n"
                              "FastProgramming=0\r\nAutoReadFirmware=\r\n"),
           written.constData());
  QVERIFY(written.contains("LastBootCodePath=/opt/boot.bin\r\n"));
  QVERIFY(written.contains("Area05=00800001\r\n"));
  QVERIFY(written.contains("Area07=00000002\r\n"));
  QCOMPARE(areaLines(written).size(), 20);
  // The last line of the logbook is the settings line.
  const QList<QByteArray> logbook = t.readFile("quorix.LOG").trimmed().split('\n');
  QVERIFY2(
      logbook.last().endsWith(" - Writing configuration data to " + t.file("quorix.INI").toUtf8()),
      logbook.last().constData());
}

void MainWindowSettingsTest::twentyAreaKeysWithElevenAreas() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  w.form().action(Command::OnDsiFirmware)->trigger();
  QVERIFY(t.waitFor([&] { return w.areaDisplay().areaCount() == 11; }));
  QVERIFY(w.close());
  const QStringList areas = areaLines(t.readFile("quorix.INI"));
  QCOMPARE(areas.size(), 20);
  QCOMPARE(areas.last(), QStringLiteral("Area19=00000002"));
}

void MainWindowSettingsTest::brokenSettingsFilesGiveTheDefaults_data() {
  QTest::addColumn<QString>("kind");
  // A missing or empty file gives the defaults by the settings' own rules
  // (tested without the window); these rows show what the window does.
  QTest::newRow("binary garbage") << "garbage";
  QTest::newRow("a folder in its place") << "folder";
  if (::geteuid() != 0) QTest::newRow("no read permission") << "unreadable";
}

void MainWindowSettingsTest::brokenSettingsFilesGiveTheDefaults() {
  QFETCH(QString, kind);
  QByteArray garbage(4096, 0);
  for (int i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 2654435761u) >> 13);
  garbage.replace('\n', '\0');  // one long line: nothing in it looks like a key
  WindowUnderTest u{WindowUnderTest::FolderOnly{}};
  QByteArray settings;  // null: no file
  if (kind == "garbage" || kind == "unreadable") settings = garbage;
  if (!settings.isNull()) u.writeFile(QStringLiteral("quorix.INI"), settings);
  if (kind == "folder") QVERIFY(QDir(u.folder.path()).mkdir(QStringLiteral("quorix.INI")));
  if (kind == "unreadable")
    QVERIFY(QFile::setPermissions(u.file("quorix.INI"), QFileDevice::Permissions()));
  u.openWindow();
  MainWindow& w = *u.window;
  QVERIFY(w.form().action(Command::TimeoutControl)->isChecked());
  QVERIFY(menuEntry(w, {"Config", "Stop on error"})->isChecked());
  for (int area = 0; area < 20; ++area)
    QCOMPARE(w.areaDisplay().table().modes[area], AreaBits::Skip);
  for (int kind = 0; kind < kJobFileKinds; ++kind)
    QCOMPARE(w.settings().lastPaths[kind], std::string());
  QCOMPARE(w.form().defaultFileActions[jobFileIndex(JobFile::ReadFirmware)]->text(),
           QStringLiteral("No file specified"));
  QCOMPARE(w.form().defaultFileActions[jobFileIndex(JobFile::BootCode)]->text(),
           QStringLiteral("No File Specified"));
  QVERIFY(w.close());
  QVERIFY(u.prompts.shown.empty());
  if (kind == "folder" || kind == "unreadable") {
    // What cannot be read is not replaced; the console says so.
    QVERIFY(u.console().contains("Configuration data not read ("));
    QVERIFY(u.console().contains("Configuration data not written: the file cannot be read ("));
  } else {
    const QByteArray written = u.readFile("quorix.INI");
    QVERIFY(written.startsWith(settings));  // garbage stays, ours follows
    QCOMPARE(areaLines(written).size(), 20);
  }
}

void MainWindowSettingsTest::defaultFileEntriesAreSetAndUnsetByTheirDialog() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  const struct {
    JobFile kind;
    const char* filter;
    const char* title;
  } entries[] = {
      {JobFile::ReadFirmware, "Binary firmware files (*.bin)|*.BIN",
       "When \"Read Firmware\" save file as ..."},
      {JobFile::WriteFirmware, "Binary firmware files (*.bin)|*.BIN",
       "When \"Write Firmware\" use file ..."},
      {JobFile::ReadConfiguration, "Binary configuration file (*.bin)|*.BIN",
       "When \"Read Configuration\" save file as ..."},
      {JobFile::WriteConfiguration, "Binary configuration file (*.bin)|*.BIN",
       "When \"Write Configuration\" use file ..."},
      {JobFile::BootCode, "Binary bootcode file (*.bin)|*.BIN",
       "When \"Upload Microcode File\" use file ..."},
  };
  for (const auto& entry : entries) {
    QAction* action = w.form().defaultFileActions[jobFileIndex(entry.kind)];
    t.prompts.files = {QStringLiteral("/tmp/R&D/fw.bin")};
    action->trigger();
    QCOMPARE(t.prompts.last()->kind, QStringLiteral("open"));
    QCOMPARE(t.prompts.last()->caption, QString::fromUtf8(entry.title));
    QCOMPARE(t.prompts.last()->filter, QString::fromUtf8(entry.filter));
    QCOMPARE(t.prompts.last()->start, QString());
    QCOMPARE(action->text(), QStringLiteral("/tmp/R&&D/fw.bin"));  // shown as it is
    // A set entry starts the dialog on its file; Cancel unsets it.
    action->trigger();
    QCOMPARE(t.prompts.last()->start, QStringLiteral("/tmp/RD/fw.bin"));
    QCOMPARE(action->text(), QStringLiteral("No file specified"));
    QCOMPARE(w.settings().defaultFiles[jobFileIndex(entry.kind)], std::string());
  }
}

void MainWindowSettingsTest::hotkeyMarkersAreNotPartOfADefaultFile() {
  ScratchFolder files;
  const QString path = files.file(QStringLiteral("eeprom.bin"));
  QVERIFY(files.writeFile(QStringLiteral("eeprom.bin"), {}));
  const QString marked = files.file(QStringLiteral("&eeprom.bin"));
  WindowUnderTest t("sim", "[Config]\nAutoReadConfig=" + marked.toUtf8() + "\n");
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  w.readConfiguration();
  QVERIFY(t.waitForReady());
  QCOMPARE(t.prompts.count(QStringLiteral("Save readed configuration EEprom as ...")), 0);
  QCOMPARE(QFileInfo(path).size(), qint64(2048));
  QCOMPARE(w.settings().lastPaths[jobFileIndex(JobFile::ReadConfiguration)], path.toStdString());
  // The entry keeps its value as it was, "&" and all.
  QVERIFY(w.close());
  QVERIFY(t.readFile("quorix.INI").contains("AutoReadConfig=" + marked.toUtf8() + "\n"));
}

void MainWindowSettingsTest::helpOpensTheDocumentWithTheDesktop() {
  WindowUnderTest t;
  t.writeFile(QStringLiteral("quorix.HTM"), "<html></html>");
  UrlCatcher desktop;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
  menuEntry(*t.window, {"Help", "Quorix Help"})->trigger();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QCOMPARE(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(t.file("quorix.HTM"))});
  QVERIFY(t.prompts.shown.empty());
}

void MainWindowSettingsTest::missingHelpShowsTheErrorBox() {
  WindowUnderTest t;
  UrlCatcher desktop;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
  t.window->openHelp();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QVERIFY(desktop.urls.isEmpty());
  QCOMPARE(t.prompts.shown.size(), std::size_t(1));
  QCOMPARE(t.prompts.last()->kind, QStringLiteral("warning"));
  QCOMPARE(t.prompts.last()->caption, QStringLiteral("Fout"));
  QCOMPARE(t.prompts.last()->text, QStringLiteral("Error opening ") + t.file("quorix.HTM"));
}

void MainWindowSettingsTest::helpOpensInOurOwnWindowWithoutABrowser() {
  WindowUnderTest t;
  t.writeFile(QStringLiteral("quorix.HTM"),
              "<html><head><title>Quorix</title></head><body><h1>Reading</h1></body></html>");
  // A handler whose method is not there: opening fails, as with no browser.
  UrlCatcher desktop;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "noBrowserHere");
  t.window->openHelp();
  t.window->openHelp();  // a second time: the same window comes forward
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QVERIFY(t.prompts.shown.empty());
  QTextBrowser* viewer = t.window->helpViewer();
  QVERIFY(viewer != nullptr && viewer->isVisible());
  QCOMPARE(t.window->findChildren<QTextBrowser*>().size(), 1);
  QVERIFY(viewer->toPlainText().contains(QStringLiteral("Reading")));
  QCOMPARE(viewer->source(), QUrl::fromLocalFile(t.file("quorix.HTM")));
}

void MainWindowSettingsTest::helpDocumentIsBesideTheBuiltProgram() {
  const QFileInfo program(QStringLiteral(QUORIX_GUI_PROGRAM));
  const QFileInfo help(program.dir().filePath(QStringLiteral("quorix.HTM")));
  QVERIFY2(help.isFile(), qPrintable(help.filePath()));
  QFile document(help.filePath());
  QVERIFY(document.open(QIODevice::ReadOnly));
  const QByteArray text = document.readAll();
  QVERIFY(text.contains("<title>"));
  QVERIFY(text.size() > 4000);  // a manual, not a stub
}

void MainWindowSettingsTest::webUpdateAndAbout() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  menuEntry(w, {"Help", "Web update ..."})->trigger();
  QCOMPARE(t.prompts.last()->caption, QStringLiteral("Information"));
  QCOMPARE(t.prompts.last()->text,
           QStringLiteral("At this time, this feature is not implemented."));
  menuEntry(w, {"Help", "About ..."})->trigger();
  auto* about = w.findChild<SplashWindow*>();
  QVERIFY(about && about->isVisible());
  QCOMPARE(about->windowModality(), Qt::ApplicationModal);
  QVERIFY(about->timerRunning());
}

// Nobody may be at the screen when a signal comes: the real message box the
// guard waits on goes away, and the window closes and writes its files.
void MainWindowSettingsTest::aSignalDismissesTheBoxTheGuardWaitsOn() {
  WindowUnderTest t{WindowUnderTest::FolderOnly{}};
  MainWindowSetup setup;
  setup.port = "sim:box=none";  // the signature fails: a box inside the guard's report
  setup.filesFolder = t.folder.path().toStdString();
  setup.programPath = t.file(QStringLiteral("quorix")).toStdString();
  MainWindow w(setup);  // its own Qt boxes
  w.show();
  QTimer signal;
  connect(&signal, &QTimer::timeout, &w, [&] {
    if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
    signal.stop();
    w.closeForSignal();
  });
  signal.start(20);
  w.readSignature();
  QVERIFY(QTest::qWaitFor([&] { return !w.isVisible(); }, kEventWaitLimitMs));
  QVERIFY(!signal.isActive());  // the box was there, and went
  QVERIFY(!w.jobRunning());
  QVERIFY(t.readFile("quorix.INI").contains("[Areas]"));
  QVERIFY(t.readFile("quorix.LOG").contains(" - SIGNATURE\r\n"));
}

// quorix itself, sent SIGTERM: it ends through its close sequence, so the
// settings file is rewritten (keeping what it does not know) and the
// console goes to the logbook.
void MainWindowSettingsTest::sigtermWritesTheSettingsAndTheLogbook() {
  ScratchFolder folder;
  QVERIFY(folder.writeFile(QStringLiteral("quorix.INI"),
                           "; comment\n[areas]\narea05=00801001\n\n[Mine]\nmine=1\n"));
  QProcess quorix;
  quorix.setProgram(QStringLiteral(QUORIX_GUI_PROGRAM));
  quorix.setArguments({QStringLiteral("--files-dir"), folder.path()});
  quorix.setProcessChannelMode(QProcess::ForwardedChannels);
  quorix.start();
  QVERIFY(quorix.waitForStarted(kEventWaitLimitMs));
  // Once its handler is in place the signal waits for the event loop, so
  // it may come before the window is up.
  QVERIFY(QTest::qWaitFor([&] { return catchesSigterm(quorix.processId()); }, kEventWaitLimitMs));
  ::kill(pid_t(quorix.processId()), SIGTERM);
  QVERIFY(quorix.waitForFinished(kEventWaitLimitMs));
  QCOMPARE(quorix.exitStatus(), QProcess::NormalExit);
  QCOMPARE(quorix.exitCode(), 0);

  const QByteArray written = folder.readFile(QStringLiteral("quorix.INI"));
  QVERIFY2(written.startsWith("; comment\n[areas]\nArea05=00800001\n"), written.constData());
  QVERIFY(written.contains("\n[Mine]\nmine=1\n"));
  QCOMPARE(areaLines(written).size(), 20);
  const QByteArray lines = folder.readFile(QStringLiteral("quorix.LOG"));
  QVERIFY(lines.contains(" - Reading configuration data from "));
  QVERIFY(lines.endsWith(" - Writing configuration data to " +
                         QFile::encodeName(folder.file(QStringLiteral("quorix.INI"))) + "\r\n"));
}

QTEST_MAIN(MainWindowSettingsTest)
#include "test_main_window_settings.moc"
