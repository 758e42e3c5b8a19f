// SPDX-License-Identifier: GPL-2.0-or-later
// The page "Diagnostics" on the real guard and the simulator: words, blocks,
// lines, loopback tests, the port choice and the factory check as the
// technician uses them.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "ConsolePage.h"
#include "DiagnosticsPage.h"
#include "GuiTestSupport.h"

using namespace quorix;

namespace {

// 2 * 1024 * 1024 = 2,097,152 bytes are written, so the read tests can look up any offset of the
// flash in this pattern.
constexpr int kFlashBytes = 2 * 1024 * 1024;  // the simulated DSX receiver's flash

// A flash image whose bytes all differ from their neighbours, so a swapped,
// shifted or short read shows.
QByteArray flashPattern() {
  QByteArray bytes(kFlashBytes, Qt::Uninitialized);
  // Byte i is (7i + 3) mod 256: offsets 0 to 3 give 03 0A 11 18 and offsets 4 to 7 give 1F 26 2D
  // 34. Because 7 is odd, each value occurs once in every 256 bytes and neighbours always differ
  // by 7.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return bytes;
}

// The page of a window on a simulator whose flash holds flashPattern().
struct PageUnderTest {
  // The file must exist before openWindow, whose simulator spec names it; only then is the page
  // fetched and shown.
  PageUnderTest() {
    t.writeFile(QStringLiteral("flash.bin"), flashPattern());
    t.openWindow("sim:flash={files}/flash.bin");
    page = t.window->form().diagnostics;
    t.window->form().pages->setCurrentIndex(MainWindow::DiagnosticsPageIndex);
  }

  template <typename T = QPushButton>
  T* child(const char* name) const {
    T* found = page->findChild<T*>(QString::fromLatin1(name));
    // A missing name aborts the whole run here, so callers never receive a null pointer.
    if (!found) qFatal("no control %s on the page", name);
    return found;
  }
  QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
  void click(const char* name) { QTest::mouseClick(child(name), Qt::LeftButton); }

  int consoleCount(const QString& text) const {
    int n = 0;
    // Each console line counts at most once, however often the text occurs in it, because the bool
    // adds 0 or 1.
    for (const QString& line : t.window->form().console->lines()) n += line.contains(text);
    return n;
  }
  // Waits until the guard has taken and finished everything posted so far.
  bool settle() {
    // Both conditions are needed: the first covers what is still queued and the second what the
    // guard has taken but not finished. The second wait runs only if the first succeeds.
    return t.waitUntilIdle() &&
           t.waitFor([this] { return t.window->session().guard().state() == GuardState::Idle; });
  }
  bool waitForField(QLineEdit* field, const QString& text) {
    return t.waitFor([&] { return field->text() == text; });
  }

  // t is built before page and with FolderOnly; the constructor opens the window itself once
  // flash.bin is written.
  WindowUnderTest t{WindowUnderTest::FolderOnly{}};
  DiagnosticsPage* page = nullptr;
};

// Reads the background the panel's palette asks for, not painted pixels; the loopback test checks
// a pixel separately.
QColor shadeOf(QLabel* panel) { return panel->palette().color(QPalette::Window); }

}  // namespace

class DiagnosticsPageTest : public QObject {
  Q_OBJECT
private slots:
  void startsWithTheLayoutsDefaults();
  void wordReadShowsTheFirstFlashWordAndSwapsOnlyWhenAsked();
  void writtenRamWordReadsBack();
  void badFieldsAreReportedOnceAndPostNothing();
  void blockReadChecksItsFieldsThenWritesTheFile();
  void repeatToggleReadsUntilReleased();
  void lineButtonsSetTheirLevelPanelsAndResetRestoresThem();
  void livePinsShowTheInputAndMarkAChangeGreen();
  void loopbackDataTestRunsWhenConfirmed();
  void loopbackTestRefusedRunsNothing();
  void portChoicePostsTheChosenBase();
  void factoryCheckReadsAndWritesAPortDirectly();
};

