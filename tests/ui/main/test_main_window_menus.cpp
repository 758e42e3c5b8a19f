// SPDX-License-Identifier: GPL-2.0-or-later
// The menus and the tool bar: every entry where the user expects it, with
// its state and hint, and the switches that are not jobs of their own.
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QtTest>

#include "ChannelListEditor.h"
#include "ConsolePage.h"
#include "DemoImage.h"
#include "DiagnosticsPage.h"
#include "EditorListView.h"
#include "FileEditorWindow.h"
#include "GuiTestSupport.h"
#include "StatusBarPanels.h"

using namespace quorix;

namespace {

// One line of a menu as the user sees it: "-" is a separator; a trailing
// ">" marks a submenu. Flags: d disabled, c checkable, x checked.
struct Entry {
  // Menu caption exactly as the action holds it, with any & mnemonic; a submenu's caption carries
  // the trailing > that describe appends, so the expected text must include it too.
  const char* text;
  // Flag letters in the fixed order d, c, x that describe writes them, so a disabled checkable
  // entry is "dc" and never "cd"; empty for a plain enabled entry.
  const char* flags;
  // Status tip, empty where the action has none.
  const char* hint;
};

// Renders one action as text|flags|tip, or as a bare "-" for a separator, so whole menus compare
// as string lists and a failing QCOMPARE shows the differing line. For example, a disabled submenu
// titled &Eeprom with a status tip becomes "&Eeprom>|d|Configuration eeprom related functions
// ...".
QString describe(QAction* action) {
  if (action->isSeparator()) return QStringLiteral("-");
  QString flags;
  if (!action->isEnabled()) flags += 'd';
  if (action->isCheckable()) flags += 'c';
  if (action->isChecked()) flags += 'x';
  // The > is added only when the action owns a submenu.
  return action->text() + (action->menu() ? QStringLiteral(">") : QString()) + '|' + flags + '|' +
         action->statusTip();
}

// Builds lines in the same format as describe. An entry whose text is "-" becomes a bare "-"
// whatever its flags and hint, which matches how describe treats separators.
QStringList expected(std::initializer_list<Entry> entries) {
  QStringList lines;
  for (const Entry& e : entries)
    lines << (QString::fromUtf8(e.text) == QStringLiteral("-")
                  ? QStringLiteral("-")
                  : QString::fromUtf8(e.text) + '|' + e.flags + '|' + QString::fromUtf8(e.hint));
  return lines;
}

// Lists the entries of the submenu owned by the given action, in menu order and with separators.
// The action must have a submenu, since menu() is used without a check.
QStringList shown(QAction* menu) {
  QStringList lines;
  for (QAction* action : menu->menu()->actions()) lines << describe(action);
  return lines;
}

}  // namespace

class MainWindowMenusTest : public QObject {
  Q_OBJECT
private slots:
  void menusListEveryEntryWithItsStateAndHint();
  void toolButtonsSitAtTheirPlacesWithHintsAlsoAsToolTips();
  void aToolButtonTriggersItsMenuEntrysAction();
  void hintsReachTheMessagePanelOnlyWhileTheHintDisplayIsOn();
  void anUnusablePortIsToldWhole();
  void aSignatureEnablesTheProgrammingControls();
  void radioGroupsKeepOneMark();
  void rejectedDeviceSelectionKeepsTheOldMarkAndRows();
  void laptopDriverMarkFollowsTheGuard();
  void channelListEditorEntriesDisableEachOther_data();
  void channelListEditorEntriesDisableEachOther();
  void hexEditorOpensTheFirstArgumentInANewWindow();
  void loopbackEntryMirrorsThePagesCheckBox();
};

