// SPDX-License-Identifier: GPL-2.0-or-later
// What lets a technician trust the window with a customer's receiver: the
// backups before every write, honest endings, the reason when the port
// fails, and a job's progress with its time left.
#include <QDir>
#include <QTreeWidget>
#include <algorithm>
#include <QtTest>

#include "BackupFile.h"
#include "GuiTestSupport.h"

using namespace quorix;

namespace {

// EEPROM size in bytes of the simulated receiver, as written to E.bin.
constexpr int kEepromBytes = 2048;
// Flash size of 0x200000 = 2097152 bytes, used for the DSX image; the DSI test uses half of it.
constexpr int kFlashBytes = 0x200000;
// Area 5 spans 0x40000 to 0x40000 + 0x20000 - 1 = 0x5FFFF, the offset range the backup's
// description must report.
constexpr int kAreaFiveStart = 0x40000;
constexpr int kAreaFiveBytes = 0x20000;

// The simulated receiver keeps its flash and EEPROM in the files folder.
constexpr char kSimWithFiles[] = "sim:flash={files}/F.bin,eeprom={files}/E.bin";

// Makes repeatable test bytes: byte i is the low byte of (i * seed) XOR (i >> 9), so different
// seeds give different images and i >> 9 changes every 512 bytes. For seed 7 at i = 512, 3584 XOR
// 1 = 3585, which is stored as 0x01.
QByteArray pattern(int size, int seed) {
  QByteArray bytes(size, 0);
  for (int i = 0; i < size; ++i) bytes[i] = char((i * seed) ^ (i >> 9));
  return bytes;
}

// Names of the backup files of one kind (flash or eeprom) in the files folder's backups directory,
// sorted by name; the list is empty when the directory does not exist.
QStringList backupFiles(const WindowUnderTest& t, const QString& kind) {
  return QDir(t.file(QStringLiteral("backups")))
      .entryList({QStringLiteral("*_%1*.bin").arg(kind)}, QDir::Files, QDir::Name);
}

// Writes `original` with area 5 changed (by `step`) through "Write Firmware",
// area 5 on PGM, and waits for the job's report.
void writeWithAreaFiveChanged(WindowUnderTest& t, const QByteArray& original, int step) {
  QByteArray changed = original;
  // Overwrites only area 5, with byte i = i * step truncated to a char; all other bytes stay as in
  // the original.
  for (int i = 0; i < kAreaFiveBytes; ++i) changed[kAreaFiveStart + i] = char(i * step);
  t.writeFile(QStringLiteral("new.bin"), changed);
  // Puts only area 5 on PGM; the other areas keep whatever mode they had, which on a first start
  // is SKIP.
  t.window->areaDisplay().setRowMode(5, AreaBits::Pgm);
  // The file queued as the answer to the window's file prompt.
  t.prompts.files = {t.file("new.bin")};
  menuEntry(*t.window, {"Flash", "Write Firmware"})->trigger();
  // A failed QVERIFY here returns only from this helper, so callers check QTest::currentTestFailed
  // afterwards.
  QVERIFY(t.waitForReady());
}

// Closes and destroys the window; the tests read F.bin, E.bin and quorix.INI only after this call.
void closeAndRelease(WindowUnderTest& t) {
  QVERIFY(t.window->close());
  t.window.reset();
}

}  // namespace

class MainWindowSafeguardsTest : public QObject {
  Q_OBJECT
private slots:
  void firmwareWriteLeavesABackupThatRestoresTheFlash();
  void restoreSelectsTheBackupsReceiverFirst();
  void configurationWriteAndEraseEachLeaveAnEepromBackup();
  void anEepromThatCannotBeReadIsNotWritten();
  void keepBackupsOffWritesWithoutOneAndIsRemembered();
  void firstStartReadWithEveryAreaSkippedIsNoSuccess();
  void aPortThatCannotBeOpenedSaysWhy();
  void firmwareReadShowsItsProgressAndTimeLeft();
  void verifyReadsIsSwitchedInTheMenuAndCounted();
};