void DiagnosticsPageTest::startsWithTheLayoutsDefaults() {
  PageUnderTest p;
  QVERIFY(!p.page->blockMode());
  QVERIFY(!p.page->form().swapDataBytes->isChecked());
  QVERIFY(!p.page->form().internalLoopback->isChecked());
  QVERIFY(!p.page->factoryFieldsShown());
  QVERIFY(!p.page->repeating());
  QCOMPARE(p.edit("readAddress")->text(), QStringLiteral("80000000"));
  QCOMPARE(p.edit("writeData")->text(), QStringLiteral("12345678"));
  QCOMPARE(p.edit("readByte")->maxLength(), 2);
  QCOMPARE(p.child<QComboBox>("portChoice")->currentText(), QStringLiteral("Port 0378"));
  // The choice stands at its place; its caption is made to fit beside it.
  QCOMPARE(p.child<QComboBox>("portChoice")->geometry(), QRect(560, 48, 89, 22));
  QVERIFY(p.child<QLabel>("portCaption")->geometry().right() < 560);
  const struct {
    ResultControl panel;
    const char* level;
  } levels[] = {{ResultControl::ReadLevel, "0"},      {ResultControl::TxAckLevel, "0"},
                {ResultControl::WriteLevel, "0"},     {ResultControl::ResetLevel, "1"},
                {ResultControl::DataValidLevel, "0"}, {ResultControl::RxAckLevel, "0"}};
  // Each level panel starts with its text from the table: ResetLevel shows 1, every other panel 0.
  for (const auto& l : levels)
    QCOMPARE(p.page->form().levelPanel(l.panel)->text(), QString::fromLatin1(l.level));
  // The menu entry mirrors the check box.
  QAction* menuEntry = nullptr;
  // The action is found by its text; if several match, the last one found is kept.
  for (QAction* a : p.t.window->findChildren<QAction*>())
    if (a->text() == QStringLiteral("Loopback enabled")) menuEntry = a;
  QVERIFY(menuEntry);
  QVERIFY(!menuEntry->isChecked());
  // Triggering the entry must check the box and post the enable exactly once.
  menuEntry->trigger();
  QVERIFY(p.page->form().internalLoopback->isChecked());
  QVERIFY(p.t.waitFor([&] { return p.consoleCount(QStringLiteral("LOOPBACK ENABLED")) == 1; }));
  // The guard finishes the enable first, so the click below is a separate job that posts the
  // disable.
  QVERIFY(p.settle());
  QTest::mouseClick(p.page->form().internalLoopback, Qt::LeftButton);
  QVERIFY(!menuEntry->isChecked());
  QVERIFY(p.t.waitFor([&] { return p.consoleCount(QStringLiteral("LOOPBACK DISABLED")) == 1; }));
}

void DiagnosticsPageTest::wordReadShowsTheFirstFlashWordAndSwapsOnlyWhenAsked() {
  PageUnderTest p;
  QVERIFY(p.t.readSignature());  // the link init that makes the flash readable
  p.t.window->form().pages->setCurrentIndex(MainWindow::DiagnosticsPageIndex);
  QLineEdit* data = p.edit("readData");
  p.edit("readAddress")->setText(QStringLiteral("7FE00000"));
  p.click("readButton");
  // Bytes 03 0A 11 18 at the start of the flash, least significant first.
  QVERIFY(p.waitForField(data, QStringLiteral("18110A03")));
  QVERIFY(p.settle());
  QCOMPARE(p.t.message(), QStringLiteral("Operation completed"));
  QVERIFY(p.t.waitFor([&] {
    return p.consoleCount(QStringLiteral("OUT:   PID:  1   Adr=7FE00000   Dat=18110A03")) == 1;
  }));

  p.page->form().swapDataBytes->setChecked(true);
  p.click("readButton");
  // With the swap checked, the same four bytes show in flash order: 030A1118.
  QVERIFY(p.waitForField(data, QStringLiteral("030A1118")));
  QVERIFY(p.settle());
  // A byte is never swapped: the read byte field still gets two digits.
  p.click("readByteButton");
  QVERIFY(p.waitForField(p.edit("readByte"), QStringLiteral("00")));
  QVERIFY(p.settle());

  // A stale or foreign control id, or one of another kind, changes nothing.
  p.page->showValue(0xC0FFEE, 0x11111111, 8);
  p.page->showValue(idOf(ResultControl::ReadLevel), 0x11111111, 8);
  p.page->showLevel(idOf(ResultControl::ReadData), 1);
  // kResultControlCount is passed raw, not through idOf, as an id just past the known controls.
  p.page->showLevel(kResultControlCount, 1);
  QCOMPARE(data->text(), QStringLiteral("030A1118"));
  QCOMPARE(p.page->form().levelPanel(ResultControl::ReadLevel)->text(), QStringLiteral("0"));
}