// Fixes the whole menu tree of a freshly opened window: order, separators, captions, enabled and
// checked state, and status tips. Before any signature read, the Eeprom menu and the three
// firmware entries are disabled; aSignatureEnablesTheProgrammingControls checks that they come on
// after one.
void MainWindowMenusTest::menusListEveryEntryWithItsStateAndHint() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QStringList top;
  // The menu bar's actions are the top-level menus themselves, so describe marks each of them with
  // >.
  for (QAction* menu : w.menuBar()->actions()) top << describe(menu);
  QCOMPARE(top, expected({{"&Flash>", "", "Flashrom related functions ..."},
                          {"&Eeprom>", "d", "Configuration eeprom related functions ..."},
                          {"&Quorix>", "", "Quorix interface related functions ..."},
                          {"&Tools>", "", "Tools you can use with this Quorix software ..."},
                          {"&Config>", "", "Configure program settings ..."},
                          {"&Help>", "", "Help related functions ..."}}));
  QCOMPARE(
      shown(menuEntry(w, {"Flash"})),
      expected(
          {{"Read Signature", "", "Read chip signature. Also use to check your Quorix interface."},
           {"-", "", ""},
           {"Read Firmware", "d", "Read user selected firmware areas."},
           {"Preview Write Firmware", "d", "Preview \"Write Firmware\" without actual writing."},
           {"Write Firmware", "d", "Write user selected firmware areas."},
           {"-", "", ""},
           {"Restore backup ...", "", "Write a backup back onto the receiver it was taken from."},
           {"Backups ...", "", "List the backups and open their folder."},
           {"-", "", ""},
           {"Select data areas", "", ""},
           {"Select channellist areas", "", ""},
           {"Select firmware areas", "", ""},
           {"Set all areas to &PGM", "", "Set all areas to program mode."},
           {"Set all areas to &CLR", "", "Set all areas to erase/clear mode."},
           {"Set all areas to &SKIP", "", "Set all areas to skip erasing or programming."},
           {"-", "", ""},
           {"Exit", "", "Exit Quorix interface software."}}));
  QCOMPARE(shown(menuEntry(w, {"Eeprom"})),
           expected({{"Read Configuration", "", "Read the configuration Eeprom."},
                     {"View Configuration", "", "Read and view configuration Eeprom in hexeditor."},
                     {"-", "", ""},
                     {"Write Configuration", "", "Write configuration Eeprom."},
                     {"Erase Configuration", "", "Erase configuration Eeprom."}}));
  // Of the three receiver entries only the DSX one starts checked, and the laptop driver entry
  // starts disabled and unchecked.
  QCOMPARE(
      shown(menuEntry(w, {"Quorix"})),
      expected({{"On DSX6071/6072", "cx", "Select Quorix connected to DSX devices."},
                {"On DSI185D (Firmware)", "c", "Select Quorix connected to DSI devices."},
                {"On DSI185D (Channellist)", "c", ""},
                {"-", "", ""},
                {"Use laptop driver", "dc", ""},
                {"Fast programming", "c",
                 "Program the flash through the chips' unlock bypass where they have it."},
                {"-", "", ""},
                {"Reset Interface", "", "Reset Quorix Interface and device (when RESET connected)"},
                {"-", "", ""},
                {"Quorix Guard>", "", "Set Quorix Guard operation priority ..."},
                {"-", "", ""},
                {"Diagnostics ...", "", "Supplies some tests to check your hardware."},
                {"Loopback enabled", "c", "Test hardware through external loopback."},
                {"Loopback test>", "", "Test hardware through internal loopback."},
                {"-", "", ""},
                {"Verify reads", "c",
                 "Read every flash word and Eeprom byte twice: slower, but a backup you will "
                 "flash back is exact."},
                {"-", "", ""},
                {"Upload Microcode", "", "Download debugging microcode to device."}}));
  QCOMPARE(shown(menuEntry(w, {"Quorix", "Quorix Guard"})),
           expected({{"Idle priority", "cx", "Only use Idle CPU time to operate."},
                     {"High priority", "c", "Use more CPU time to operate."}}));
  QCOMPARE(shown(menuEntry(w, {"Quorix", "Loopback test"})),
           expected({{"Write ACK, Wait for ACK test", "", ""},
                     {"DATA FLOW test, DATA checked", "", ""},
                     {"DATA FLOW test, DATA not checked", "", ""}}));
  QCOMPARE(shown(menuEntry(w, {"Tools"})),
           expected({{"Channel List Editor (Dec)", "", "Make your own channel list ..."},
                     {"Channel List Editor (Hex)", "", "Make your own channel list ..."},
                     {"-", "", ""},
                     {"Hex Editor", "", "Easy and quickly view and edit files ..."}}));
  QCOMPARE(
      shown(menuEntry(w, {"Config"})),
      expected({{"Timeout control", "cx", "When checked operations have limited time to succeed."},
                {"-", "", ""},
                {"Stop on error", "cx",
                 "Stop when an error occured while reading, erasing or programming."},
                {"Keep backups", "cx",
                 "Save what a write will overwrite in the folder backups before writing."},
                {"-", "", ""},
                {"Default files ...>", "",
                 "Select you favorite workfiles for automatic operations ..."}}));
  QCOMPARE(
      shown(menuEntry(w, {"Config", "Default files ..."})),
      expected({{"Read Firmware File>", "", "Prepair automatic \"Save as ...\" file ..."},
                {"Write Firmware File>", "", "Prepair automatic \"Use file ...\" file ..."},
                {"Read Configuration File>", "", "Prepair automatic \"Save as ...\" file ..."},
                {"Write Configuration File>", "", "Prepair automatic \"Use file ...\" file ..."},
                {"Upload MicroCode File>", "", ""}}));
  // Each default-file submenu lists its chosen file; with none chosen it holds a single
  // placeholder entry.
  QCOMPARE(shown(menuEntry(w, {"Config", "Default files ...", "Read Firmware File"})),
           expected({{"No file specified", "", ""}}));
  QCOMPARE(shown(menuEntry(w, {"Config", "Default files ...", "Upload MicroCode File"})),
           expected({{"No File Specified", "", ""}}));
  QCOMPARE(shown(menuEntry(w, {"Help"})),
           expected({{"Quorix Help", "", ""},
                     {"-", "", ""},
                     {"Web update ...", "", "Check for a new update on the World Wide Web."},
                     {"-", "", ""},
                     {"About ...", "", ""}}));
}

