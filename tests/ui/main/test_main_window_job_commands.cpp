// SPDX-License-Identifier: GPL-2.0-or-later
// The job commands of the menus on the simulator: each asks for its file as
// it should, hands the file to the guard and posts its command word; the
// simulated receiver's flash and EEPROM files show that the guard got it.
#include <QDir>
#include <QtTest>

#include "DemoImage.h"
#include "FileEditorWindow.h"
#include "GuiTestSupport.h"

using namespace quorix;

namespace {

constexpr int kEepromBytes = 2048;
constexpr int kAreaOneStart = 0x8000;  // 16 KiB: short to program
constexpr int kAreaOneBytes = 0x4000;

// The simulated receiver keeps its flash and EEPROM in the files folder.
constexpr char kSimWithFiles[] = "sim:flash={files}/F.bin,eeprom={files}/E.bin";

// The simulator saves its flash and EEPROM when the window (and its port)
// goes; the settings file and the logbook are written by the close.
void closeAndRelease(WindowUnderTest& t) {
  QVERIFY(t.window->close());
  t.window.reset();
}

QByteArray demoFirmware() {
  const std::vector<uint8_t> image = DemoImage::flashImage(0, 2 * 1024 * 1024);
  return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
}

// A simulated receiver that holds the demo firmware, and image.bin beside it:
// the demo firmware with the 16 KiB at each of `changedStarts` rewritten.
// The window has read the signature and put area 1 alone on PGM.
struct ChangedImageBench {
  explicit ChangedImageBench(std::initializer_list<int> changedStarts) : image(demo) {
    t.writeFile(QStringLiteral("F.bin"), demo);
    for (int start : changedStarts)
      for (int i = 0; i < kAreaOneBytes; ++i) image[start + i] = char(i * 7);
    t.writeFile(QStringLiteral("image.bin"), image);
    t.openWindow(kSimWithFiles);
    ready = t.readSignature();
    menuEntry(*t.window, {"Flash", "Set all areas to &SKIP"})->trigger();
    t.window->areaDisplay().setRowMode(1, AreaBits::Pgm);
  }

  WindowUnderTest t{WindowUnderTest::FolderOnly{}};
  const QByteArray demo = demoFirmware();
  QByteArray image;
  const QString imagePath = t.file(QStringLiteral("image.bin"));
  bool ready = false;  // the signature was read
};

}  // namespace

class MainWindowJobCommandsTest : public QObject {
  Q_OBJECT
private slots:
  void readFirmwareUsesTheDefaultFileOnceItExists();
  void writeFirmwareWithAMissingTypedFileFailsAndPostsNothing();
  void previewAndWriteTakeTheChosenFirmware();
  void areaPresetsWaitWhileAWriteRuns();
  void writeOfAFileOfAnotherSizeAsksFirst();
  void readAndViewConfigurationAskForTheSameFile();
  void writeConfigurationLoadsTheChosenFile();
  void eraseConfigurationPostsAtOnce();
  void uploadMicrocodeHandsOverItsFile();
  void cancelledDialogChangesNothing();
};