// The backup holds the flash's bytes of the changed area from before the
// write. "Write Firmware" refuses it; "Restore backup ..." from the Flash
// menu asks once and puts the flash back, leaving the area modes as set.
void MainWindowSafeguardsTest::firmwareWriteLeavesABackupThatRestoresTheFlash() {
  // FolderOnly creates the files folder without a window, so F.bin holds the pattern before the
  // simulated receiver opens on it.
  WindowUnderTest t(WindowUnderTest::FolderOnly{});
  const QByteArray original = pattern(kFlashBytes, 7);
  t.writeFile(QStringLiteral("F.bin"), original);
  t.openWindow(kSimWithFiles);
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  writeWithAreaFiveChanged(t, original, 3);
  // Stops here if the helper's own checks failed.
  if (QTest::currentTestFailed()) return;
  const QStringList saved = backupFiles(t, QStringLiteral("flash"));
  QCOMPARE(saved.size(), 1);
  const QString backup = t.file(QStringLiteral("backups/") + saved.front());
  QVERIFY2(saved.front().contains(QStringLiteral("_DSX6071-6072_flash-areas_AM29LV800BB")),
           qPrintable(saved.front()));
  QString description = QString::fromUtf8(
      t.readFile(QStringLiteral("backups/") + QString(saved.front()).replace(".bin", ".txt")));
  QVERIFY2(description.contains(QStringLiteral("Area 5: offset 00040000-0005FFFF")),
           qPrintable(description));
  QVERIFY2(t.waitFor([&] {
    // A long path goes on to the next console line.
    return t.console().contains(QStringLiteral("BACKUP OF FLASH AREAS 5 -")) &&
           t.console().contains(saved.front());
  }),
           qPrintable(t.console()));
  // The write's final box is an information box whose last line gives the backup's full path after
  // a \r.
  QCOMPARE(t.prompts.last()->kind, QStringLiteral("information"));
  QVERIFY2(t.prompts.last()->text.endsWith(QStringLiteral("Backup saved as:\r") + backup),
           qPrintable(t.prompts.last()->text));

  // A second area on PGM makes the snapshot differ from the helper's single change, so the later
  // check shows that the restore leaves every mode as the user set it.
  w.areaDisplay().setRowMode(3, AreaBits::Pgm);  // every area the user wants on PGM
  const FlashAreaTable modesBefore = w.areaDisplay().table();
  t.prompts.files = {backup};
  // Offering the backup to Write Firmware is refused with a warning that points to Restore backup.
  menuEntry(w, {"Flash", "Write Firmware"})->trigger();
  QVERIFY(t.waitForReady());
  QCOMPARE(t.prompts.last()->kind, QStringLiteral("warning"));
  QVERIFY2(t.prompts.last()->text.contains(QStringLiteral("this is a backup: use Restore backup")),
           qPrintable(t.prompts.last()->text));

  t.prompts.files = {backup};
  t.prompts.answers = {true};
  menuEntry(w, {"Flash", "Restore backup ..."})->trigger();
  QVERIFY(t.waitForReady());
  // Searches from the newest prompt back for the restore's confirmation question, whose text lists
  // area 5 by its flash address range.
  const auto question = std::find_if(t.prompts.shown.rbegin(), t.prompts.shown.rend(),
                                     [](const auto& s) { return s.kind == "question"; });
  QVERIFY(question != t.prompts.shown.rend());
  QVERIFY2(question->text.contains(QStringLiteral("Area 5: flash 7FE40000-7FE5FFFF")),
           qPrintable(question->text));
  QCOMPARE(t.prompts.last()->kind, QStringLiteral("information"));
  QVERIFY2(t.prompts.last()->text.startsWith(
               QStringLiteral("Restore backup function completed successful.")),
           qPrintable(t.prompts.last()->text));
  // Every one of the 19 areas keeps the mode from the snapshot taken before the refused write.
  for (int k = 0; k < 19; ++k)
    QCOMPARE(areaMode(w.areaDisplay().table().modes[k]), areaMode(modesBefore.modes[k]));
  QCOMPARE(backupFiles(t, QStringLiteral("flash")).size(), 2);  // the restore can be undone

  menuEntry(w, {"Flash", "Backups ..."})->trigger();
  auto* list = w.findChild<QTreeWidget*>(QStringLiteral("backupsList"));
  QVERIFY(list);
  QCOMPARE(list->topLevelItemCount(), 2);
  // Row 0 is the first backup; columns 1, 4 and 6 hold its receiver, its content and its file
  // name.
  QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("DSX6071/6072"));
  QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("flash areas 5"));
  QCOMPARE(list->topLevelItem(0)->text(6), saved.front());
  closeAndRelease(t);
  // The write followed by the restore leaves the simulated flash file exactly as it started.
  QVERIFY(t.readFile(QStringLiteral("F.bin")) == original);
}