// Locks the tool bar layout: each button's exact x, its width, its enabled state at start, and the
// hint that must serve as both status tip and tool tip. Within a group a button starts one pixel
// after the previous one ends, e.g. 8 + 39 = 47 and the next at 48, or 48 + 23 = 71 and the next
// at 72; wider gaps separate the groups.
void MainWindowMenusTest::toolButtonsSitAtTheirPlacesWithHintsAlsoAsToolTips() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  const struct {
    int x, width;
    bool enabled;
    const char* hint;
  } buttons[] = {
      {8, 39, false, "Read chip signature. Also use to check your Quorix interface."},
      {48, 23, false, "Select file and start programming."},
      {72, 23, false, "Select file to program without start programming."},
      {96, 23, false, "Read firmware and write to file."},
      {136, 23, true, "Set all areas to program mode."},
      {160, 23, true, "Set all areas to erase/clear mode."},
      {184, 23, true, "Set all areas to skip erasing or programming."},
      {224, 23, false, "Read and view configuration Eeprom in hexeditor."},
      {248, 23, false, "Select file and start programming configuration Eeprom."},
      {272, 23, false, "Erase configuration Eeprom."},
      {296, 23, false, "Read configuration Eeprom and write to file."},
      {584, 23, true, "Reset Quorix Interface and device (when RESET connected)"},
      {608, 23, true, "Supplies some tests to check your hardware."},
      {680, 39, true, "Send break to abort the current running job."},
  };
  // Equal counts plus one hit per listed x mean there is no button besides these 14.
  QCOMPARE(toolButtons(w).size(), int(std::size(buttons)));
  for (const auto& b : buttons) {
    QToolButton* button = toolButtonAt(w, b.x);
    // A missing button fails with the x it was looked for at as the message.
    QVERIFY2(button, qPrintable(QString::number(b.x)));
    // The strip sits under a 1-px line.
    QCOMPARE(button->geometry(), QRect(b.x, 8, b.width, 22));
    QCOMPARE(button->isEnabled(), b.enabled);
    QCOMPARE(button->statusTip(), QString::fromUtf8(b.hint));
    QCOMPARE(button->toolTip(), QString::fromUtf8(b.hint));
    // Only the two 39-pixel buttons may go without an icon; every 23-pixel one must show a glyph.
    QVERIFY(b.width == 39 || !button->icon().isNull());  // a glyph, no caption
  }
}