void DiagnosticsPageTest::writtenRamWordReadsBack() {
  PageUnderTest p;
  QVERIFY(p.t.readSignature());
  p.t.window->form().pages->setCurrentIndex(MainWindow::DiagnosticsPageIndex);
  p.edit("writeAddress")->setText(QStringLiteral("80000010"));
  // Input in lower case; the read below shows the word in upper case.
  p.edit("writeData")->setText(QStringLiteral("cafef00d"));
  p.click("writeButton");
  QVERIFY(p.settle());
  p.edit("readAddress")->setText(QStringLiteral("80000010"));
  p.click("readButton");
  QVERIFY(p.waitForField(p.edit("readData"), QStringLiteral("CAFEF00D")));
  // The round trip must pass without any message box.
  QCOMPARE(p.t.prompts.shown.size(), size_t(0));
}

void DiagnosticsPageTest::badFieldsAreReportedOnceAndPostNothing() {
  PageUnderTest p;
  // Waiting for the guard first means the later no-post check isn't affected by start-up traffic.
  QVERIFY(p.t.waitFor([&] { return p.consoleCount(QStringLiteral("GUARD RUNNING")) == 1; }));
  p.edit("writeAddress")->setText(QStringLiteral("8000000G"));
  p.edit("writeData")->setText(QStringLiteral("XYZ"));
  p.click("writeButton");
  // Address and data are both wrong, yet only one box appears, the one for the DATA field.
  QCOMPARE(p.t.prompts.captions(),
           QStringList{QStringLiteral("Error: Wrong data entered for DATA field.")});
  p.edit("readAddress")->setText(QString());
  p.click("readButton");
  p.edit("writeByte")->setText(QStringLiteral("-1"));
  p.click("writeByteButton");
  // An empty address and a negative byte each add exactly one box, the empty address naming the
  // ADDRESS field.
  QCOMPARE(p.t.prompts.captions(),
           (QStringList{QStringLiteral("Error: Wrong data entered for DATA field."),
                        QStringLiteral("Error: Wrong data entered for ADDRESS field."),
                        QStringLiteral("Error: Wrong data entered for DATA field.")}));
  // After the queue has drained, no DIAG line may appear: none of the three bad clicks posted
  // anything.
  QVERIFY(p.t.drainedThroughVersion());
  QCOMPARE(p.consoleCount(QStringLiteral("DIAG")), 0);

  // The next button works as usual.
  p.click("writeAckButton");
  QVERIFY(p.t.waitFor([&] { return p.consoleCount(QStringLiteral("OUT:   PID:  5")) == 1; }));
}

