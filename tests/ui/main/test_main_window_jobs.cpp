// SPDX-License-Identifier: GPL-2.0-or-later
// The main window driving real jobs of the guard on the simulator.
#include <QDialog>
#include <QFile>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

#include "ConsolePage.h"
#include "GuiTestSupport.h"

using namespace quorix;

// Each slot opens its own window on the simulator. Several pass "sim:late-acks=40", which slows
// acknowledges so a job is still running when the test acts on it.
class MainWindowJobsTest : public QObject {
  Q_OBJECT
private slots:
  void startsWithTheFrameAndNoSignature();
  void signatureEnablesTheProgrammingControls();
  void signatureWithoutABoxTurnsTheDevicePanelRed();
  void firmwareReadFillsEveryRow();
  // Two rows, so breakStopsALongJob runs once per way of breaking.
  void breakStopsALongJob_data();
  void breakStopsALongJob();
  void watchdogBreaksAStalledLinkOnlyWithTimeoutControl_data();
  void watchdogBreaksAStalledLinkOnlyWithTimeoutControl();
  void closingWithAJobRunningAsksFirst();
  void aJobThatEndsUnderTheCloseQuestionClosesIt_data();
  void aJobThatEndsUnderTheCloseQuestionClosesIt();
  void closingWhenIdleIsImmediateAndWritesTheLogbook();
};

// A fresh window must show its caption, icon text, client size, three tabs on the east side and no
// signature yet.
void MainWindowJobsTest::startsWithTheFrameAndNoSignature() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  // The caption says where the window is connected.
  QCOMPARE(w.windowTitle(),
           QStringLiteral("Quorix Interface Software - Version 2.99a - by Torvek - Simulator"));
  // value(0) yields an empty string on an empty console, so the check fails instead of reading out
  // of range.
  QVERIFY(w.form().console->lines().value(0).endsWith(QStringLiteral(" - Port: Simulator")));
  QCOMPARE(w.windowIconText(), QStringLiteral("Quorix V2.99"));
  QCOMPARE(w.form().client->size(), QSize(735, 520));
  QCOMPARE(w.form().pages->count(), 3);
  QCOMPARE(w.form().pages->tabText(0), QStringLiteral("Flashroms"));
  QCOMPARE(w.form().pages->tabText(1), QStringLiteral("Diagnostics"));
  QCOMPARE(w.form().pages->tabText(2), QStringLiteral("Quorix Guard"));
  QCOMPARE(w.form().pages->tabPosition(), QTabWidget::East);
  // With no signature read, programming and Read Firmware stay disabled, while Break stays enabled
  // and Restart does not.
  QVERIFY(!w.programmingEnabled());
  QVERIFY(!w.form().action(Command::ReadFirmware)->isEnabled());
  QVERIFY(w.form().toolButton(Command::Break)->isEnabled());
  QVERIFY(!w.form().console->restartButton()->isEnabled());
  // Empty: a first Enter must not stop the guard.
  QCOMPARE(w.form().console->commandField()->text(), QString());
  QVERIFY(w.form().action(Command::TimeoutControl)->isChecked());
  QCOMPARE(w.statusState().devicePanel().text, std::string(kSignaturePrompt));
  QCOMPARE(w.statusState().firmwarePanel().text, std::string("Version 2.99a"));
  // The guard's start lines reach the console through the main timer.
  QVERIFY(t.waitFor(
      [&] { return w.form().console->lines().join('\n').contains("QUORIX GUARD RUNNING"); }));
}

void MainWindowJobsTest::signatureEnablesTheProgrammingControls() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  // Starting on the Guard page shows that the page switch to Flashroms comes from the signature
  // read.
  w.form().pages->setCurrentIndex(MainWindow::GuardPage);
  QVERIFY(t.readSignature());
  QCOMPARE(w.form().pages->currentIndex(), int(MainWindow::FlashromsPage));
  QCOMPARE(w.statusState().deviceState(), iconIndex(Icon::GreyChip));
  QVERIFY(w.programmingEnabled());
  QVERIFY(w.form().action(Command::ReadFirmware)->isEnabled());
  QCOMPARE(t.message(), QStringLiteral("Read signature function completed."));
  // A successful signature read raises no Information box.
  QCOMPARE(t.prompts.count("Information"), 0);
  // The device panel is painted light green.
  QCOMPARE(pixelOf(w.form().statusPanels, 240, 11), colourOf(ColourWord::LightGreen));
}

// With "sim:box=none" the signature read fails, which must show a red cross, keep programming
// disabled and raise the failure box.
void MainWindowJobsTest::signatureWithoutABoxTurnsTheDevicePanelRed() {
  WindowUnderTest t("sim:box=none");
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  QCOMPARE(w.statusState().deviceState(), iconIndex(Icon::RedCross));
  QVERIFY(!w.programmingEnabled());
  // The box is polled for, because it may come after readSignature has returned.
  QVERIFY(t.waitFor([&] { return t.prompts.count("Information") > 0; }));
  QCOMPARE(t.prompts.shown.front().text,
           QStringLiteral("Read signature can not read correct signature."));
  // This is the same panel pixel checked in the success test, now expected light red.
  QCOMPARE(pixelOf(w.form().statusPanels, 240, 11), colourOf(ColourWord::LightRed));
}