// A tool button is its command's menu entry on the tool bar: a click
// triggers the very action the menu holds.
void MainWindowMenusTest::aToolButtonTriggersItsMenuEntrysAction() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  const struct {
    int x;
    QStringList entry;
  } buttons[] = {{136, {"Flash", "Set all areas to &PGM"}}, {608, {"Quorix", "Diagnostics ..."}}};
  // A fresh spy is made per button before its click, so a count of 1 proves that this click fired
  // this menu action exactly once.
  for (const auto& button : buttons) {
    QSignalSpy triggered(menuEntry(w, button.entry), &QAction::triggered);
    QTest::mouseClick(toolButtonAt(w, button.x), Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
  }
  // The actions' effects follow: PGM puts area 0 into program mode, and Diagnostics switches the
  // pages to the diagnostics page.
  QCOMPARE(areaMode(w.areaDisplay().shownMode(0)), AreaBits::Pgm);
  QCOMPARE(w.form().pages->currentIndex(), int(MainWindow::DiagnosticsPageIndex));
}

// The hint display installs itself only some time after startup. Before that a status tip does not
// reach the message panel; afterwards it does, with the blue question icon, until an empty tip or
// a job's sentence replaces it.
void MainWindowMenusTest::hintsReachTheMessagePanelOnlyWhileTheHintDisplayIsOn() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QAction* reset = menuEntry(w, {"Quorix", "Reset Interface"});
  QVERIFY(!w.statusState().hintInstalled());
  reset->showStatusText(&w);
  // Only checks that the tip has not reached the panel yet, not what the panel shows instead.
  QVERIFY(t.message() != reset->statusTip());
  QVERIFY(t.waitFor([&] { return w.statusState().hintInstalled(); }, 3000));  // 1 s after start
  reset->showStatusText(&w);
  QCOMPARE(t.message(), reset->statusTip());
  QCOMPARE(w.statusState().messageIcon(), iconIndex(Icon::BlueQuestion));
  // The pointer leaves the entry: its empty hint blanks the panel.
  QStatusTipEvent left{QString()};
  QApplication::sendEvent(&w, &left);
  QCOMPARE(t.message(), QString());
  // A job command takes the hint display away while its sentence shows.
  reset->trigger();
  QCOMPARE(t.message(), QStringLiteral("Reset Quorix Interface."));
  // Another entry's hint, which would otherwise take over the panel, leaves the job's sentence
  // standing.
  menuEntry(w, {"Flash", "Exit"})->showStatusText(&w);
  QCOMPARE(t.message(), QStringLiteral("Reset Quorix Interface."));
}

// Opens on a parallel port device that does not exist. The console reports the reason on exactly
// one line, and the status message fits within the message panel's width less 27 pixels.
void MainWindowMenusTest::anUnusablePortIsToldWhole() {
  WindowUnderTest t("ppdev:/dev/no-such-parport");
  const QStringList console = t.window->form().console->lines();
  // On failure the whole console is printed, so the reason line can be searched for by hand.
  QVERIFY2(console.filter(QStringLiteral("/dev/no-such-parport does not exist")).size() == 1,
           qPrintable(console.join('\n')));
  // The panel's sentence fits it, so nothing of it is cut.
  const QFontMetrics metrics(t.window->form().statusPanels->font());
  QVERIFY(!t.message().isEmpty());
  QVERIFY(metrics.horizontalAdvance(t.message()) <= StatusBarPanels::kMessageWidth - 27);
}

// The eight button positions checked here are exactly the ones the layout test expects disabled at
// start.
void MainWindowMenusTest::aSignatureEnablesTheProgrammingControls() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  for (const QStringList& path : {QStringList{"Eeprom"},
                                  {"Flash", "Read Firmware"},
                                  {"Flash", "Preview Write Firmware"},
                                  {"Flash", "Write Firmware"}})
    QVERIFY2(menuEntry(w, path)->isEnabled(), qPrintable(path.join('/')));
  for (int x : {8, 48, 72, 96, 224, 248, 272, 296}) QVERIFY(toolButtonAt(w, x)->isEnabled());
  QVERIFY(!w.form().action(Command::LaptopDriver)->isEnabled());  // nothing enables it
}

// The guard priority entries form a radio group: triggering one unchecks the other, reports the
// change in the message panel, and sends a command whose echo reaches the console.
void MainWindowMenusTest::radioGroupsKeepOneMark() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QAction* idle = menuEntry(w, {"Quorix", "Quorix Guard", "Idle priority"});
  QAction* high = menuEntry(w, {"Quorix", "Quorix Guard", "High priority"});
  high->trigger();
  QVERIFY(high->isChecked() && !idle->isChecked());
  QCOMPARE(t.message(), QStringLiteral("Set Quorix Guard to use CPU High priority."));
  QVERIFY(t.waitFor([&] { return t.console().contains(" - HPRIO"); }));
  // Waits for the guard to finish, so the Idle switch is not issued while the High one still runs.
  QVERIFY(t.waitUntilIdle());
  idle->trigger();
  QCOMPARE(t.message(), QStringLiteral("Set Quorix Guard to use CPU Idle priority."));
  QVERIFY(t.waitFor([&] { return t.console().contains(" - IPRIO"); }));
  high->trigger();
  high->trigger();  // a marked radio entry stays marked
  QVERIFY(high->isChecked() && !idle->isChecked());
}

