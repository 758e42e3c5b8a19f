// SPDX-License-Identifier: GPL-2.0-or-later
#include "EditorIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <cmath>

namespace quorix {

namespace {

// Counts the icons as the last enumerator plus one, which holds only while ImportCsv stays last
// and the enum keeps its default numbering from 0; editorPixmap sizes and indexes its table by
// this count.
constexpr int kIconKinds = static_cast<int>(EditorIcon::ImportCsv) + 1;

// Two 2.6-wide round-capped strokes from corner to corner, leaving a 3.5-pixel margin on every
// side of the 16 x 16 pixmap.
void cross(QPainter& p) {
  p.setPen(QPen(QColor(200, 20, 20), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
  p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

// Yellow triangle with its apex at (8, 1.5) and its base along y 14, then an exclamation mark: a
// 1.6-wide stroke from y 5.5 to 9.5 and a dot at y 12.
void triangle(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 0), 1));
  p.setBrush(QColor(250, 210, 30));
  p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(14.5, 14), QPointF(1.5, 14)}));
  p.setPen(QPen(Qt::black, 1.6));
  p.drawLine(QPointF(8, 5.5), QPointF(8, 9.5));
  p.drawPoint(QPointF(8, 12));
}

// A page whose top right corner is cut from (10, 1.5) to (12.5, 4.5); the loop draws four text
// lines at y 6, 8, 10 and 12.
void document(QPainter& p) {
  p.setPen(QPen(QColor(20, 100, 20), 1));
  p.setBrush(QColor(120, 210, 110));
  p.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(10, 1.5), QPointF(12.5, 4.5),
                           QPointF(12.5, 14.5), QPointF(3.5, 14.5)}));
  p.setPen(QPen(QColor(20, 90, 20), 1));
  for (int y = 6; y <= 12; y += 2) p.drawLine(5, y, 11, y);
}

// The shackle is a leg, a half circle of diameter 6 and a leg. Closed: legs at x 5 and 11 run down
// to y 7. Open: the arc moves to x 8 to 14 and the leg at x 8 stops higher, at y 6.
void padlock(QPainter& p, bool open) {
  p.setPen(QPen(QColor(90, 90, 90), 1.6));
  p.setBrush(Qt::NoBrush);
  QPainterPath shackle;
  if (open) {
    shackle.moveTo(11, 7);
    shackle.lineTo(11, 4.5);
    // arcTo first adds a straight line from (11, 4.5) to the arc's start at angle 0, (14, 4.5),
    // then sweeps over the top to (8, 4.5).
    shackle.arcTo(QRectF(8, 1.5, 6, 6), 0, 180);
    shackle.lineTo(8, 6);
  } else {
    shackle.moveTo(5, 7);
    shackle.lineTo(5, 4.5);
    shackle.arcTo(QRectF(5, 1.5, 6, 6), 180, -180);
    shackle.lineTo(11, 7);
  }
  p.drawPath(shackle);
  p.setPen(QPen(QColor(120, 90, 10), 1));
  p.setBrush(QColor(220, 170, 40));
  p.drawRoundedRect(QRectF(2.5, 7.5, 10, 7), 1, 1);
  p.fillRect(QRectF(7, 9.5, 1.5, 3), QColor(90, 60, 5));
}

void loudspeaker(QPainter& p) {
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(90, 90, 110));
  p.drawPolygon(QPolygonF({QPointF(1.5, 6), QPointF(4.5, 6), QPointF(8.5, 2.5), QPointF(8.5, 13.5),
                           QPointF(4.5, 10), QPointF(1.5, 10)}));
  p.setPen(QPen(QColor(30, 60, 200), 1.2));
  p.setBrush(Qt::NoBrush);
  // Qt arc angles are in sixteenths of a degree: a start of -60 and a span of 120 give two sound
  // arcs centred on the right, from -60 to +60 degrees.
  p.drawArc(QRectF(6, 5, 5, 6), -60 * 16, 120 * 16);
  p.drawArc(QRectF(5.5, 2.5, 9, 11), -60 * 16, 120 * 16);
}