// A full read must fill all 19 rows and write 2 × 1024 × 1024 = 2097152 bytes to the chosen file.
void MainWindowJobsTest::firmwareReadFillsEveryRow() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  const QString out = t.file("firmware.bin");
  t.startFirmwareRead(out);
  QVERIFY(w.areaDisplay().locked());
  QVERIFY(t.waitForReady(WindowUnderTest::kUntilTheJobEnds));
  QCOMPARE(t.prompts.shown.at(0).caption, QStringLiteral("Save readed firmware as ..."));
  QCOMPARE(t.prompts.last()->caption, QStringLiteral("Information"));
  QCOMPARE(t.prompts.last()->kind, QStringLiteral("information"));  // a success: no warning icon
  QVERIFY2(t.prompts.last()->text.contains("completed successful"),
           qPrintable(t.prompts.last()->text));
  QVERIFY(!w.areaDisplay().locked());
  QCOMPARE(w.statusState().messageIcon(), iconIndex(Icon::GreenTick));
  // Rows 0 to 18 make 19 rows. Each expected text comes from that row's size; for example, a 128
  // KiB row expects "Reading 128K - OK".
  for (int row = 0; row < 19; ++row) {
    const QString expected = QStringLiteral("Reading %1K - OK").arg(w.areaDisplay().areaKiB(row));
    QCOMPARE(t.rowText(row), expected);
    QCOMPARE(w.areaDisplay().row(row).statusIcon, iconIndex(Icon::GreenTick));
    QVERIFY2(w.areaDisplay().row(row).progress > 0, qPrintable(QString::number(row)));
  }
  // -1 means no row is marked active once the job has ended.
  QCOMPARE(w.areaDisplay().activeRow(), -1);
  QCOMPARE(QFile(out).size(), qint64(2 * 1024 * 1024));
  QVERIFY(w.statusState().firmwarePanel().text.find("DEMO FIRMWARE") != std::string::npos);
}

void MainWindowJobsTest::breakStopsALongJob_data() {
  QTest::addColumn<bool>("escapeKey");
  QTest::newRow("Escape in the command field") << true;
  QTest::newRow("BREAK button") << false;
}

void MainWindowJobsTest::breakStopsALongJob() {
  QFETCH(bool, escapeKey);
  // Late acknowledges make the read long enough to break in the middle.
  WindowUnderTest t("sim:late-acks=40");
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  t.startFirmwareRead(t.file("firmware.bin"));
  // The test waits for row 1 to finish, so the break falls in the middle of the read.
  QVERIFY(t.waitFor([&] { return t.rowText(1).endsWith("- OK"); }));
  if (escapeKey) {
    // The window is activated and the field focused before Escape is sent, so the key goes to the
    // command field.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.form().console->commandField()->setFocus();
    QTest::keyClick(w.form().console->commandField(), Qt::Key_Escape);
  } else {
    QTest::mouseClick(w.form().toolButton(Command::Break), Qt::LeftButton);
  }
  QVERIFY(t.waitFor([&] { return t.message() == QStringLiteral("Ready"); }));
  QCOMPARE(w.session().lastOutcome(), JobOutcome::Aborted);
  QVERIFY(!w.areaDisplay().locked());
  // The last row must not have completed its read.
  QVERIFY(t.rowText(18) != QStringLiteral("Reading 128K - OK"));
  bool stopped = false;
  // At least one row must say "Operation stopped", whichever row the break happened to hit.
  for (int row = 0; row < 19; ++row)
    stopped |= t.rowText(row) == QStringLiteral("Operation stopped");
  QVERIFY(stopped);
  QCOMPARE(t.prompts.last()->caption, QStringLiteral("Information"));
}

void MainWindowJobsTest::watchdogBreaksAStalledLinkOnlyWithTimeoutControl_data() {
  QTest::addColumn<bool>("timeoutControl");
  QTest::newRow("on") << true;
  QTest::newRow("off") << false;
}

// "sim:dead" stalls the link. With TimeoutControl on, the watchdog must end the job as LinkBroken
// with a Timeout box; with it off, the job keeps waiting.
void MainWindowJobsTest::watchdogBreaksAStalledLinkOnlyWithTimeoutControl() {
  QFETCH(bool, timeoutControl);
  WindowUnderTest t("sim:dead");
  MainWindow& w = *t.window;
  // The checkbox is set before the read starts, so that read runs under the chosen setting.
  w.form().action(Command::TimeoutControl)->setChecked(timeoutControl);
  w.readSignature();
  // linkDepth() > 0 shows that the transfer has begun before the watchdog is judged.
  QVERIFY(t.waitFor([&] { return w.session().guard().linkDepth() > 0; }));
  if (timeoutControl) {
    QVERIFY(t.waitFor([&] { return t.prompts.count("Timeout") == 1; }));
    QVERIFY(t.prompts.last()->text.contains("communication with your Quorix interface is broken"));
    QVERIFY(t.waitUntilIdle());
    QCOMPARE(w.session().lastOutcome(), JobOutcome::LinkBroken);
    return;
  }
  // Well past the watchdog's 30 ticks the transfer still waits.
  QTest::qWait(4500);
  QCOMPARE(t.prompts.count("Timeout"), 0);
  QVERIFY(w.jobRunning());
  // Without the watchdog nothing ends the stalled job, so the test breaks it itself.
  w.requestBreak();
  QVERIFY(t.waitUntilIdle());
}

