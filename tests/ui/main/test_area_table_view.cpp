// SPDX-License-Identifier: GPL-2.0-or-later
// The page "Flashroms": painting by the grid's coordinates and the lamps.
#include <QtTest>

#include "AreaGrid.h"
#include "GuiTestSupport.h"

using namespace quorix;

namespace {
// Returns the middle of a lamp: lamps sit 50 pixels apart from kFirstLampLeft and the point is 25
// pixels into a step, 10 below the row's top; column 2 gives kFirstLampLeft + 125. The tests below
// use column 0 for PGM, 1 for CLR and 2 for SKIP.
QPoint lampOf(int row, int column) {
  return {AreaGrid::kFirstLampLeft + 50 * column + 25, AreaGrid::rowTop(row) + 10};
}
// Reads the stored word of the row and keeps only what areaMode returns, so tests compare against
// AreaBits values and not the whole word.
uint32_t modeOf(MainWindow& w, int row) { return areaMode(w.areaDisplay().table().modes[row]); }
// A cell is empty when every pixel of it has its background colour.
bool cellIsPlain(const QImage& image, int column, int row, QColor background) {
  // Rows run from rowTop up to, but not including, rowBottom, and columns from span.left up to
  // span.right, so the row below and the next column are never sampled. An empty span returns
  // true.
  const auto span = AreaGrid::kColumns[column];
  for (int y = AreaGrid::rowTop(row); y < AreaGrid::rowBottom(row); ++y)
    for (int x = span.left; x < span.right; ++x)
      if (image.pixelColor(x, y) != background) return false;
  return true;
}
}  // namespace

class AreaTableViewTest : public QObject {
  Q_OBJECT
private slots:
  void paintsHeadingsRowsAndLampsAtTheirPlaces();
  void lampClicksSetTheRowsMode();
  void headingClicksSetAllAndClicksBesideDoNothing();
  void lockedTableIgnoresClicksButTheMenuStillWorks();
  void elevenAreasLeaveTheLowerRowsEmptyAndDead();
  void progressPiecesAreDrawnAsTheyFill();
};

void AreaTableViewTest::paintsHeadingsRowsAndLampsAtTheirPlaces() {
  WindowUnderTest t;
  QImage image = t.window->form().areaTable->grab().toImage();
  // The grab must have exactly this size, or the fixed pixel positions below would land in other
  // cells.
  QCOMPARE(image.size(), QSize(696, 433));
  QCOMPARE(image.pixelColor(6, 6), colourOf(ColourWord::Teal));  // heading of "Area"
  QCOMPARE(image.pixelColor(45, 6),
           t.window->form().areaTable->palette().window().color());  // the gap
  // Just inside row 0's top, this point must show the light grey row background. The next check
  // uses that grey to prove the address cell holds more than background.
  QCOMPARE(image.pixelColor(390, AreaGrid::rowTop(0) + 1), colourOf(ColourWord::LightGrey));
  QVERIFY(!cellIsPlain(image, AreaGrid::AddressRange, 0, colourOf(ColourWord::LightGrey)));
  // Without a settings file every area starts on SKIP: its lamp is lit
  // (yellow), the others are off.
  const QColor skip = image.pixelColor(lampOf(0, 2)), clr = image.pixelColor(lampOf(0, 1));
  QVERIFY2(skip.red() > 200 && skip.green() > 200 && skip.blue() < 120, qPrintable(skip.name()));
  QVERIFY(clr != skip);
}

void AreaTableViewTest::lampClicksSetTheRowsMode() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  QWidget* grid = w.form().areaTable;
  // The press alone sets CLR; the release below must leave it, and row 1 must keep its SKIP.
  QTest::mousePress(grid, Qt::LeftButton, {}, lampOf(2, 1));
  QCOMPARE(modeOf(w, 2), AreaBits::Clr);
  QCOMPARE(modeOf(w, 1), AreaBits::Skip);
  const QColor pressed = pixelOf(grid, lampOf(2, 1).x(), lampOf(2, 1).y());
  QTest::mouseRelease(grid, Qt::LeftButton, {}, lampOf(2, 1));
  QCOMPARE(modeOf(w, 2), AreaBits::Clr);
  const QColor released = pixelOf(grid, lampOf(2, 1).x(), lampOf(2, 1).y());
  QVERIFY2(released.red() > 200 && released.green() > 200, qPrintable(released.name()));
  // A lit lamp must look different from an unlit one, here the PGM lamp of the same row.
  QVERIFY(pressed != pixelOf(grid, lampOf(2, 0).x(), lampOf(2, 0).y()));
  // The lamp of the mode already set keeps it.
  QTest::mouseClick(grid, Qt::LeftButton, {}, lampOf(2, 1));
  QCOMPARE(modeOf(w, 2), AreaBits::Clr);
  QTest::mouseClick(grid, Qt::LeftButton, {}, lampOf(18, 0));
  QCOMPARE(modeOf(w, 18), AreaBits::Pgm);
  // Only the mode bits change.
  QCOMPARE(w.areaDisplay().table().modes[18] & ~AreaBits::ModeMask, 0u);
}