// A backup of a DSI185D restored while the window is on the DSX: the window
// selects the backup's receiver itself, then restores.
void MainWindowSafeguardsTest::restoreSelectsTheBackupsReceiverFirst() {
  WindowUnderTest t(WindowUnderTest::FolderOnly{});
  // The DSI flash image is half the DSX size, 0x100000 bytes.
  const QByteArray original = pattern(kFlashBytes / 2, 5);
  t.writeFile(QStringLiteral("D.bin"), original);
  t.openWindow("sim:receiver=dsi,flash={files}/D.bin");
  MainWindow& w = *t.window;
  menuEntry(w, {"Quorix", "On DSI185D (Firmware)"})->trigger();
  QVERIFY(t.waitUntilIdle());
  QVERIFY(t.readSignature());
  writeWithAreaFiveChanged(t, original, 5);
  if (QTest::currentTestFailed()) return;
  const QStringList saved = backupFiles(t, QStringLiteral("flash"));
  QCOMPARE(saved.size(), 1);
  QVERIFY2(saved.front().contains(QStringLiteral("_DSI185D_flash-areas_AM29F400BB")),
           qPrintable(saved.front()));

  // Switching to the DSX before the restore creates the receiver mismatch this test is about.
  menuEntry(w, {"Quorix", "On DSX6071/6072"})->trigger();
  QVERIFY(t.waitUntilIdle());
  t.prompts.files = {t.file(QStringLiteral("backups/") + saved.front())};
  t.prompts.answers = {true};
  menuEntry(w, {"Flash", "Restore backup ..."})->trigger();
  // Waits for both an information box and the end of the job, so the checks below see the finished
  // restore and not an earlier box.
  QVERIFY(t.waitFor([&] {
    return t.prompts.last()->kind == QStringLiteral("information") && !w.jobRunning();
  }));
  QVERIFY2(t.prompts.last()->text.startsWith(
               QStringLiteral("Restore backup function completed successful.")),
           qPrintable(t.prompts.last()->text));
  // The window stays on the backup's receiver after the restore.
  QVERIFY(menuEntry(w, {"Quorix", "On DSI185D (Firmware)"})->isChecked());
  closeAndRelease(t);
  QVERIFY(t.readFile(QStringLiteral("D.bin")) == original);
}

void MainWindowSafeguardsTest::configurationWriteAndEraseEachLeaveAnEepromBackup() {
  WindowUnderTest t(WindowUnderTest::FolderOnly{});
  // Two distinct images: original goes into the simulated EEPROM, and wanted is the file to write.
  const QByteArray original = pattern(kEepromBytes, 5), wanted = pattern(kEepromBytes, 11);
  t.writeFile(QStringLiteral("E.bin"), original);
  t.writeFile(QStringLiteral("w.bin"), wanted);
  t.openWindow(kSimWithFiles);
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  t.prompts.files = {t.file("w.bin")};
  menuEntry(w, {"Eeprom", "Write Configuration"})->trigger();
  QVERIFY(t.waitForReady());
  QVERIFY2(t.prompts.last()->text.contains(QStringLiteral("Backup saved as:")),
           qPrintable(t.prompts.last()->text));
  menuEntry(w, {"Eeprom", "Erase Configuration"})->trigger();
  QVERIFY(t.waitForReady());

  // One backup per destructive job, one from the write and one from the erase.
  const QStringList saved = backupFiles(t, QStringLiteral("eeprom"));
  QCOMPARE(saved.size(), 2);
  QList<QByteArray> contents;
  for (const QString& name : saved) {
    const std::vector<uint8_t> eeprom =
        readBackupFile(t.file(QStringLiteral("backups/") + name).toStdString())->eeprom;
    contents << QByteArray(reinterpret_cast<const char*>(eeprom.data()), int(eeprom.size()));
  }
  QVERIFY(contents.contains(original));  // before the write
  QVERIFY(contents.contains(wanted));    // before the erase
  closeAndRelease(t);
  // The erase leaves all 2048 bytes at 0xFF.
  QCOMPARE(t.readFile(QStringLiteral("E.bin")), QByteArray(kEepromBytes, char(0xFF)));
}