void cube(QPainter& p) {
  // The three faces meet at the middle point (8, 7.5): top yellow, left red, right blue.
  const QPointF top(8, 1.5), left(1.5, 4.5), right(14.5, 4.5), middle(8, 7.5);
  const QPointF bottom(8, 14.5), leftBottom(1.5, 11.5), rightBottom(14.5, 11.5);
  p.setPen(QPen(QColor(40, 40, 40), 0.8));
  p.setBrush(QColor(240, 200, 40));
  p.drawPolygon(QPolygonF({top, right, middle, left}));
  p.setBrush(QColor(220, 50, 50));
  p.drawPolygon(QPolygonF({left, middle, bottom, leftBottom}));
  p.setBrush(QColor(50, 110, 220));
  p.drawPolygon(QPolygonF({middle, right, rightBottom, bottom}));
}

void monitor(QPainter& p) {
  p.setPen(QPen(QColor(50, 50, 50), 1));
  p.setBrush(QColor(70, 70, 80));
  p.drawRect(QRectF(1.5, 2.5, 13, 9));
  // The blue screen is inset 1.5 pixels into the 13 x 9 bezel; the two rects below it are the neck
  // and the foot.
  p.fillRect(QRectF(3, 4, 10, 6), QColor(80, 170, 240));
  p.fillRect(QRectF(6, 12, 4, 1.5), QColor(70, 70, 80));
  p.fillRect(QRectF(4, 13.5, 8, 1.5), QColor(70, 70, 80));
}

void tick(QPainter& p) {
  // RoundJoin rounds the elbow at (6, 12.5) to match the round-capped ends.
  p.setPen(QPen(QColor(20, 150, 30), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6, 12.5), QPointF(13.5, 3.5)}));
}

void dish(QPainter& p) {
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(200, 200, 210));
  // A chord from 45 to 225 degrees keeps the upper left half of the circle as the bowl, with its
  // flat edge along the diagonal.
  p.drawChord(QRectF(0.5, 1.5, 12, 12), 45 * 16, 180 * 16);
  p.setPen(QPen(QColor(60, 60, 60), 1.2));
  p.drawLine(QPointF(4.5, 11.5), QPointF(11, 5));
  p.drawLine(QPointF(5.5, 12), QPointF(4, 15));
  p.drawLine(QPointF(2, 15), QPointF(8, 15));
  p.setBrush(QColor(220, 40, 40));
  p.drawEllipse(QPointF(11.5, 4.5), 1.5, 1.5);
}

void wave(QPainter& p) {
  p.setPen(QPen(QColor(20, 150, 40), 1.6));
  for (int row = 0; row < 2; ++row) {
    QPainterPath path;
    const double y = 5.5 + row * 5;
    path.moveTo(1, y);
    // Each row is a sine of amplitude 2.2 sampled every 0.5 from x 1 to 15, 29 points; 0.9 radians
    // per pixel gives a period of about 7 pixels, two waves across.
    for (double x = 1; x <= 15; x += 0.5) path.lineTo(x, y - 2.2 * std::sin((x - 1) * 0.9));
    p.drawPath(path);
  }
}

void sun(QPainter& p) {
  p.setPen(QPen(QColor(230, 150, 0), 1.3, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 8; ++i) {
    // Eight rays at 45-degree steps, each from radius 5 to 7 around (8, 8), outside the disc of
    // radius 3.6.
    const double a = i * M_PI / 4;
    p.drawLine(QPointF(8 + 5 * std::cos(a), 8 + 5 * std::sin(a)),
               QPointF(8 + 7 * std::cos(a), 8 + 7 * std::sin(a)));
  }
  p.setPen(QPen(QColor(200, 130, 0), 1));
  p.setBrush(QColor(255, 215, 0));
  p.drawEllipse(QPointF(8, 8), 3.6, 3.6);
}

void loadFirmware(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 20), 1));
  p.setBrush(QColor(240, 200, 90));
  p.drawPolygon(QPolygonF({QPointF(1.5, 4.5), QPointF(6, 4.5), QPointF(7.5, 6), QPointF(14.5, 6),
                           QPointF(14.5, 14.5), QPointF(1.5, 14.5)}));
  p.setBrush(QColor(255, 230, 140));
  // The lighter front flap covers the folder's lower part and leans right, reaching from x 3.5 to
  // 15.5 along its top.
  p.drawPolygon(
      QPolygonF({QPointF(3.5, 8.5), QPointF(15.5, 8.5), QPointF(14.5, 14.5), QPointF(1.5, 14.5)}));
  p.setPen(QPen(QColor(30, 90, 200), 1.6));
  // The blue arrow points down at the folder's top edge, y 6.
  p.drawLine(QPointF(10, 1), QPointF(10, 6));
  p.drawLine(QPointF(8, 4), QPointF(10, 6));
  p.drawLine(QPointF(12, 4), QPointF(10, 6));
}