// late-acks=40 slows the simulated receiver enough for the selection to arrive while the read is
// running, where it is refused: the DSX mark, its 19 areas and the device all stay. After a break
// and idle, the same selection is taken; the display switches to 11 areas and its rows are
// emptied.
void MainWindowMenusTest::rejectedDeviceSelectionKeepsTheOldMarkAndRows() {
  WindowUnderTest t("sim:late-acks=40");
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  t.startFirmwareRead(t.file("firmware.bin"));
  // Row 0 ending in "- OK" shows the read is under way before the switch is tried.
  QVERIFY(t.waitFor([&] { return t.rowText(0).endsWith("- OK"); }));
  w.form().action(Command::OnDsiFirmware)->trigger();
  QVERIFY(w.form().action(Command::OnDsx)->isChecked());
  QVERIFY(!w.form().action(Command::OnDsiFirmware)->isChecked());
  QCOMPARE(w.areaDisplay().areaCount(), 19);
  QCOMPARE(w.device(), MainWindow::OnDsx);
  w.requestBreak();
  QVERIFY(t.waitUntilIdle());

  w.form().action(Command::OnDsiFirmware)->trigger();
  QVERIFY(w.form().action(Command::OnDsiFirmware)->isChecked());
  QVERIFY(t.waitFor([&] { return w.areaDisplay().areaCount() == 11; }));
  QCOMPARE(t.rowText(0), QString());  // the display was cleared
}

// The laptop driver entry is never enabled, so the test calls switchLaptopDriver directly. The
// mark turns on with a started guard, stays on while a firmware read keeps the guard busy, and
// turns off after the break.
void MainWindowMenusTest::laptopDriverMarkFollowsTheGuard() {
  WindowUnderTest t("sim:late-acks=40");
  MainWindow& w = *t.window;
  QAction* laptop = w.form().action(Command::LaptopDriver);
  QVERIFY(t.waitFor([&] { return w.session().guard().started(); }));
  w.switchLaptopDriver();
  QVERIFY(laptop->isChecked());
  QVERIFY(t.waitFor([&] { return t.console().contains(" - SETDRIVER"); }));
  QVERIFY(t.waitUntilIdle());
  // Refused by a busy guard: the mark stays where it was.
  QVERIFY(t.readSignature());
  t.startFirmwareRead(t.file("firmware.bin"));
  QVERIFY(t.waitFor([&] { return w.session().guard().state() == GuardState::Busy; }));
  w.switchLaptopDriver();
  QVERIFY(laptop->isChecked());
  w.requestBreak();
  QVERIFY(t.waitUntilIdle());
  w.switchLaptopDriver();
  QVERIFY(!laptop->isChecked());
}

// Runs the editor test once per number mode.
void MainWindowMenusTest::channelListEditorEntriesDisableEachOther_data() {
  QTest::addColumn<bool>("hexadecimal");
  QTest::newRow("Dec") << false;
  QTest::newRow("Hex") << true;
}

