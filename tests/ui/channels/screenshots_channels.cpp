// SPDX-License-Identifier: GPL-2.0-or-later
// Renders the Channel List Editor on the demo receiver's firmware for the
// README: quorix_channels_screenshots OUTPUT_FOLDER.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <fstream>

#include "ChannelListEditor.h"
#include "DemoImage.h"
#include "EditorListView.h"
#include "ScratchFolder.h"
#include "ScriptedPrompts.h"

using namespace quorix;

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorix_channels_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  ScratchFolder files;
  if (!QDir().mkpath(out) || !files.isValid()) {
    std::fprintf(stderr, "quorix_channels_screenshots: cannot write to %s\n", argv[1]);
    return 1;
  }
  // The firmware as a read of the simulated receiver stores it.
  const QString image = files.file(QStringLiteral("firmware.bin"));
  {
    const std::vector<uint8_t> bytes = DemoImage::flashImage(0, 2 * 1024 * 1024);
    std::ofstream file(image.toStdString(), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  ScriptedPrompts prompts;
  ChannelListEditor editor(NumberMode::Decimal, &prompts);
  editor.show();
  editor.load(image);
  if (editor.core().channels.size() == 0 || !prompts.shown.empty()) {
    std::fprintf(stderr, "quorix_channels_screenshots: the demo firmware did not load\n");
    return 1;
  }

  auto save = [&](const char* name) {
    QTest::qWait(50);
    const QString path = QDir(out).filePath(QString::fromLatin1(name));
    if (!editor.grab().save(path)) {
      std::fprintf(stderr, "quorix_channels_screenshots: cannot write %s\n", qPrintable(path));
      return false;
    }
    return true;
  };

  // A search typed into the box and Enter: the first result is selected
  // and the edit panel shows it.
  QTest::keyClicks(editor.form().searchBox, QStringLiteral("Kino"));
  QTest::keyClick(editor.form().searchBox, Qt::Key_Return);
  if (!save("channels.png")) return 1;

  // The same channel renamed and made a favourite in the edit panel, after OK.
  EditorListView* channels = editor.form().channelView;
  editor.form().nameField->setText(QStringLiteral("Kino Klassik HD"));
  editor.form().favouriteBox->setChecked(true);
  QTest::mouseClick(editor.form().okButton, Qt::LeftButton);
  if (!save("channels-edited.png")) return 1;

  // The popup menu with the undo of that edit, over the window.
  {
    QMenu* menu = editor.channelMenu();
    const QPoint at =
        channels->mapTo(&editor, channels->visualRect(channels->model()->index(12, 0)).center());
    menu->popup(editor.mapToGlobal(at));
    menu->setActiveAction(editor.channelAction(QStringLiteral("Undo Edit")));
    QTest::qWait(50);
    const QPixmap window = editor.grab(), popup = menu->grab();
    menu->hide();
    QPixmap picture(QRect(QPoint(0, 0), window.size()).united(QRect(at, popup.size())).size());
    picture.fill(QColor(0x3c, 0x4a, 0x5a));  // the desktop behind the window
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, window);
    painter.drawPixmap(at, popup);
    painter.end();
    if (!picture.save(QDir(out).filePath(QStringLiteral("channels-undo-menu.png")))) return 1;
  }

  // The dialog of "Write firmware to disk", as the program shows it: beside
  // the loaded image, "-edited" before the extension. Then the write itself.
  {
    QFileDialog dialog(&editor, QStringLiteral("Write firmware to disk"), files.path(),
                       QStringLiteral("Binary firmware files (*.BIN *.bin)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(files.file(QStringLiteral("firmware-edited.bin")));
    dialog.resize(640, 400);
    dialog.show();
    QTest::qWait(100);
    if (!dialog.grab().save(QDir(out).filePath(QStringLiteral("channels-write-dialog.png"))))
      return 1;
  }
  prompts.files.push_back(files.file(QStringLiteral("firmware-edited.bin")));
  editor.writeFirmware();
  if (!save("channels-written.png")) return 1;

  // Transponder 3 unfolded.
  editor.form().pages->setCurrentIndex(ChannelListEditor::TranspondersPage);
  EditorListView* transponders = editor.form().transponderView;
  const QPoint third = transponders->visualRect(transponders->model()->index(2, 0)).center();
  QTest::mouseClick(transponders->viewport(), Qt::LeftButton, {}, third);
  QTest::mouseDClick(transponders->viewport(), Qt::LeftButton, {}, third);
  if (!save("transponders.png")) return 1;
  return 0;
}
