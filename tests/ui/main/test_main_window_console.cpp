// SPDX-License-Identifier: GPL-2.0-or-later
// The page "Quorix Guard": command field, Send, STOP, EXIT, Restart, logbook.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "ConsolePage.h"
#include "GuiTestSupport.h"

using namespace quorix;

namespace {
// Joins the console's lines with '\n' so one contains() can search everything shown so far.
QString consoleText(MainWindow& w) { return w.form().console->lines().join('\n'); }
}  // namespace

// Each slot builds its own WindowUnderTest locally, so no window, console or prompt record carries
// over from one test to the next.
class MainWindowConsoleTest : public QObject {
  Q_OBJECT
private slots:
  void typedCommandsAreUpperCaseAndEnterSends();
  void stopBreaksTheJobAndNeverReachesTheGuard();
  void sendWhileAJobRunsShowsTheBusyReplyAndTheBox();
  void exitStopsTheGuardAndRestartBringsItBack();
  void labelClickAppendsToTheLogbookAndEmptiesTheConsole();
  void unwritableLogbookShowsTheErrorAndKeepsTheConsole();
};

// Typing lower-case "version" must show as "VERSION" in the field. Return must send it and clear
// the field, and the echoed line must reach the console with a successful outcome.
void MainWindowConsoleTest::typedCommandsAreUpperCaseAndEnterSends() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QLineEdit* field = w.form().console->commandField();
  field->clear();
  QTest::keyClicks(field, "version");
  QCOMPARE(field->text(), QStringLiteral("VERSION"));
  QTest::keyClick(field, Qt::Key_Return);
  QCOMPARE(field->text(), QString());
  // The echo is polled for, not checked at once, because the console is filled after the key press
  // has returned.
  QVERIFY(t.waitFor([&] { return consoleText(w).contains(" - VERSION"); }));
  QVERIFY(t.waitUntilIdle());
  QCOMPARE(w.session().lastOutcome(), JobOutcome::Succeeded);
  // Every line carries the console's time stamp.
  const QRegularExpression stamped(QStringLiteral(R"(^\d\d-\d\d-\d{4} @ \d\d:\d\d:\d\d - )"));
  // Each line must begin with two digits, a dash, two digits, a dash, four digits, " @ ", hh:mm:ss
  // and " - ". QVERIFY2 prints the first line that breaks the pattern.
  for (const QString& line : w.form().console->lines())
    QVERIFY2(stamped.match(line).hasMatch(), qPrintable(line));
}

// STOP sent during a slow firmware read must end the job as Aborted without STOP ever being echoed
// on the console.
void MainWindowConsoleTest::stopBreaksTheJobAndNeverReachesTheGuard() {
  WindowUnderTest t("sim:late-acks=40");
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  t.startFirmwareRead(t.file("firmware.bin"));
  // Waiting for row 0 to finish makes sure the read is under way, so the STOP lands in the middle
  // of the job.
  QVERIFY(t.waitFor([&] { return t.rowText(0).endsWith("- OK"); }));
  QLineEdit* field = w.form().console->commandField();
  field->clear();
  QTest::keyClicks(field, "stop");
  QTest::mouseClick(w.form().console->sendButton(), Qt::LeftButton);
  // "Ready" in the message panel marks the window idle again, so the outcome can be read.
  QVERIFY(t.waitFor([&] { return t.message() == QStringLiteral("Ready"); }));
  QCOMPARE(w.session().lastOutcome(), JobOutcome::Aborted);
  QVERIFY(!consoleText(w).contains(" - STOP"));
  QCOMPARE(t.prompts.count("Information"), 1);  // the job's own report, no "not responding"
}

// A command sent while a job runs is refused on the spot with the "not responding" box, and the
// guard's rejection is also shown.
void MainWindowConsoleTest::sendWhileAJobRunsShowsTheBusyReplyAndTheBox() {
  WindowUnderTest t("sim:late-acks=40");
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  t.startFirmwareRead(t.file("firmware.bin"));
  QVERIFY(t.waitFor([&] { return t.rowText(0).endsWith("- OK"); }));
  w.sendCommand(QStringLiteral("VERSION"));
  // This is checked right after sendCommand with no wait, so the box must already have been raised
  // by then.
  QCOMPARE(t.prompts.last()->caption, QStringLiteral("Information"));
  QCOMPARE(t.prompts.last()->text, QStringLiteral("Quorix Interface Guard not responding !"));
  // The guard's rejection is on the console and, with its icon, in the message panel.
  QCOMPARE(w.statusState().messageIcon(), iconIndex(Icon::RunningFigure));
  QVERIFY(!t.message().isEmpty());
  QVERIFY(consoleText(w).contains(t.message()));
  // The slow read is broken so that the test leaves the window idle.
  w.requestBreak();
  QVERIFY(t.waitFor([&] { return t.message() == QStringLiteral("Ready"); }));
}