void disk(QPainter& p) {
  p.setPen(QPen(QColor(20, 40, 100), 1));
  p.setBrush(QColor(50, 90, 190));
  p.drawPolygon(QPolygonF({QPointF(1.5, 1.5), QPointF(12.5, 1.5), QPointF(14.5, 3.5),
                           QPointF(14.5, 14.5), QPointF(1.5, 14.5)}));
  p.fillRect(QRectF(4, 2, 8, 5), QColor(235, 235, 235));
  p.fillRect(QRectF(4, 9.5, 8, 5), QColor(200, 200, 200));
  p.fillRect(QRectF(9, 3, 2, 3), QColor(50, 90, 190));
}

void magnifier(QPainter& p) {
  p.setPen(QPen(QColor(60, 60, 60), 1.5));
  p.setBrush(QColor(190, 225, 250));
  p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
  p.setPen(QPen(QColor(120, 70, 20), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 10), QPointF(14, 14));
}

void rows(QPainter& p, bool expanded) {
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(160, 200, 240));
  p.drawRect(QRectF(1.5, 1.5, 13, 3));
  // Expanded: the heading bar stays and two indented child rows hang from a tree line at x 3;
  // collapsed: three full-width bars at y 1.5, 6.5 and 11.5.
  if (expanded) {
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(5.5, 6.5, 9, 2));
    p.drawRect(QRectF(5.5, 10.5, 9, 2));
    p.drawLine(QPointF(3, 5), QPointF(3, 11.5));
    p.drawLine(QPointF(3, 7.5), QPointF(5, 7.5));
    p.drawLine(QPointF(3, 11.5), QPointF(5, 11.5));
  } else {
    p.drawRect(QRectF(1.5, 6.5, 13, 3));
    p.drawRect(QRectF(1.5, 11.5, 13, 3));
  }
}

void advanced(QPainter& p) {
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(250, 250, 250));
  p.drawRect(QRectF(0.5, 3.5, 15, 9));
  p.fillRect(QRectF(1, 4, 15, 2), QColor(30, 60, 150));
  p.setPen(QPen(QColor(30, 60, 150), 1.4));
  p.drawLine(QPointF(3, 9), QPointF(13, 9));
  p.drawLine(QPointF(3, 9), QPointF(5, 7.5));
  p.drawLine(QPointF(3, 9), QPointF(5, 10.5));
  p.drawLine(QPointF(13, 9), QPointF(11, 7.5));
  p.drawLine(QPointF(13, 9), QPointF(11, 10.5));
}

void align(QPainter& p) {
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(250, 250, 250));
  p.drawRect(QRectF(4.5, 2.5, 7, 11));
  p.fillRect(QRectF(5, 3, 7, 2), QColor(30, 60, 150));
  p.setPen(QPen(QColor(200, 30, 30), 1.2));
  p.drawLine(QPointF(1, 0.5), QPointF(15, 0.5));
  p.drawLine(QPointF(1, 15.5), QPointF(15, 15.5));
  p.drawLine(QPointF(2, 1), QPointF(2, 15));
  p.drawLine(QPointF(14, 1), QPointF(14, 15));
}

void clearAll(QPainter& p) {
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(250, 250, 250));
  // y takes 1, 6 and 11, giving three bars at 1.5, 6.5 and 11.5; the red cross then covers the
  // lower right.
  for (int y = 1; y <= 11; y += 5) p.drawRect(QRectF(1.5, y + 0.5, 10, 3));
  p.setPen(QPen(QColor(200, 20, 20), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9, 8), QPointF(14.5, 14.5));
  p.drawLine(QPointF(14.5, 8), QPointF(9, 14.5));
}