void DiagnosticsPageTest::blockReadChecksItsFieldsThenWritesTheFile() {
  PageUnderTest p;
  QVERIFY(p.t.readSignature());
  p.t.window->form().pages->setCurrentIndex(MainWindow::DiagnosticsPageIndex);
  // BLOCKMODE toggles the page's block mode: sent here to switch it on and below to switch it off.
  p.t.window->sendCommand(QStringLiteral("BLOCKMODE"));
  QVERIFY(p.t.waitFor([&] { return p.page->blockMode(); }));
  QVERIFY(p.settle());

  struct Attempt {
    const char* address;
    const char* length;
    const char* message;
  };
  // In block mode the data field holds a byte count. A bad address is refused, and so is a count
  // not divisible by 4, such as 6.
  for (const Attempt& a : {Attempt{"7FE0000Q", "100", "Wrong data entered for ADDRESS field."},
                           Attempt{"7FE00000", "6",
                                   "Datablock must be divisible by 4 without "
                                   "remainder !"}}) {
    // Each attempt starts with no shown prompts, so captions() holds only its own box.
    p.t.prompts.shown.clear();
    p.edit("readAddress")->setText(QString::fromLatin1(a.address));
    p.edit("readData")->setText(QString::fromLatin1(a.length));
    p.click("readButton");
    QCOMPARE(p.t.prompts.captions(), QStringList{QStringLiteral("Error: ") + a.message});
  }
  QVERIFY(p.t.drainedThroughVersion());
  QCOMPARE(p.consoleCount(QStringLiteral("RBB")), 0);

  const QString out = p.t.file(QStringLiteral("block.bin"));
  p.t.prompts.shown.clear();
  // The queued file name answers the save dialog that the block read opens.
  p.t.prompts.files.push_back(out);
  p.edit("readAddress")->setText(QStringLiteral("7FE00000"));
  p.edit("readData")->setText(QStringLiteral("100"));
  p.click("readButton");
  // Right after the click the window shows the Flashroms page, so the Diagnostics page is selected
  // again before the block write.
  QCOMPARE(p.t.window->form().pages->currentIndex(), int(MainWindow::FlashromsPage));
  QVERIFY(p.t.waitFor([&] { return p.t.prompts.count("Information") == 1; }));
  QCOMPARE(p.t.prompts.last()->text, QStringLiteral("Reading binary block succeeded."));
  QCOMPARE(p.t.prompts.shown.front().kind, QStringLiteral("save"));
  QCOMPARE(p.t.prompts.shown.front().caption, QStringLiteral("Save as ..."));
  QFile file(out);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // The count 100 is taken as hex: the file holds the first 0x100 = 256 bytes of flashPattern.
  QCOMPARE(file.readAll(), flashPattern().left(0x100));
  file.close();
  QVERIFY(p.settle());

  // The block write takes its bytes from a file into the receiver's RAM;
  // out of block mode again, a word read finds them there.
  const QString in = p.t.file(QStringLiteral("words.bin"));
  QFile words(in);
  QVERIFY(words.open(QIODevice::WriteOnly));
  words.write(QByteArray::fromHex("0d f0 fe ca 78 56 34 12"));
  words.close();
  p.t.window->form().pages->setCurrentIndex(MainWindow::DiagnosticsPageIndex);
  p.t.prompts.shown.clear();
  p.t.prompts.files.push_back(in);
  p.edit("writeAddress")->setText(QStringLiteral("80000100"));
  // In block mode, a count of 8 bytes to write from the chosen file at 80000100.
  p.edit("writeData")->setText(QStringLiteral("8"));
  p.click("writeButton");
  QVERIFY(p.t.waitFor([&] { return p.t.prompts.count("Information") == 1; }));
  QCOMPARE(p.t.prompts.shown.front().kind, QStringLiteral("open"));
  QCOMPARE(p.t.prompts.shown.front().caption, QStringLiteral("Use file ..."));
  QCOMPARE(p.t.prompts.last()->text, QStringLiteral("Writing binary block succeeded."));
  QVERIFY(p.settle());
  p.t.window->sendCommand(QStringLiteral("BLOCKMODE"));
  QVERIFY(p.t.waitFor([&] { return !p.page->blockMode(); }));
  QVERIFY(p.settle());
  // Back in word mode, 80000104 is the word from bytes 4 to 7 of words.bin, stored least
  // significant byte first.
  p.edit("readAddress")->setText(QStringLiteral("80000104"));
  p.click("readButton");
  QVERIFY(p.waitForField(p.edit("readData"), QStringLiteral("12345678")));
}