// Read Signature, then Read Firmware with a default file: the file holds
// the simulated flash's selected area, and the settings keep the path and the
// area words. Area 1 (16 KiB) alone keeps the reads short.
void MainWindowJobCommandsTest::readFirmwareUsesTheDefaultFileOnceItExists() {
  WindowUnderTest t(kSimWithFiles);
  MainWindow& w = *t.window;
  const QString out = t.file("out.bin");
  t.prompts.files = {out};
  w.chooseDefaultFile(JobFile::ReadFirmware);
  QCOMPARE(w.form().defaultFileActions[jobFileIndex(JobFile::ReadFirmware)]->text(), out);

  QVERIFY(t.readSignature());
  menuEntry(w, {"Flash", "Set all areas to &SKIP"})->trigger();
  w.areaDisplay().setRowMode(1, AreaBits::Pgm);
  // The default file is not there yet: the save dialog asks, in its folder.
  t.prompts.files = {out};
  w.readFirmware();
  QCOMPARE(t.prompts.last()->kind, QStringLiteral("save"));
  QCOMPARE(t.prompts.last()->caption, QStringLiteral("Save readed firmware as ..."));
  QCOMPARE(t.prompts.last()->filter, QStringLiteral("Binary Firmware files|*.bin"));
  QVERIFY(t.waitForReady());
  QCOMPARE(t.rowText(1), QStringLiteral("Reading 16K - OK"));

  // Now it is there: no dialog, and the display is cleared before the job.
  const std::size_t asked = t.prompts.shown.size();
  w.readFirmware();
  QCOMPARE(t.rowText(1), QString());
  QCOMPARE(t.message(), QStringLiteral("Reading firmware, please wait ..."));
  QVERIFY(w.areaDisplay().locked());
  QVERIFY(t.waitForReady());
  QCOMPARE(t.prompts.shown.size(), asked + 1);  // only the job's own report
  QCOMPARE(t.console().count(QStringLiteral(" - RFW")), 2);

  closeAndRelease(t);
  const QByteArray flash = t.readFile("F.bin");
  QCOMPARE(flash.size(), 2 * 1024 * 1024);
  QVERIFY(t.readFile("out.bin") == flash.mid(0x8000, 0x4000));
  const QByteArray settings = t.readFile("quorix.INI");
  QVERIFY(settings.contains("LastReadFirmwarePath=" + out.toUtf8() + "\n"));
  QVERIFY(settings.contains("AutoReadFirmware=" + out.toUtf8() + "\n"));
  for (int area = 0; area < 20; ++area)
    QVERIFY(
        settings.contains(QStringLiteral("\nArea%1=").arg(area, 2, 10, QLatin1Char('0')).toUtf8()));
}

void MainWindowJobCommandsTest::writeFirmwareWithAMissingTypedFileFailsAndPostsNothing() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  const QString missing = t.file("typed-but-missing.bin");
  t.prompts.files = {missing};
  toolButtonAt(w, 48)->click();
  QCOMPARE(t.prompts.shown.size(), std::size_t(2));
  QCOMPARE(t.prompts.shown[0].kind, QStringLiteral("open"));
  QCOMPARE(t.prompts.shown[0].caption, QStringLiteral("Select firmware to program ..."));
  QCOMPARE(t.prompts.shown[1].kind, QStringLiteral("warning"));
  QCOMPARE(t.prompts.shown[1].caption, QStringLiteral("Error"));
  QCOMPARE(t.prompts.shown[1].text,
           QStringLiteral("Operation failed.\rFile (%1) not found.").arg(missing));
  QVERIFY(!w.areaDisplay().locked());
  QCOMPARE(w.settings().lastPaths[jobFileIndex(JobFile::WriteFirmware)], std::string());
  QVERIFY(t.drainedThroughVersion());
  QVERIFY(!t.console().contains(" - WFW"));
  QVERIFY(!w.jobRunning());
}

void MainWindowJobCommandsTest::previewAndWriteTakeTheChosenFirmware() {
  // The receiver holds the demo firmware; the file to program differs from
  // it in area 1 only, and only area 1 is on PGM.
  ChangedImageBench bench({kAreaOneStart});
  QVERIFY(bench.ready);
  WindowUnderTest& t = bench.t;
  MainWindow& w = *t.window;
  const QString image = bench.imagePath;

  t.prompts.files = {image};
  toolButtonAt(w, 72)->click();  // Preview Write Firmware
  QCOMPARE(t.message(), QStringLiteral("Preview writing firmware, please wait ..."));
  QVERIFY(t.waitForReady());
  QVERIFY(t.console().contains(" - PFW"));
  QCOMPARE(t.rowText(1), QStringLiteral("Need update !"));

  // The last file is where the next dialog starts; the write goes through the
  // chips' unlock bypass.
  menuEntry(w, {"Quorix", "Fast programming"})->trigger();
  t.prompts.files = {image};
  menuEntry(w, {"Flash", "Write Firmware"})->trigger();
  QCOMPARE(t.prompts.last()->kind, QStringLiteral("open"));
  QCOMPARE(t.prompts.last()->start, image);
  QCOMPARE(t.message(), QStringLiteral("Writing firmware, please wait ..."));
  QVERIFY(t.waitForReady());
  QVERIFY(t.console().contains(" - WFW"));
  QVERIFY(t.console().contains(" - FAST PROGRAMMING WITH UNLOCK BYPASS ON AMD AM29LV800BB"));
  QCOMPARE(t.rowText(1), QStringLiteral("Programmed - OK"));

  closeAndRelease(t);
  QVERIFY(t.readFile("F.bin") == bench.image);
}

