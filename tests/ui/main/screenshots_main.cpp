// SPDX-License-Identifier: GPL-2.0-or-later
// Renders the main window's pages after a signature read and a firmware read
// on the simulator, the Diagnostics page after a loopback test and a word
// read, then the "Flash" menu and the "Default files ..." submenu open, and
// the File Editor on that firmware image, for the README:
// quorix_screenshots OUTPUT_FOLDER.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "ConsolePage.h"
#include "DiagnosticsPage.h"
#include "FileEditorWindow.h"
#include "FilePieceDialog.h"
#include "HexGrid.h"
#include "HexText.h"
#include "MainWindow.h"
#include "ScratchFolder.h"
#include "ScriptedPrompts.h"

using namespace quorix;

namespace {

// One open menu of a chain, and the entry that is highlighted in it (whose
// submenu is the next in the chain).
struct OpenMenu {
  QMenu* menu;
  QAction* active;
};

// The window with a chain of menus open. Menus are windows of their own, so
// each is grabbed and painted onto the main window's picture where it would
// show: the first under its menu bar entry, each submenu beside its entry.
// The picture grows where a menu reaches past the window, as on a desktop.
QPixmap withMenusOpen(MainWindow& window, const std::vector<OpenMenu>& chain) {
  std::vector<std::pair<QPoint, QPixmap>> layers = {{QPoint(0, 0), window.grab()}};
  QMenuBar* bar = window.menuBar();
  const QRect entry = bar->actionGeometry(chain.front().menu->menuAction());
  QPoint at = bar->mapTo(&window, entry.bottomLeft() + QPoint(0, 1));
  for (const OpenMenu& open : chain) {
    open.menu->popup(window.mapToGlobal(at));
    if (open.active) open.menu->setActiveAction(open.active);
    QTest::qWait(50);
    layers.emplace_back(at, open.menu->grab());
    if (open.active)
      at += QPoint(open.menu->width() - 2, open.menu->actionGeometry(open.active).top() - 3);
  }
  for (auto open = chain.rbegin(); open != chain.rend(); ++open) open->menu->hide();
  QRect bounds;
  for (const auto& [place, layer] : layers) bounds |= QRect(place, layer.size());
  QPixmap picture(bounds.size());
  picture.fill(QColor(0x3c, 0x4a, 0x5a));  // the desktop behind the window
  QPainter painter(&picture);
  for (const auto& [place, layer] : layers) painter.drawPixmap(place, layer);
  return picture;
}

QMenu* menuOf(MainWindow& window, const QString& title) {
  for (QAction* action : window.menuBar()->actions())
    if (QString(action->text()).remove(QLatin1Char('&')) == title) return action->menu();
  return nullptr;
}

QAction* entryOf(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

bool savePicture(const QPixmap& picture, const QString& out, const char* file) {
  const QString path = QDir(out).filePath(QString::fromLatin1(file));
  if (!picture.save(path)) {
    std::fprintf(stderr, "quorix_screenshots: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

bool save(QWidget* widget, const QString& out, const char* file) {
  QTest::qWait(50);
  return savePicture(widget->grab(), out, file);
}

// The File Editor on the firmware just read: a few bytes typed over, a text
// search, the fill panel, and the extended Open dialog with its preview.
int fileEditorShots(MainWindow& window, const QString& firmware, const QString& out) {
  FileEditorWindow* editor = window.openFileEditor(firmware);
  if (editor != nullptr && !QTest::qWaitFor([editor] { return !editor->busy(); }, 600000))
    editor = nullptr;
  if (editor == nullptr || !editor->workspace().isOpen()) {
    std::fprintf(stderr, "quorix_screenshots: the File Editor did not open the firmware\n");
    return 1;
  }
  editor->baseEdit()->setText(QStringLiteral("7FE00000"));
  editor->applyBaseClicked();
  editor->page().scrollTo(0x20);
  editor->page().selectCell(5, 3);
  QTest::keyClicks(editor->grid(), QStringLiteral("DEADBEEF"));
  editor->page().selectCell(41, 6);
  QTest::keyClicks(editor->grid(), QStringLiteral("Quorix"));
  editor->page().selectCell(13, 8);
  for (int i = 0; i < 4; ++i) QTest::keyClick(editor->grid(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(editor->grid(), Qt::Key_Down, Qt::ShiftModifier);
  editor->grid()->update();
  if (!save(editor, out, "file-editor.png")) return 1;

  editor->setPatternMode(PatternMode::Hexadecimal);
  editor->patternBox()->setEditText(QStringLiteral("FF FF FF FF"));
  editor->searchClicked();
  if (!QTest::qWaitFor([editor] { return !editor->busy(); }, 600000)) return 1;
  editor->pages()->setCurrentIndex(1);
  if (!save(editor, out, "file-editor-results.png")) return 1;
  editor->pages()->setCurrentIndex(0);
  editor->showFillPanel();
  editor->fillEnd()->setText(QString::fromStdString(hex8(editor->page().cursorAddress() + 0xFF)));
  editor->fillValue()->setText(QStringLiteral("00"));
  if (!save(editor, out, "file-editor-fill.png")) return 1;
  editor->hideFillPanel();

  FilePieceQuestion question;
  question.title = QStringLiteral("Open");
  question.folder = QFileInfo(firmware).absolutePath();
  question.fileName = QFileInfo(firmware).fileName();
  question.baseAddress = QStringLiteral("7FE00000");
  question.offset = QStringLiteral("7FE00000");
  question.length = QStringLiteral("0");
  question.preferences = {QStringLiteral("User defined"), QStringLiteral("Firmware")};
  FilePieceDialog dialog(editor, question, QStringLiteral("Binary Files (*.BIN *.bin)"), false);
  dialog.resize(720, 440);
  dialog.show();
  if (!save(&dialog, out, "file-editor-open-dialog.png")) return 1;
  std::unique_ptr<PiecePreviewForm> preview(dialog.makePreview());
  preview->show();
  if (!save(preview.get(), out, "file-editor-preview.png")) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorix_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  ScratchFolder files;
  if (!QDir().mkpath(out) || !files.isValid()) {
    std::fprintf(stderr, "quorix_screenshots: cannot write to %s\n", argv[1]);
    return 1;
  }
  ScriptedPrompts prompts;
  const QString firmwarePath = files.file(QStringLiteral("firmware.bin"));
  prompts.files.push_back(firmwarePath);
  MainWindowSetup setup;
  setup.filesFolder = files.path().toStdString();
  setup.prompts = &prompts;
  MainWindow window(setup);
  window.show();

  // Waits for the event, however slowly a loaded machine runs the jobs; the
  // bound only ends a run that never gets there.
  auto waitFor = [](const std::function<bool()>& done) { return QTest::qWaitFor(done, 600000); };
  window.readSignature();
  const bool signature =
      waitFor([&] { return window.statusState().deviceState() != 0 && !window.jobRunning(); });
  window.areaDisplay().setAll(AreaBits::Pgm);  // a fresh start has every area SKIP
  window.readFirmware();
  // Halfway through the read: the whole job's progress and time left.
  const bool halfway = waitFor([&] {
    return window.jobProgress().running() &&
           window.jobProgress().figures(JobProgress::Clock::now()).areasDone >= 8 &&
           window.statusState().messageText().find(" left") != std::string::npos;
  });
  const bool progressShot = halfway && savePicture(window.grab(), out, "main-progress.png");
  // "Ready" shows while the guard still finishes the job: the next command
  // waits for it to end.
  const bool firmware = waitFor(
      [&] { return window.statusState().messageText() == "Ready" && !window.jobRunning(); });
  if (!signature || !firmware || !progressShot) {
    std::fprintf(stderr,
                 "quorix_screenshots: the jobs did not finish (or the read's progress "
                 "was not seen)\n");
    return 1;
  }
  QTest::qWait(300);  // the last replies and the hint countdown settle

  // The read's end box as the desktop shows it: a success has the
  // information icon.
  QMessageBox endBox(QMessageBox::Information, prompts.last()->caption,
                     QString(prompts.last()->text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                     QMessageBox::Ok, &window);
  endBox.show();
  QTest::qWait(50);
  if (!savePicture(endBox.grab(), out, "main-end-box.png")) return 1;
  endBox.hide();

  auto shoot = [&](MainWindow::Page page, const char* file) {
    window.form().pages->setCurrentIndex(page);
    QTest::qWait(50);
    const QString path = QDir(out).filePath(QString::fromLatin1(file));
    if (!window.grab().save(path)) {
      std::fprintf(stderr, "quorix_screenshots: cannot write %s\n", qPrintable(path));
      return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
  };
  if (!shoot(MainWindow::FlashromsPage, "main-flashroms.png")) return 1;

  // The Diagnostics page: the first word of the flash, which must be the
  // first word of the firmware just read, then the long loopback DATA test
  // (in loopback the box echoes bytes instead of reaching the receiver).
  DiagnosticsPage* page = window.form().diagnostics;
  window.form().pages->setCurrentIndex(MainWindow::DiagnosticsPageIndex);
  auto click = [&](const char* name) {
    if (auto* button = page->findChild<QPushButton*>(QString::fromLatin1(name)))
      QTest::mouseClick(button, Qt::LeftButton);
  };
  page->findChild<QLineEdit*>(QStringLiteral("readAddress"))->setText(QStringLiteral("7FE00000"));
  click("readButton");
  QFile firmwareFile(files.file(QStringLiteral("firmware.bin")));
  const QByteArray head =
      firmwareFile.open(QIODevice::ReadOnly) ? firmwareFile.read(4) : QByteArray();
  const QString firstWord = head.size() == 4 ? QStringLiteral("%1%2%3%4")
                                                   .arg(uint8_t(head[3]), 2, 16, QLatin1Char('0'))
                                                   .arg(uint8_t(head[2]), 2, 16, QLatin1Char('0'))
                                                   .arg(uint8_t(head[1]), 2, 16, QLatin1Char('0'))
                                                   .arg(uint8_t(head[0]), 2, 16, QLatin1Char('0'))
                                                   .toUpper()
                                             : QString();
  QLineEdit* readData = page->form().resultField(ResultControl::ReadData);
  const bool word = waitFor([&] { return readData->text() == firstWord; });
  waitFor([&] { return !window.jobRunning(); });
  page->form().internalLoopback->click();
  waitFor([&] { return !window.jobRunning(); });
  const auto boxes = prompts.shown.size();
  prompts.answers.push_back(true);
  click("dataTestButton");
  const bool loopback = waitFor([&] { return prompts.shown.size() >= boxes + 2; }) &&
                        prompts.last()->text == QStringLiteral("Loopback DATA-test succeeded.");
  waitFor([&] { return !window.jobRunning(); });
  if (!loopback || !word) {
    std::fprintf(stderr, "quorix_screenshots: the diagnostics did not show their results (%s)\n",
                 qPrintable(prompts.captions().join(QStringLiteral(" | ")) + " / " +
                            readData->text() + " / " + firstWord));
    return 1;
  }
  QTest::qWait(300);
  if (!shoot(MainWindow::DiagnosticsPageIndex, "main-diagnostics.png")) return 1;
  page->toggleFactoryFields();
  if (!shoot(MainWindow::DiagnosticsPageIndex, "main-diagnostics-factory.png")) return 1;
  page->toggleFactoryFields();
  QTest::qWait(150);  // the caption gets its own name back

  if (!shoot(MainWindow::GuardPage, "main-console.png")) return 1;

  // The menus, on the table the read left behind.
  window.form().pages->setCurrentIndex(MainWindow::FlashromsPage);
  prompts.files.push_back(QStringLiteral("/home/tech/fw/firmware.bin"));
  window.chooseDefaultFile(JobFile::ReadFirmware);
  QMenu* flash = menuOf(window, QStringLiteral("Flash"));
  QMenu* config = menuOf(window, QStringLiteral("Config"));
  QAction* defaults = entryOf(config, QStringLiteral("Default files ..."));
  QAction* readFirmwareFile = entryOf(defaults->menu(), QStringLiteral("Read Firmware File"));
  if (!savePicture(
          withMenusOpen(window, {{flash, entryOf(flash, QStringLiteral("Read Firmware"))}}), out,
          "main-menu-flash.png") ||
      !savePicture(withMenusOpen(window, {{config, defaults},
                                          {defaults->menu(), readFirmwareFile},
                                          {readFirmwareFile->menu(), nullptr}}),
                   out, "main-menu-default-files.png"))
    return 1;

  return fileEditorShots(window, firmwarePath, out);
}