// EXIT must stop the guard, disable Break and enable Restart. Commands then get "not responding",
// and Restart must swap the two buttons back at once.
void MainWindowConsoleTest::exitStopsTheGuardAndRestartBringsItBack() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  // The spy is attached before the click, so a guardStopped signal emitted during the click is
  // still counted.
  QSignalSpy stopped(&w, &MainWindow::guardStopped);
  w.form().console->commandField()->setText(QStringLiteral("EXIT"));
  QTest::mouseClick(w.form().console->sendButton(), Qt::LeftButton);
  QVERIFY(stopped.wait(10000));
  QVERIFY(consoleText(w).contains("Quorix Guard is stopped."));
  QCOMPARE(
      t.prompts.last()->text,
      QStringLiteral("Quorix Guard is stopped !\rRestart the guard on tabsheet \"Quorix Guard\""));
  QVERIFY(!w.form().toolButton(Command::Break)->isEnabled());
  QVERIFY(w.form().console->restartButton()->isEnabled());

  w.sendCommand(QStringLiteral("VERSION"));
  QCOMPARE(t.prompts.last()->text, QStringLiteral("Quorix Interface Guard not responding !"));

  // The button states are checked right after the click with no wait, so the swap must happen
  // during the click itself.
  QTest::mouseClick(w.form().console->restartButton(), Qt::LeftButton);
  QVERIFY(!w.form().console->restartButton()->isEnabled());
  QVERIFY(w.form().toolButton(Command::Break)->isEnabled());
  // The device selection goes to the new guard again once RESTART has ended.
  QVERIFY(t.waitFor([&] { return consoleText(w).contains(" - SETHARDWARE") && !w.jobRunning(); }));
  // The box count is taken after the restart has settled. The comparison below then proves that
  // VERSION raised no new box.
  const int boxes = int(t.prompts.shown.size());
  w.sendCommand(QStringLiteral("VERSION"));
  QVERIFY(t.waitUntilIdle());
  QCOMPARE(int(t.prompts.shown.size()), boxes);
  QCOMPARE(w.session().lastOutcome(), JobOutcome::Succeeded);
}

// Clicking the logbook label must append the console's lines to the existing quorix.LOG, each
// ending "\r\n", and then empty the console.
void MainWindowConsoleTest::labelClickAppendsToTheLogbookAndEmptiesTheConsole() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  // At least one console line is awaited, so the appended text cannot be empty.
  QVERIFY(t.waitFor([&] { return !w.form().console->lines().isEmpty(); }));
  QFile logbook(t.file("quorix.LOG"));
  // The file gets an older line first, so the comparison shows that the click appends rather than
  // overwrites.
  QVERIFY(logbook.open(QIODevice::WriteOnly));
  logbook.write("an older line\r\n");
  logbook.close();
  // The lines are copied before the click, since the click empties the console.
  const QStringList lines = w.form().console->lines();
  QTest::mouseClick(w.form().console->logbookLabel(), Qt::LeftButton);
  QVERIFY(w.form().console->lines().isEmpty());
  QVERIFY(logbook.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(logbook.readAll()),
           QStringLiteral("an older line\r\n") + lines.join("\r\n") + "\r\n");
  QVERIFY(t.prompts.shown.empty());
}

// A folder named quorix.LOG cannot be opened as a file, so writing the logbook fails. The test
// expects an Error box and a console that keeps its lines.
void MainWindowConsoleTest::unwritableLogbookShowsTheErrorAndKeepsTheConsole() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QVERIFY(QDir().mkpath(t.file("quorix.LOG")));  // a folder where the file should be
  QVERIFY(t.waitFor([&] { return !w.form().console->lines().isEmpty(); }));
  const QStringList lines = w.form().console->lines();
  QTest::mouseClick(w.form().console->logbookLabel(), Qt::LeftButton);
  QCOMPARE(t.prompts.last()->caption, QStringLiteral("Error"));
  QCOMPARE(t.prompts.last()->text,
           QStringLiteral("Error writing Quorix Guard logbook. (%1) !").arg(t.file("quorix.")));
  // Only the first lines.size() lines are compared, because newer lines may have arrived after the
  // copy. The earlier ones must stay in place, in order.
  QCOMPARE(w.form().console->lines().mid(0, lines.size()), lines);
}

// QTEST_MAIN creates the application object and runs the private slots in the order they are
// declared.
QTEST_MAIN(MainWindowConsoleTest)
#include "test_main_window_console.moc"