void DiagnosticsPageTest::repeatToggleReadsUntilReleased() {
  PageUnderTest p;
  QVERIFY(p.t.readSignature());
  p.t.window->form().pages->setCurrentIndex(MainWindow::DiagnosticsPageIndex);
  p.edit("readAddress")->setText(QStringLiteral("7FE00004"));
  auto* toggle = p.child<QToolButton>("repeatButton");
  QVERIFY(toggle->isCheckable());
  // Matches every repeated read of 7FE00004, whatever data it echoes.
  const QString reads = QStringLiteral("OUT:   PID:  1   Adr=7FE00004");
  QTest::mouseClick(toggle, Qt::LeftButton);
  QVERIFY(p.page->repeating());
  QVERIFY(p.t.waitFor([&] { return p.consoleCount(reads) >= 3; }));
  // Offsets 4 to 7 of flashPattern hold 1F 26 2D 34, read as 342D261F.
  QCOMPARE(p.edit("readData")->text(), QStringLiteral("342D261F"));
  QTest::mouseClick(toggle, Qt::LeftButton);
  QVERIFY(!p.page->repeating());
  QVERIFY(p.settle());
  // Once the toggle is released and the guard idle, the count of finished commands must stay put
  // over 800 ms: no read is posted any more.
  const uint64_t done = p.t.window->session().guard().commandsDone();
  QTest::qWait(800);
  QCOMPARE(p.t.window->session().guard().commandsDone(), done);

  // A wrong address is reported once, and the toggle lets go instead of
  // showing the box again every 250 ms.
  p.edit("readAddress")->setText(QStringLiteral("nope"));
  QTest::mouseClick(toggle, Qt::LeftButton);
  QVERIFY(p.t.waitFor([&] { return !toggle->isChecked(); }));
  // 600 ms covers more than two repeat periods of 250 ms, so a repeating box would have shown
  // again.
  QTest::qWait(600);
  QCOMPARE(p.t.prompts.count("Error"), 1);
  QVERIFY(!p.page->repeating());
}

void DiagnosticsPageTest::lineButtonsSetTheirLevelPanelsAndResetRestoresThem() {
  PageUnderTest p;
  QVERIFY(p.t.readSignature());
  p.t.window->form().pages->setCurrentIndex(MainWindow::DiagnosticsPageIndex);
  // Each entry gives a button, the panel it drives, the level that panel must then show and the
  // PID its command echoes.
  const struct {
    const char* button;
    ResultControl panel;
    const char* level;
    const char* echo;
  } presses[] = {
      {"readLine1", ResultControl::ReadLevel, "1", "PID:  9"},
      {"txAck1", ResultControl::TxAckLevel, "1", "PID: 11"},
      {"writeLine1", ResultControl::WriteLevel, "1", "PID: 13"},
      {"reset0", ResultControl::ResetLevel, "0", "PID: 16"},
      {"rxAckRead", ResultControl::RxAckLevel, "0", "PID: 18"},
  };
  for (const auto& press : presses) {
    p.click(press.button);
    // The echo is awaited before settling, so the panel is checked only after the command has run.
    QVERIFY2(
        p.t.waitFor([&] { return p.consoleCount(QStringLiteral("OUT:   ") + press.echo) == 1; }),
        press.button);
    QVERIFY(p.settle());
    QCOMPARE(p.page->form().levelPanel(press.panel)->text(), QString::fromLatin1(press.level));
  }
  // The first four panels return to their starting levels right after the click, with no wait; the
  // RST line may come later.
  p.click("resetInterfaceButton");
  QCOMPARE(p.page->form().levelPanel(ResultControl::ReadLevel)->text(), QStringLiteral("0"));
  QCOMPARE(p.page->form().levelPanel(ResultControl::TxAckLevel)->text(), QStringLiteral("0"));
  QCOMPARE(p.page->form().levelPanel(ResultControl::WriteLevel)->text(), QStringLiteral("0"));
  QCOMPARE(p.page->form().levelPanel(ResultControl::ResetLevel)->text(), QStringLiteral("1"));
  QVERIFY(p.t.waitFor([&] { return p.consoleCount(QStringLiteral("RST")) >= 1; }));
}