// The entries open the real editor on the last read firmware, in their
// number mode and with the window's prompts; the other entry turns off.
void MainWindowMenusTest::channelListEditorEntriesDisableEachOther() {
  QFETCH(bool, hexadecimal);
  WindowUnderTest t;
  MainWindow& w = *t.window;
  // A 2 MiB demo flash image (2 * 1024 * 1024 = 2097152 bytes) is written as the firmware file the
  // editor will open.
  const std::vector<uint8_t> demo = DemoImage::flashImage(0, 2 * 1024 * 1024);
  t.writeFile(QStringLiteral("firmware.bin"),
              QByteArray(reinterpret_cast<const char*>(demo.data()), qsizetype(demo.size())));
  const QString firmware = t.file(QStringLiteral("firmware.bin"));
  // Stored as the last ReadFirmware path, which is the file the editor entries open.
  w.settings().lastPaths[jobFileIndex(JobFile::ReadFirmware)] = firmware.toStdString();
  QAction* chosen =
      w.form().action(hexadecimal ? Command::ChannelListEditorHex : Command::ChannelListEditorDec);
  chosen->trigger();
  // While an editor opened from one entry is showing, the other entry is disabled and the chosen
  // entry stays enabled.
  QVERIFY(!w.form()
               .action(hexadecimal ? Command::ChannelListEditorDec : Command::ChannelListEditorHex)
               ->isEnabled());
  QVERIFY(chosen->isEnabled());
  chosen->trigger();  // every click makes a new window
  const QList<ChannelListEditor*> editors = w.findChildren<ChannelListEditor*>();
  QCOMPARE(editors.size(), 2);
  for (ChannelListEditor* editor : editors) {
    QVERIFY(editor->isVisible() && editor->isWindow());
    QCOMPARE(editor->fileName(), firmware);
    QCOMPARE(editor->numberMode(), hexadecimal ? NumberMode::Hexadecimal : NumberMode::Decimal);
    // The demo image yields 34 channel rows.
    QCOMPARE(editor->channelView()->model()->rowCount(), 34);
    // The first channel's SID 28106, as the mode writes it.
    QVERIFY(editor->core().channels.rows[0].text.find(hexadecimal ? "6DCA " : "28106") !=
            std::string::npos);
  }
  // Opening a readable image shows no prompt; if any appears, its captions are printed on failure.
  QVERIFY2(t.prompts.shown.empty(), qPrintable(t.prompts.captions().join("; ")));

  // An image that cannot be read is reported through the window's prompts.
  w.settings().lastPaths[jobFileIndex(JobFile::ReadFirmware)] =
      t.file(QStringLiteral("never-read.bin")).toStdString();
  // shown was empty before this, so the single new prompt must be the Error box naming the missing
  // file.
  chosen->trigger();
  QCOMPARE(t.prompts.shown.size(), 1u);
  QCOMPARE(t.prompts.shown.front().caption, QStringLiteral("Error"));
  QVERIFY(t.prompts.shown.front().text.contains(QStringLiteral("never-read.bin")));
}

// The third constructor argument passes first.bin, 64 bytes of 'Q', and the editor must open
// exactly that path.
void MainWindowMenusTest::hexEditorOpensTheFirstArgumentInANewWindow() {
  ScratchFolder files;
  const QString first = files.file(QStringLiteral("first.bin"));
  QVERIFY(files.writeFile(QStringLiteral("first.bin"), QByteArray(64, 'Q')));
  WindowUnderTest t("sim", {}, first);
  MainWindow& w = *t.window;
  // Returns the window's current editor once it is no longer busy. Returns null when there is none
  // or when it stays busy past the wait.
  auto openedEditor = [&]() -> FileEditorWindow* {
    FileEditorWindow* editor = w.fileEditor();
    return editor && t.waitFor([&] { return !editor->busy(); }) ? editor : nullptr;
  };
  menuEntry(w, {"Tools", "Hex Editor"})->trigger();
  // QPointer turns null once the first editor is destroyed, which the final wait relies on.
  QPointer<FileEditorWindow> editor = openedEditor();
  QVERIFY(editor && editor->isVisible() && editor->isWindow());
  QCOMPARE(QString::fromStdString(editor->workspace().sourceName()), first);
  // A second click closes the open editor and makes a new one.
  menuEntry(w, {"Tools", "Hex Editor"})->trigger();
  QVERIFY(openedEditor() && w.fileEditor() != editor.data());
  // The old editor must be gone within 2000 ms.
  QVERIFY(t.waitFor([&] { return editor.isNull(); }, 2000));
}

// Each trigger toggles both the entry and the diagnostics page's internal loopback box.
void MainWindowMenusTest::loopbackEntryMirrorsThePagesCheckBox() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QAction* entry = menuEntry(w, {"Quorix", "Loopback enabled"});
  entry->trigger();
  QVERIFY(entry->isChecked());
  QVERIFY(w.form().diagnostics->form().internalLoopback->isChecked());
  entry->trigger();
  QVERIFY(!w.form().diagnostics->form().internalLoopback->isChecked());
}

QTEST_MAIN(MainWindowMenusTest)
#include "test_main_window_menus.moc"