void MainWindowSafeguardsTest::anEepromThatCannotBeReadIsNotWritten() {
  // eeprom-absent makes the EEPROM unreadable, so the backup before the write fails and the write
  // is dropped: the test expects a warning, no EEPROM WRITE console line and no backup file.
  WindowUnderTest t("sim:eeprom-absent");
  MainWindow& w = *t.window;
  t.writeFile(QStringLiteral("w.bin"), pattern(kEepromBytes, 3));
  QVERIFY(t.readSignature());
  t.prompts.files = {t.file("w.bin")};
  menuEntry(w, {"Eeprom", "Write Configuration"})->trigger();
  QVERIFY(t.waitForReady());
  QCOMPARE(t.prompts.last()->kind, QStringLiteral("warning"));
  QCOMPARE(
      t.prompts.last()->text,
      QStringLiteral(
          "Error writing configuration EEprom: it could not be backed up, nothing was written."));
  QVERIFY(!t.console().contains(QStringLiteral("EEPROM WRITE")));
  QVERIFY(backupFiles(t, QStringLiteral("eeprom")).isEmpty());
}

// Keep backups starts checked. Turning it off makes a destructive job ask first, and the setting
// is saved in quorix.INI when the window closes.
void MainWindowSafeguardsTest::keepBackupsOffWritesWithoutOneAndIsRemembered() {
  WindowUnderTest t(kSimWithFiles);
  MainWindow& w = *t.window;
  QAction* keep = menuEntry(w, {"Config", "Keep backups"});
  QVERIFY(keep && keep->isCheckable() && keep->isChecked());
  keep->trigger();
  QVERIFY(t.readSignature());
  // Without a backup the erase cannot be undone: it is asked, and No erases nothing.
  t.prompts.answers = {false};
  menuEntry(w, {"Eeprom", "Erase Configuration"})->trigger();
  QCOMPARE(t.prompts.last()->kind, QStringLiteral("question"));
  QVERIFY2(t.prompts.last()->text.contains(QStringLiteral("without a backup")),
           qPrintable(t.prompts.last()->text));
  // Answering No starts no job.
  QVERIFY(!w.jobRunning());
  t.prompts.answers = {true};
  menuEntry(w, {"Eeprom", "Erase Configuration"})->trigger();
  QVERIFY(t.waitForReady());
  QVERIFY2(t.waitFor([&] { return t.console().contains(QStringLiteral("EEPROM ERASE - OK")); }),
           qPrintable(t.console()));
  // Exactly one erase ran; the refused first attempt left no OK line.
  QCOMPARE(t.console().count(QStringLiteral("EEPROM ERASE - OK")), 1);
  // With backups off, no backups directory is created at all.
  QVERIFY(!QDir(t.file(QStringLiteral("backups"))).exists());
  closeAndRelease(t);
  QVERIFY(t.readFile(QStringLiteral("quorix.INI")).contains("KeepBackups=0"));
}