// The simulated box in loopback echoes every byte it is sent with DataValid:
// the page's own buttons drive the input line up and down again.
void DiagnosticsPageTest::livePinsShowTheInputAndMarkAChangeGreen() {
  PageUnderTest p;
  QVERIFY(p.t.readSignature());
  p.t.window->form().pages->setCurrentIndex(MainWindow::DiagnosticsPageIndex);
  QLabel* dataValid = p.page->form().levelPanel(ResultControl::DataValidLevel);
  // Waiting for the grey shade ensures the live pins are watched before the test begins.
  QVERIFY(p.t.waitFor([&] { return shadeOf(dataValid) == colourOf(ColourWord::LightGrey); }));
  QCOMPARE(dataValid->text(), QStringLiteral("0"));

  QTest::mouseClick(p.page->form().internalLoopback, Qt::LeftButton);
  QVERIFY(p.t.waitFor([&] { return p.consoleCount(QStringLiteral("LOOPBACK ENABLED")) == 1; }));
  QVERIFY(p.settle());
  p.edit("writeByte")->setText(QStringLiteral("5A"));
  p.click("writeByteButton");
  // The byte 5A echoes back and raises DataValid; the panel must then show 1, light green both in
  // its palette and on screen.
  QVERIFY(p.t.waitFor([&] { return dataValid->text() == QStringLiteral("1"); }));
  QCOMPARE(shadeOf(dataValid), colourOf(ColourWord::LightGreen));
  QCOMPARE(pixelOf(dataValid, 4, 4), colourOf(ColourWord::LightGreen));
  QVERIFY(p.settle());

  // Taking the byte lowers the line again. (How long the mark stays is the
  // live pins' own rule, tested without the window.)
  p.click("readByteButton");
  QVERIFY(p.waitForField(p.edit("readByte"), QStringLiteral("5A")));
  QVERIFY(p.t.waitFor([&] { return dataValid->text() == QStringLiteral("0"); }));

  // Off the page nothing is watched.
  p.t.window->form().pages->setCurrentIndex(MainWindow::FlashromsPage);
  // With the Flashroms page shown, loopback stays on and the byte is sent, yet the panel must stay
  // at 0 for 400 ms.
  p.click("writeByteButton");
  QVERIFY(p.settle());
  QTest::qWait(400);
  QCOMPARE(dataValid->text(), QStringLiteral("0"));
}

void DiagnosticsPageTest::loopbackDataTestRunsWhenConfirmed() {
  PageUnderTest p;
  QVERIFY(p.t.readSignature());
  p.t.window->form().pages->setCurrentIndex(MainWindow::DiagnosticsPageIndex);
  QTest::mouseClick(p.page->form().internalLoopback, Qt::LeftButton);
  QVERIFY(p.settle());

  int highest = 0;
  bool switchDisabledWhileRunning = false;
  // Records the highest gauge value and whether the loopback box was disabled while the gauge was
  // above 0.
  QObject::connect(p.page->form().gauge, &QProgressBar::valueChanged, [&](int value) {
    highest = std::max(highest, value);
    if (value > 0 && !p.page->form().internalLoopback->isEnabled())
      switchDisabledWhileRunning = true;
  });
  // The queued true answers the confirmation question yes.
  p.t.prompts.answers.push_back(true);
  p.click("dataTestButton");
  // The longer limit kEventWaitLimitMs leaves the long test time to finish.
  QVERIFY(p.t.waitFor([&] { return p.t.prompts.count("Information") == 1; }, kEventWaitLimitMs));
  QCOMPARE(p.t.prompts.shown.front().kind, QStringLiteral("question"));
  QVERIFY(p.t.prompts.shown.front().text.startsWith("DIAGNOSTIC LOOPBACK TEST"));
  QCOMPARE(p.t.prompts.last()->text, QStringLiteral("Loopback DATA-test succeeded."));
  // The gauge reached 100, then drops to 0 and re-enables the loopback box once the guard is idle.
  QCOMPARE(highest, 100);
  QVERIFY(switchDisabledWhileRunning);
  QVERIFY(p.settle());
  QCOMPARE(p.page->form().gauge->value(), 0);
  QVERIFY(p.page->form().internalLoopback->isEnabled());
  // The button runs the long test.
  QVERIFY(p.t.waitFor([&] {
    return p.consoleCount(QStringLiteral("IN:    PID: 22   Adr=00000001   Dat=00000001")) == 1;
  }));
}