// The presets rewrite every area's mode word, which the guard reads while it
// writes: clicked during a write they change nothing, the write programs the
// areas chosen before it started, and they work again once it has ended.
void MainWindowJobCommandsTest::areaPresetsWaitWhileAWriteRuns() {
  const int lastAreaStart = 2 * 1024 * 1024 - 0x20000;
  ChangedImageBench bench({kAreaOneStart, lastAreaStart});
  QVERIFY(bench.ready);
  WindowUnderTest& t = bench.t;
  MainWindow& w = *t.window;
  const QString image = bench.imagePath;

  t.prompts.files = {image};
  menuEntry(w, {"Flash", "Write Firmware"})->trigger();
  QVERIFY(w.jobRunning());
  toolButtonAt(w, 136)->click();  // all PGM
  menuEntry(w, {"Flash", "Set all areas to &PGM"})->trigger();
  menuEntry(w, {"Flash", "Select firmware areas"})->trigger();
  QVERIFY(t.waitForReady());
  for (int row = 0; row < w.areaDisplay().areaCount(); ++row)
    QCOMPARE(areaMode(w.areaDisplay().shownMode(row)), row == 1 ? AreaBits::Pgm : AreaBits::Skip);
  menuEntry(w, {"Flash", "Set all areas to &CLR"})->trigger();
  QCOMPARE(areaMode(w.areaDisplay().shownMode(7)), AreaBits::Clr);

  closeAndRelease(t);
  const QByteArray flash = t.readFile("F.bin");
  QVERIFY(flash.mid(kAreaOneStart, kAreaOneBytes) == bench.image.mid(kAreaOneStart, kAreaOneBytes));
  QVERIFY(flash.mid(lastAreaStart) == bench.demo.mid(lastAreaStart));
}

// A file of another size than the flash is most likely the wrong one: the
// write asks before it erases anything, and No posts nothing.
void MainWindowJobCommandsTest::writeOfAFileOfAnotherSizeAsksFirst() {
  WindowUnderTest t(kSimWithFiles);
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  menuEntry(w, {"Flash", "Set all areas to &PGM"})->trigger();
  const QString small = t.file("small.bin");
  t.writeFile(QStringLiteral("small.bin"), QByteArray(4096, '\0'));
  t.prompts.files = {small};
  t.prompts.answers = {false};
  menuEntry(w, {"Flash", "Write Firmware"})->trigger();

  QCOMPARE(t.prompts.last()->kind, QStringLiteral("question"));
  QCOMPARE(t.prompts.last()->text,
           QStringLiteral("The file %1 holds 4096 bytes, the flash of this receiver 2097152 "
                          "bytes.\rAreas the file does not cover are left alone.\r\rWrite it "
                          "anyway?")
               .arg(small));
  QVERIFY(!w.areaDisplay().locked());
  QTest::qWait(300);
  QVERIFY(!t.console().contains(" - WFW"));
  QVERIFY(!w.jobRunning());
}

void MainWindowJobCommandsTest::readAndViewConfigurationAskForTheSameFile() {
  WindowUnderTest t(kSimWithFiles);
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  const QString saved = t.file("eeprom.bin");
  t.prompts.files = {saved};
  menuEntry(w, {"Eeprom", "Read Configuration"})->trigger();
  QCOMPARE(t.prompts.last()->kind, QStringLiteral("save"));
  QCOMPARE(t.prompts.last()->caption, QStringLiteral("Save readed configuration EEprom as ..."));
  QCOMPARE(t.prompts.last()->filter, QStringLiteral("Binary EEprom files|*.bin"));
  QCOMPARE(t.prompts.last()->start, QDir::homePath());  // no last file yet
  QCOMPARE(t.message(), QStringLiteral("Reading configuration EEprom, please wait ..."));
  QVERIFY(t.waitForReady());
  QVERIFY(t.console().contains(" - EEREAD"));
  QCOMPARE(t.readFile("eeprom.bin").size(), kEepromBytes);

  // View asks for the same file with the same dialog, then opens the File Editor on it.
  t.prompts.files = {saved};
  toolButtonAt(w, 224)->click();
  QCOMPARE(t.prompts.last()->caption, QStringLiteral("Save readed configuration EEprom as ..."));
  QCOMPARE(t.prompts.last()->start, saved);
  QVERIFY(t.waitFor([&] { return w.fileEditor() && !w.fileEditor()->busy(); }));
  QVERIFY(t.console().contains(" - EEVIEW"));
  QCOMPARE(QString::fromStdString(w.fileEditor()->workspace().sourceName()), saved);
  QVERIFY(t.waitFor([&] { return !w.jobRunning(); }));

  const QByteArray read = t.readFile("eeprom.bin");
  closeAndRelease(t);
  QVERIFY(t.readFile("E.bin") == read);
}