void MainWindowJobsTest::closingWithAJobRunningAsksFirst() {
  WindowUnderTest t("sim:late-acks=40");
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  t.startFirmwareRead(t.file("firmware.bin"));
  QVERIFY(t.waitFor([&] { return t.rowText(0).endsWith("- OK"); }));

  // Answering No must refuse the close, leave the window visible and let the job keep running.
  t.prompts.answers = {false};
  QVERIFY(!w.close());
  QVERIFY(w.isVisible());
  QCOMPARE(t.prompts.last()->text, QStringLiteral("A job is still running. Stop it and quit?"));
  QVERIFY(w.jobRunning());

  // Answering Yes must close the window and abort the read without completing its last row.
  t.prompts.answers = {true};
  // The count is taken before the close, so the later check proves that no new Information box
  // appeared.
  const int boxesBefore = t.prompts.count("Information");
  QVERIFY(w.close());
  QVERIFY(!w.isVisible());
  QVERIFY(!w.jobRunning());
  QCOMPARE(w.session().lastOutcome(), JobOutcome::Aborted);
  QVERIFY(t.rowText(18) != QStringLiteral("Reading 128K - OK"));
  // No box pops up for a window that is going away.
  QCOMPARE(t.prompts.count("Information"), boxesBefore);
  // The logbook written by the close must contain the interrupted read's text.
  QFile logbook(t.file("quorix.LOG"));
  QVERIFY(logbook.open(QIODevice::ReadOnly));
  QVERIFY(logbook.readAll().contains("READ FLASHROM"));
}

void MainWindowJobsTest::aJobThatEndsUnderTheCloseQuestionClosesIt_data() {
  QTest::addColumn<bool>("withReportBox");
  QTest::newRow("firmware read, which ends with a box") << true;
  QTest::newRow("signature, which ends without one") << false;
}

// The technician leaves the close question up and the job ends meanwhile:
// the question goes (its end report does not cover it), and the window
// closes as after Yes. One box about one job.
void MainWindowJobsTest::aJobThatEndsUnderTheCloseQuestionClosesIt() {
  QFETCH(bool, withReportBox);
  WindowUnderTest t("sim:late-acks=40");
  MainWindow& w = *t.window;
  if (withReportBox) {
    QVERIFY(t.readSignature());
    // Row 1 is put on PGM before the firmware read starts.
    w.areaDisplay().setRowMode(1, AreaBits::Pgm);
    // This supplies the path that the save dialog of the read answers with.
    t.prompts.files.push_back(t.file("firmware.bin"));
    w.readFirmware();
  } else {
    w.readSignature();
  }
  QVERIFY(w.jobRunning());
  bool questionWentAway = false;
  // While the close question is up, the lambda runs a modal dialog's event loop so the job can go
  // on. questionWentAway is true only if something rejects that dialog; the timer's accept does
  // not count.
  t.prompts.whileAsking = [&] {
    QDialog question;  // stands for the box on the screen, left unanswered
    QTimer::singleShot(kEventWaitLimitMs, &question, &QDialog::accept);  // only if it never goes
    questionWentAway = question.exec() == QDialog::Rejected;
  };
  QVERIFY(w.close());
  QVERIFY(questionWentAway);
  QVERIFY(!w.isVisible());
  // Exactly one Confirm and no Information: the job's end report is not shown over a closing
  // window.
  QCOMPARE(t.prompts.count("Confirm"), 1);
  QCOMPARE(t.prompts.count("Information"), 0);
  // The job ended by itself, so its outcome is Succeeded rather than Aborted.
  QCOMPARE(w.session().lastOutcome(), JobOutcome::Succeeded);
}

// An idle close must ask nothing and leave a logbook whose lines end "\r\n", among them the
// SIGNATURE line.
void MainWindowJobsTest::closingWhenIdleIsImmediateAndWritesTheLogbook() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  QVERIFY(w.close());
  QVERIFY(t.prompts.shown.empty());
  QFile logbook(t.file("quorix.LOG"));
  QVERIFY(logbook.open(QIODevice::ReadOnly));
  const QByteArray text = logbook.readAll();
  QVERIFY(text.contains("SIGNATURE\r\n"));
  QVERIFY(text.endsWith("\r\n"));
}

// QTEST_MAIN runs every slot, calling each _data function before its test once per row.
QTEST_MAIN(MainWindowJobsTest)
#include "test_main_window_jobs.moc"
