// Renders the Channel List Editor on the demo receiver's firmware for the
// README: quorix_channels_screenshots OUTPUT_FOLDER.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>

#include "ChannelListEditor.h"
#include "DemoImage.h"
#include "EditorListView.h"
#include "ScriptedPrompts.h"

using namespace quorix;

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorix_channels_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir files;
  if (!QDir().mkpath(out) || !files.isValid()) {
    std::fprintf(stderr, "quorix_channels_screenshots: cannot write to %s\n", argv[1]);
    return 1;
  }
  // The firmware as a read of the simulated receiver stores it.
  const QString image = files.filePath(QStringLiteral("firmware.bin"));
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
  QTest::keyClicks(editor.searchBox(), QStringLiteral("Kino"));
  QTest::keyClick(editor.searchBox(), Qt::Key_Return);
  if (!save("channels.png")) return 1;

  // Transponder 3 unfolded.
  editor.pages()->setCurrentIndex(ChannelListEditor::TranspondersPage);
  EditorListView* transponders = editor.transponderView();
  const QPoint third = transponders->visualRect(transponders->model()->index(2, 0)).center();
  QTest::mouseClick(transponders->viewport(), Qt::LeftButton, {}, third);
  QTest::mouseDClick(transponders->viewport(), Qt::LeftButton, {}, third);
  if (!save("transponders.png")) return 1;
  return 0;
}