void MainWindowJobCommandsTest::writeConfigurationLoadsTheChosenFile() {
  WindowUnderTest t(kSimWithFiles);
  MainWindow& w = *t.window;
  QByteArray pattern(kEepromBytes, 0);
  for (int i = 0; i < kEepromBytes; ++i) pattern[i] = char(i * 13 + 5);
  t.writeFile(QStringLiteral("new-eeprom.bin"), pattern);
  QVERIFY(t.readSignature());
  t.prompts.files = {t.file("new-eeprom.bin")};
  toolButtonAt(w, 248)->click();
  QCOMPARE(t.prompts.last()->kind, QStringLiteral("open"));
  QCOMPARE(t.prompts.last()->caption, QStringLiteral("Select configuration EEprom to program ..."));
  QCOMPARE(t.message(), QStringLiteral("Writing configutation EEprom, please wait ..."));
  QVERIFY(t.waitForReady());
  QVERIFY(t.console().contains(" - EEWRITE"));
  QVERIFY(t.console().contains(t.file("new-eeprom.bin")));  // the guard names its file
  closeAndRelease(t);
  QVERIFY(t.readFile("E.bin") == pattern);
}

void MainWindowJobCommandsTest::eraseConfigurationPostsAtOnce() {
  WindowUnderTest t(kSimWithFiles);
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  const std::size_t asked = t.prompts.shown.size();
  menuEntry(w, {"Eeprom", "Erase Configuration"})->trigger();
  QCOMPARE(t.prompts.shown.size(), asked);  // no file, no question
  QCOMPARE(t.message(), QStringLiteral("Erasing configutation EEprom, please wait ..."));
  QVERIFY(t.waitForReady());
  QVERIFY(t.console().contains(" - EEERASE"));
  closeAndRelease(t);
  QCOMPARE(t.readFile("E.bin"), QByteArray(kEepromBytes, char(0xFF)));
}

void MainWindowJobCommandsTest::uploadMicrocodeHandsOverItsFile() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  t.writeFile(QStringLiteral("boot.bin"), QByteArray(64, char(0x5A)));
  t.prompts.files = {t.file("boot.bin")};
  menuEntry(w, {"Quorix", "Upload Microcode"})->trigger();  // not a programming control
  QCOMPARE(t.prompts.last()->caption, QStringLiteral("Select bootcode program ..."));
  QCOMPARE(t.prompts.last()->filter, QStringLiteral("Bootcode files|*.bin"));
  QCOMPARE(t.message(), QStringLiteral("Uploading MicroCode (bootcode) program, please wait ..."));
  QVERIFY(t.waitFor([&] { return t.console().contains(" - BOOTCODE"); }));
  QVERIFY(t.console().contains(t.file("boot.bin")));
  QVERIFY(t.waitUntilIdle());
  QCOMPARE(w.settings().lastPaths[jobFileIndex(JobFile::BootCode)],
           t.file("boot.bin").toStdString());
}

void MainWindowJobCommandsTest::cancelledDialogChangesNothing() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  w.settings().lastPaths[jobFileIndex(JobFile::ReadConfiguration)] =
      t.file("old.bin").toStdString();
  const QString before = t.message();
  w.readConfiguration();  // no answer scripted: the dialog is cancelled
  QCOMPARE(t.prompts.last()->start, t.file("old.bin"));
  QCOMPARE(w.settings().lastPaths[jobFileIndex(JobFile::ReadConfiguration)],
           t.file("old.bin").toStdString());
  QCOMPARE(t.message(), before);
  QVERIFY(t.drainedThroughVersion());
  QVERIFY(!t.console().contains(" - EEREAD"));
}

QTEST_MAIN(MainWindowJobCommandsTest)
#include "test_main_window_job_commands.moc"