void AreaTableViewTest::headingClicksSetAllAndClicksBesideDoNothing() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  // A point in the heading row; by the loop after it, this sets every slot to PGM.
  QTest::mouseClick(w.form().areaTable, Qt::LeftButton, {}, QPoint(560, 10));
  for (int row = 0; row < kAreaSlots; ++row) QCOMPARE(modeOf(w, row), AreaBits::Pgm);
  // Points beside the headings and in the rows area away from any lamp; the loop after them
  // expects every mode unchanged.
  QTest::mouseClick(w.form().areaTable, Qt::LeftButton, {}, QPoint(500, 10));
  QTest::mouseClick(w.form().areaTable, Qt::LeftButton, {}, QPoint(690, 10));
  QTest::mouseClick(w.form().areaTable, Qt::LeftButton, {}, QPoint(300, 60));
  for (int row = 0; row < kAreaSlots; ++row) QCOMPARE(modeOf(w, row), AreaBits::Pgm);
}

void AreaTableViewTest::lockedTableIgnoresClicksButTheMenuStillWorks() {
  // The simulator spec slows the read, so the table stays locked long enough for the clicks below.
  WindowUnderTest t("sim:late-acks=40");
  MainWindow& w = *t.window;
  QVERIFY(t.readSignature());
  t.startFirmwareRead(t.file("firmware.bin"));
  QVERIFY(w.areaDisplay().locked());
  // Neither the lamp nor the heading click may change a mode while locked; both rows keep the PGM
  // they had when the read started.
  QTest::mouseClick(w.form().areaTable, Qt::LeftButton, {}, lampOf(5, 2));
  QTest::mouseClick(w.form().areaTable, Qt::LeftButton, {}, QPoint(600, 10));
  QCOMPARE(modeOf(w, 5), AreaBits::Pgm);
  QCOMPARE(modeOf(w, 0), AreaBits::Pgm);
  // A break reaches only a job the guard has taken: before that it is ignored,
  // and the whole slow read would run.
  QVERIFY(t.waitFor([&] { return w.session().guard().state() == GuardState::Busy; }));
  w.requestBreak();
  QVERIFY(t.waitForReady());
  QVERIFY(!w.areaDisplay().locked());
  // Once unlocked, the same lamp click takes effect again.
  QTest::mouseClick(w.form().areaTable, Qt::LeftButton, {}, lampOf(5, 2));
  QCOMPARE(modeOf(w, 5), AreaBits::Skip);
}

void AreaTableViewTest::elevenAreasLeaveTheLowerRowsEmptyAndDead() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  w.selectDevice(MainWindow::OnDsiFirmware);
  QVERIFY(t.waitFor([&] { return w.areaDisplay().areaCount() == 11; }));
  // Row 12 lies beyond the 11 areas, so its click leaves the row on SKIP; row 10 is the last live
  // row and takes PGM.
  QTest::mouseClick(w.form().areaTable, Qt::LeftButton, {}, lampOf(12, 0));
  QCOMPARE(modeOf(w, 12), AreaBits::Skip);
  QTest::mouseClick(w.form().areaTable, Qt::LeftButton, {}, lampOf(10, 0));
  QCOMPARE(modeOf(w, 10), AreaBits::Pgm);
  const QImage image = w.form().areaTable->grab().toImage();
  const QColor grey = colourOf(ColourWord::LightGrey);
  // Rows 11 to 18 must show nothing but grey in every checked column: no number, range, progress
  // or lamp.
  for (int row = 11; row < 19; ++row)
    for (int column :
         {AreaGrid::Number, AreaGrid::AddressRange, AreaGrid::Progress, AreaGrid::PgmLamp})
      QVERIFY2(cellIsPlain(image, column, row, grey),
               qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column)));
  QVERIFY(!cellIsPlain(image, AreaGrid::AddressRange, 10, grey));
  QCOMPARE(w.areaDisplay().addressRange(0, w.areaDisplay().displayBase()),
           std::string("7FF00000...7FF07FFF"));
}

void AreaTableViewTest::progressPiecesAreDrawnAsTheyFill() {
  WindowUnderTest t;
  MainWindow& w = *t.window;
  // Eight pixels below the first pixel inside row 4, in the row's progress cell.
  const int y = AreaGrid::rowTop(4) + 1 + 8;
  const auto pieceColour = [&](int piece) {
    return pixelOf(w.form().areaTable, AreaGrid::pieceLeft(piece) + 2, y);
  };
  const QColor empty = pieceColour(0);
  // Three steps fill piece 0 only. refreshRow repaints row 4 before pixels are sampled.
  for (int step = 0; step < 3; ++step) w.areaDisplay().stepProgress(4);
  w.form().areaTable->refreshRow(4);
  QVERIFY(pieceColour(0) != empty);
  QCOMPARE(pieceColour(1), empty);
  // After 43 steps in all, piece 10 must have the same colour as the filled piece 0.
  for (int step = 0; step < 40; ++step) w.areaDisplay().stepProgress(4);
  w.form().areaTable->refreshRow(4);
  QCOMPARE(pieceColour(10), pieceColour(0));
}

QTEST_MAIN(AreaTableViewTest)
#include "test_area_table_view.moc"