// A first start has every area on SKIP: the status bar says how to choose,
// and a read then ends as a failure without a file.
void MainWindowSafeguardsTest::firstStartReadWithEveryAreaSkippedIsNoSuccess() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QCOMPARE(t.message(), QString::fromUtf8(kNoAreaSelectedHint));
  QVERIFY(t.readSignature());
  t.prompts.files = {t.file("firmware.bin")};
  w.readFirmware();
  QVERIFY(t.waitForReady());
  QCOMPARE(t.prompts.last()->kind, QStringLiteral("warning"));
  QVERIFY2(!t.prompts.last()->text.contains(QStringLiteral("successful")),
           qPrintable(t.prompts.last()->text));
  // The read ends with a warning, and no firmware.bin is written.
  QVERIFY(!QFile::exists(t.file("firmware.bin")));
}

// The guard dies on a port it cannot use: the box and the status bar give
// the port's reason, and the console's reason line is whole.
void MainWindowSafeguardsTest::aPortThatCannotBeOpenedSaysWhy() {
  WindowUnderTest t("ppdev:/dev/quorix-test-no-such-port");
  MainWindow& w = *t.window;
  // The window title ends with the port driver and its path.
  QVERIFY(w.windowTitle().endsWith(QStringLiteral(" - ppdev /dev/quorix-test-no-such-port")));
  w.readSignature();
  // The console's restart button turns on once the guard has stopped, which marks the end of the
  // failed start.
  QVERIFY(t.waitFor([&] { return w.form().console->restartButton()->isEnabled(); }));
  const ScriptedPrompts::Shown* box = t.prompts.last();
  QVERIFY(box);
  QVERIFY2(box->text.contains(QStringLiteral("/dev/quorix-test-no-such-port")),
           qPrintable(box->text));
  // The status bar must not keep a waiting text once the guard has stopped.
  QVERIFY2(!t.message().contains(QStringLiteral("please wait")), qPrintable(t.message()));
  QCOMPARE(t.message(), QStringLiteral("Quorix Guard is stopped: the console says why."));
  QVERIFY(!t.console().contains(QStringLiteral("WINDOWS")));
  QVERIFY2(t.waitFor([&] {
    return t.console().contains(
        QStringLiteral("*** LAST ERROR REPORT \"/dev/quorix-test-no-such-port does not exist"));
  }),
           qPrintable(t.console()));
}

// Slow acknowledges stretch the read, so the message panel shows the whole
// job's progress while it runs.
void MainWindowSafeguardsTest::firmwareReadShowsItsProgressAndTimeLeft() {
  // late-acks=20 slows the simulated receiver, so the progress message can be caught while the
  // read runs.
  WindowUnderTest t("sim:late-acks=20");
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  t.startFirmwareRead(t.file("firmware.bin"));
  QVERIFY(t.waitFor([&] {
    const QString m = t.message();
    // The progress message counts areas out of 19 and gives an estimate of the time left.
    return m.startsWith(QStringLiteral("Reading: ")) && m.contains(QStringLiteral("/19 areas")) &&
           m.contains(QStringLiteral(" left"));
  }));
  QVERIFY(w.jobProgress().running());
  w.requestBreak();
  QVERIFY(t.waitForReady());
  // The break also ends the job's progress tracking.
  QVERIFY(!w.jobProgress().running());
}

// Verify reads starts unchecked. Switched on, a read of area 0 reports its double reads and
// rereads in the closing box, and the setting is saved in quorix.INI.
void MainWindowSafeguardsTest::verifyReadsIsSwitchedInTheMenuAndCounted() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QAction* verify = menuEntry(w, {"Quorix", "Verify reads"});
  QVERIFY(verify && verify->isCheckable() && !verify->isChecked());
  verify->trigger();
  QVERIFY(t.readSignature());
  w.areaDisplay().setRowMode(0, AreaBits::Pgm);
  t.prompts.files = {t.file("area0.bin")};
  w.readFirmware();
  QVERIFY(t.waitForReady());
  // Expects zero rereads from the simulated receiver.
  QVERIFY2(t.prompts.last()->text.endsWith(
               QStringLiteral("\r\rVerified read: every word read twice, 0 read again.")),
           qPrintable(t.prompts.last()->text));
  closeAndRelease(t);
  QVERIFY(t.readFile(QStringLiteral("quorix.INI")).contains("VerifyReads=1"));
}

QTEST_MAIN(MainWindowSafeguardsTest)
#include "test_main_window_safeguards.moc"