// A sheet of cells with an arrow leaving it (export) or entering it.
void csvSheet(QPainter& p, bool out) {
  p.setPen(QPen(QColor(40, 90, 40), 1));
  p.setBrush(QColor(245, 250, 245));
  p.drawRect(QRectF(1.5, 1.5, 9, 13));
  p.setPen(QPen(QColor(120, 170, 120), 1));
  // Row lines at y 5.5, 8.5 and 11.5, and one column line at x 5.5.
  for (double y = 5.5; y < 14; y += 3) p.drawLine(QPointF(2, y), QPointF(10, y));
  p.drawLine(QPointF(5.5, 2), QPointF(5.5, 14));
  p.setPen(QPen(QColor(30, 90, 200), 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(8, 10), QPointF(15, 10));
  // Export puts the head at the shaft's right end (tip 15, barbs back to 12.5); import puts it at
  // the left end (tip 8, barbs to 10.5), pointing into the sheet.
  const double tip = out ? 15 : 8, back = out ? 12.5 : 10.5;
  p.drawLine(QPointF(tip, 10), QPointF(back, 7.5));
  p.drawLine(QPointF(tip, 10), QPointF(back, 12.5));
}

// Paints one icon onto a fresh transparent 16 x 16 pixmap with antialiasing; an EditorIcon value
// outside the switch leaves the pixmap blank.
QPixmap paint(EditorIcon icon) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (icon) {
    case EditorIcon::RedCross: cross(p); break;
    case EditorIcon::YellowTriangle: triangle(p); break;
    case EditorIcon::GreenDocument: document(p); break;
    case EditorIcon::ClosedPadlock: padlock(p, false); break;
    case EditorIcon::OpenPadlock: padlock(p, true); break;
    case EditorIcon::Loudspeaker: loudspeaker(p); break;
    case EditorIcon::ColouredCube: cube(p); break;
    case EditorIcon::Monitor: monitor(p); break;
    case EditorIcon::GreenTick: tick(p); break;
    case EditorIcon::SatelliteDish: dish(p); break;
    case EditorIcon::GreenWave: wave(p); break;
    case EditorIcon::YellowSun: sun(p); break;
    case EditorIcon::LoadFirmware: loadFirmware(p); break;
    case EditorIcon::WriteFirmware: disk(p); break;
    case EditorIcon::Search: magnifier(p); break;
    case EditorIcon::ExpandTable: rows(p, true); break;
    case EditorIcon::CollapseTable: rows(p, false); break;
    case EditorIcon::AdvancedMode: advanced(p); break;
    case EditorIcon::AlignEditor: align(p); break;
    case EditorIcon::ClearAll: clearAll(p); break;
    case EditorIcon::ExportCsv: csvSheet(p, true); break;
    case EditorIcon::ImportCsv: csvSheet(p, false); break;
  }
  return pixmap;
}

}  // namespace

const QPixmap& editorPixmap(EditorIcon icon) {
  // Built once, on the first call, by painting every icon, so later calls only index the table;
  // icon must be one of the listed enumerators.
  static const std::array<QPixmap, kIconKinds> pixmaps = [] {
    std::array<QPixmap, kIconKinds> all;
    for (int i = 0; i < kIconKinds; ++i) all[i] = paint(static_cast<EditorIcon>(i));
    return all;
  }();
  return pixmaps[static_cast<int>(icon)];
}

QIcon editorIcon(EditorIcon icon) { return QIcon(editorPixmap(icon)); }

// On false the icon argument is left as it was, so callers read it only after true; for example,
// category 2 gives Loudspeaker.
bool categoryIcon(int category, EditorIcon& icon) {
  switch (category) {
    case 1: icon = EditorIcon::Monitor; return true;
    case 2: icon = EditorIcon::Loudspeaker; return true;
    case 3: icon = EditorIcon::GreenDocument; return true;
    case 4: icon = EditorIcon::ColouredCube; return true;
    default: return false;
  }
}

}  // namespace quorix