void DiagnosticsPageTest::loopbackTestRefusedRunsNothing() {
  PageUnderTest p;
  QVERIFY(p.t.readSignature());
  p.t.window->form().pages->setCurrentIndex(MainWindow::DiagnosticsPageIndex);
  int highest = 0;
  QObject::connect(p.page->form().gauge, &QProgressBar::valueChanged,
                   [&](int value) { highest = std::max(highest, value); });
  // The queued false answers the confirmation no: the console shows the abort, and the gauge and
  // loopback box are never touched.
  p.t.prompts.answers.push_back(false);
  p.click("dataTestButton");
  QVERIFY(p.t.waitFor([&] { return p.consoleCount(QStringLiteral("Operation aborted.")) == 1; }));
  QVERIFY(p.settle());
  QCOMPARE(p.t.prompts.count("Confirm"), 1);
  QCOMPARE(p.consoleCount(QStringLiteral("Loopback DATA-test")), 0);
  QCOMPARE(highest, 0);
  QVERIFY(p.page->form().internalLoopback->isEnabled());
}

void DiagnosticsPageTest::portChoicePostsTheChosenBase() {
  PageUnderTest p;
  auto* choice = p.child<QComboBox>("portChoice");
  choice->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which only a user's choice does, so the signal is
  // emitted by hand for index 2; 000003BC must be echoed.
  emit choice->activated(2);
  QVERIFY(p.t.waitFor(
      [&] { return p.consoleCount(QStringLiteral("IN:    PID:  6   Adr=000003BC")) == 1; }));
  QVERIFY(p.settle());
  choice->lineEdit()->setText(QStringLiteral("my LPT"));
  // The unrecognised text, finished with Return, posts the base 00000378.
  QTest::keyClick(choice->lineEdit(), Qt::Key_Return);
  QVERIFY(p.t.waitFor(
      [&] { return p.consoleCount(QStringLiteral("IN:    PID:  6   Adr=00000378")) == 1; }));
  QVERIFY(p.settle());
  // The focus leaving the field finishes the same text again: nothing more
  // is posted (a second post kept the guard busy and refused the next job).
  emit choice->lineEdit()->editingFinished();
  QVERIFY(p.t.drainedThroughVersion());
  QCOMPARE(p.consoleCount(QStringLiteral("IN:    PID:  6   Adr=00000378")), 1);
  // Back on the box's own port, words get through again.
  QVERIFY(p.t.readSignature());
  QCOMPARE(p.t.window->statusState().deviceState(), iconIndex(Icon::GreyChip));
}

void DiagnosticsPageTest::factoryCheckReadsAndWritesAPortDirectly() {
  PageUnderTest p;
  QLineEdit* port = p.edit("factoryPort");
  QLineEdit* value = p.edit("factoryValue");
  // The factory fields are hidden until the label is clicked; a second click hides them again.
  QVERIFY(!port->isVisible());
  QTest::mouseClick(p.child<QLabel>("factoryLabel"), Qt::LeftButton);
  QVERIFY(p.page->factoryFieldsShown());
  QVERIFY(port->isVisible() && value->isVisible());
  // The watchdog figures: link depth and countdown.
  QVERIFY(p.t.waitFor(
      [&] { return p.t.window->windowTitle().startsWith(QStringLiteral("0 - 30 - Simulator")); }));

  // At power-up the PC drives the data lines: what it writes reads back.
  port->setText(QStringLiteral("378"));
  value->setText(QStringLiteral("c3"));
  // Written c3 is read back as C3 after the field is cleared to 00, with no box shown.
  p.click("factoryWriteButton");
  value->setText(QStringLiteral("00"));
  p.click("factoryReadButton");
  QCOMPARE(value->text(), QStringLiteral("C3"));
  QCOMPARE(p.t.prompts.shown.size(), size_t(0));

  port->setText(QStringLiteral("37X"));
  // An unparseable port reports one error and leaves the value field unchanged.
  p.click("factoryReadButton");
  QCOMPARE(p.t.prompts.captions(),
           QStringList{QStringLiteral("Error: '37X' is not a valid integer value")});
  QCOMPARE(value->text(), QStringLiteral("C3"));

  QTest::mouseClick(p.child<QLabel>("factoryLabel"), Qt::LeftButton);
  QVERIFY(!port->isVisible());
  // With the fields hidden, the title goes back to the connected caption instead of the watchdog
  // figures.
  QVERIFY(p.t.waitFor([&] { return p.t.window->windowTitle() == p.t.window->connectedCaption(); }));
}

QTEST_MAIN(DiagnosticsPageTest)
#include "test_diagnostics_page.moc"
