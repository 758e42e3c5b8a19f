// SPDX-License-Identifier: GPL-2.0-or-later
// The Channel List Editors as the main window opens and ends them: nothing
// unwritten goes without a question asked while the main window is still
// there, a "No" keeps everything open and unsaved, and the editors' dialogs
// are their own.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <fstream>

#include "ChannelListEditor.h"
#include "DemoImage.h"
#include "GuiTestSupport.h"

using namespace quorix;

namespace {

// A folder with a firmware image that the settings name as the last one read,
// so that the editors open on it.
QByteArray settingsNamingImage(const ScratchFolder& folder) {
  const QString image = folder.file(QStringLiteral("firmware.bin"));
  const std::vector<std::uint8_t> bytes = DemoImage::flashImage(0, 2 * 1024 * 1024);
  std::ofstream(image.toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return "[LastFiles]\r\nLastReadFirmwarePath=" + image.toUtf8() + "\r\n";
}

ChannelListEditor* openEditor(MainWindow& window) {
  window.form().action(Command::ChannelListEditorDec)->trigger();
  const QList<ChannelListEditor*> editors = window.findChildren<ChannelListEditor*>();
  return editors.isEmpty() ? nullptr : editors.last();
}

// Deletes the first channel: a change the editor has not written.
void editFirstChannel(ChannelListEditor& editor) {
  editor.core().channels.selectOnly(0);
  editor.showCore();
  editor.channelAction(QStringLiteral("Delete"))->trigger();
}

}  // namespace

class ChannelEditorCloseTest : public QObject {
  Q_OBJECT
private slots:
  void closingAsksTheEditorsFirstAndNoKeepsEverything();
  void aSignalDropsTheEditsAndTheLogbookNamesTheEditor();
  void theEditorsDialogsAreItsOwn();
};

void ChannelEditorCloseTest::closingAsksTheEditorsFirstAndNoKeepsEverything() {
  WindowUnderTest t(WindowUnderTest::FolderOnly{});
  const QByteArray settings = settingsNamingImage(t.folder);
  t.writeFile(QStringLiteral("quorix.INI"), settings);
  t.openWindow();
  MainWindow& w = *t.window;
  QPointer<ChannelListEditor> edited = openEditor(w);
  QPointer<ChannelListEditor> untouched = openEditor(w);
  QVERIFY(edited && untouched && edited != untouched);
  editFirstChannel(*edited);
  QVERIFY(edited->hasUnwrittenChanges());

  bool mainShownWhileAsking = false;
  t.prompts.whileAsking = [&] { mainShownWhileAsking = w.isVisible(); };
  t.prompts.answers.push_back(false);
  QVERIFY(!w.close());
  QCOMPARE(t.prompts.count(QStringLiteral("Channel List Editor")), 1);
  QVERIFY(mainShownWhileAsking);
  QVERIFY(w.isVisible() && edited && edited->isVisible() && untouched && untouched->isVisible());
  QVERIFY(edited->hasUnwrittenChanges());
  // Nothing of the end was written: the program goes on.
  QCOMPARE(t.readFile(QStringLiteral("quorix.INI")), settings);
  QVERIFY(!QFile::exists(t.file(QStringLiteral("quorix.LOG"))));

  // What is changed in between is saved by the close that goes through.
  w.areaDisplay().setAll(AreaBits::Pgm);
  t.prompts.whileAsking = {};
  t.prompts.answers.push_back(true);
  QVERIFY(w.close());
  QCOMPARE(t.prompts.count(QStringLiteral("Channel List Editor")), 2);
  QTRY_VERIFY(edited.isNull() && untouched.isNull());
  const QByteArray written = t.readFile(QStringLiteral("quorix.INI"));
  QVERIFY2(written.contains("Area00=00000000\r\n"), written.constData());
  QCOMPARE(t.readFile(QStringLiteral("quorix.LOG")).count("Writing configuration data to"), 1);
}

void ChannelEditorCloseTest::aSignalDropsTheEditsAndTheLogbookNamesTheEditor() {
  WindowUnderTest t(WindowUnderTest::FolderOnly{});
  const QByteArray settings = settingsNamingImage(t.folder);
  t.writeFile(QStringLiteral("quorix.INI"), settings);
  t.openWindow();
  MainWindow& w = *t.window;
  QPointer<ChannelListEditor> editor = openEditor(w);
  QVERIFY(editor);
  editFirstChannel(*editor);
  const QString caption = editor->windowTitle();
  const QByteArray image = t.readFile(QStringLiteral("firmware.bin"));

  w.closeForSignal();
  QVERIFY(!w.isVisible());
  QTRY_VERIFY(editor.isNull());
  // Nobody may be there to answer: no question, and the image stays as read.
  QCOMPARE(t.prompts.count(QStringLiteral("Channel List Editor")), 0);
  QCOMPARE(t.readFile(QStringLiteral("firmware.bin")), image);
  const QByteArray logbook = t.readFile(QStringLiteral("quorix.LOG"));
  QVERIFY2(logbook.contains(caption.toUtf8() + ": changes not written to disk were dropped"),
           logbook.constData());
}

// With the real dialogs: the file dialog of "Write firmware to disk" is the
// editor's child, not the main window's.
void ChannelEditorCloseTest::theEditorsDialogsAreItsOwn() {
  ScratchFolder folder;
  const QByteArray settings = settingsNamingImage(folder);
  QVERIFY(folder.writeFile(QStringLiteral("quorix.INI"), settings));
  MainWindowSetup setup;
  setup.port = "sim";
  setup.filesFolder = folder.path().toStdString();
  setup.programPath = folder.file(QStringLiteral("quorix")).toStdString();
  MainWindow w(setup);
  w.show();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  QPointer<ChannelListEditor> editor = openEditor(w);
  QVERIFY(editor);
  QVERIFY(QTest::qWaitForWindowActive(editor));

  QPointer<QWidget> dialogParent;
  bool dialogSeen = false;
  // Runs once the dialog's own event loop does, that is once it is up.
  QTimer::singleShot(0, this, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialogSeen = true;
    dialogParent = dialog->parentWidget();
    dialog->reject();
  });
  editor->form().writeButton->click();
  QVERIFY(dialogSeen);
  // A window manager gives the focus back to a dialog's parent when it
  // goes: that is the editor, never the main window.
  QCOMPARE(dialogParent.data(), static_cast<QWidget*>(editor.data()));
  editor->closeWithoutQuestions();
  QVERIFY(w.close());
}

QTEST_MAIN(ChannelEditorCloseTest)
#include "test_channel_editor_close.moc"
