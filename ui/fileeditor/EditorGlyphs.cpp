// SPDX-License-Identifier: GPL-2.0-or-later
#include "EditorGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "UiLook.h"

namespace quorix {

namespace {

// Navy for outlines and strokes, pure blue for marked lines and the paint drop.
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kBlue(0x00, 0x00, 0xFF);

// Two filled lenses joined by a bridge, with `top` as the lenses' upper edge. The search glyphs
// use 0 to leave room for letters below; Binoculars uses 4 to centre it alone.
void binoculars(QPainter& p, int top) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0x30, 0x30, 0x30));
  p.drawEllipse(QRectF(1, top, 6, 6));
  p.drawEllipse(QRectF(9, top, 6, 6));
  p.drawRect(QRectF(6, top + 1, 4, 2));
}

// Draws the binoculars in the top half and the letters in a 6-px bold font in rows 8–16. The
// letter text and its colour are what tell the three search modes apart.
void lettered(QPainter& p, const char* letters, const QColor& colour) {
  binoculars(p, 0);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(6);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(QRect(0, 8, 16, 8), Qt::AlignCenter, QString::fromLatin1(letters));
}

void groups(QPainter& p, int bytes) {
  // A line of 16 cells in groups of the given size, white and blue by turns.
  const int cell = 16 / (16 / bytes);
  for (int x = 0, i = 0; x < 16; x += cell, ++i)
    p.fillRect(QRect(x, 4, cell, 8), i % 2 == 0 ? QColor(0xC0, 0xE0, 0xF0) : Qt::white);
  p.setPen(kNavy);
  p.setBrush(Qt::NoBrush);
  // The navy frame is drawn after the cells, so it sits over their edges.
  p.drawRect(QRect(0, 4, 15, 7));
}

// An arrow with a shaft and a head, pointing right or mirrored to point left. closeSubpath joins
// the last point back to the start so the shape can be filled.
void arrow(QPainter& p, bool right, const QColor& colour) {
  QPainterPath path;
  if (right) {
    path.moveTo(2, 6), path.lineTo(8, 6), path.lineTo(8, 2), path.lineTo(14, 8);
    path.lineTo(8, 14), path.lineTo(8, 10), path.lineTo(2, 10);
  } else {
    path.moveTo(14, 6), path.lineTo(8, 6), path.lineTo(8, 2), path.lineTo(2, 8);
    path.lineTo(8, 14), path.lineTo(8, 10), path.lineTo(14, 10);
  }
  path.closeSubpath();
  p.setPen(Qt::black);
  p.setBrush(colour);
  p.drawPath(path);
}

// A curved arrow bending back to the left (undo) or on to the right (redo).
void turnArrow(QPainter& p, bool forward) {
  // save and restore keep the mirror transform and the pens from reaching whatever the painter
  // draws next.
  p.save();
  // The transform maps x to 16 - x, mirroring across the middle of the 16-px glyph. For example,
  // the head's tip at (1, 6) lands at (15, 6).
  if (forward) p.setTransform(QTransform(-1, 0, 0, 1, 16, 0));
  p.setPen(QPen(kNavy, 2));
  p.setBrush(Qt::NoBrush);
  QPainterPath bend;
  bend.moveTo(4, 6);
  bend.cubicTo(9, 2, 15, 5, 13, 11);
  bend.lineTo(10, 14);
  p.drawPath(bend);
  p.setPen(Qt::NoPen);
  p.setBrush(kNavy);
  p.drawPolygon(QPolygon({QPoint(1, 6), QPoint(7, 2), QPoint(7, 10)}));
  p.restore();
}

// Each case sets its own pen and brush and relies on nothing set by another case. A glyph with no
// case here comes out as a blank transparent picture.
void paint(QPainter& p, EditorGlyph glyph) {
  switch (glyph) {
    case EditorGlyph::OpenFolder:
      p.setPen(QColor(0x80, 0x60, 0x00));
      p.setBrush(QColor(0xF0, 0xD0, 0x50));
      p.drawRect(QRect(1, 4, 13, 10));
      p.drawRect(QRect(1, 2, 6, 2));
      break;
    case EditorGlyph::Disk:
      p.setPen(Qt::black);
      p.setBrush(kNavy);
      p.drawRect(QRect(1, 1, 14, 14));
      p.fillRect(QRect(4, 2, 8, 5), Qt::white);
      p.fillRect(QRect(5, 10, 6, 5), QColor(0xC0, 0xC0, 0xC0));
      break;
    case EditorGlyph::SearchText: lettered(p, "ABC", kNavy); break;
    case EditorGlyph::SearchHex: lettered(p, "HEX", QColor(0x80, 0x00, 0x00)); break;
    case EditorGlyph::SearchBinary: lettered(p, "BIN", QColor(0x00, 0x60, 0x00)); break;
    case EditorGlyph::PaintBucket: {
      p.setPen(Qt::black);
      p.setBrush(QColor(0xC0, 0xC0, 0xC0));
      QPolygon bucket({QPoint(3, 6), QPoint(10, 3), QPoint(13, 10), QPoint(6, 13)});
      p.drawPolygon(bucket);
      p.setBrush(kBlue);
      p.drawEllipse(QRect(11, 10, 4, 5));
      break;
    }
    case EditorGlyph::Groups2: groups(p, 2); break;
    case EditorGlyph::Groups4: groups(p, 4); break;
    case EditorGlyph::Groups8: groups(p, 8); break;
    case EditorGlyph::Groups16: groups(p, 16); break;
    case EditorGlyph::Clock:
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      p.drawEllipse(QRect(1, 1, 13, 13));
      p.drawLine(8, 8, 8, 3);
      p.drawLine(8, 8, 11, 9);
      break;
    case EditorGlyph::Apply:
      p.setPen(QPen(QColor(0x00, 0x80, 0x00), 2));
      p.drawLine(3, 8, 6, 12);
      p.drawLine(6, 12, 13, 3);
      break;
    case EditorGlyph::JumpArrow: arrow(p, true, QColor(0x00, 0x80, 0x00)); break;
    case EditorGlyph::PreviousArrow: arrow(p, false, QColor(0xFF, 0xFF, 0x00)); break;
    case EditorGlyph::NextArrow: arrow(p, true, QColor(0xFF, 0xFF, 0x00)); break;
    case EditorGlyph::Binoculars: binoculars(p, 4); break;
    case EditorGlyph::BlankPage:
      p.setPen(Qt::black);
      p.setBrush(Qt::white);
      p.drawRect(QRect(3, 1, 10, 14));
      break;
    case EditorGlyph::RedCross:
      p.setPen(QPen(QColor(0xE0, 0x00, 0x00), 3));
      p.drawLine(3, 3, 12, 12);
      p.drawLine(12, 3, 3, 12);
      break;
    case EditorGlyph::Preview:
      p.setPen(QPen(Qt::black, 2));
      p.setBrush(QColor(0xC0, 0xE0, 0xF0));
      p.drawEllipse(QRect(2, 2, 8, 8));
      p.drawLine(9, 9, 14, 14);
      break;
    case EditorGlyph::Undo: turnArrow(p, false); break;
    case EditorGlyph::Redo: turnArrow(p, true); break;
    case EditorGlyph::Journal:
      // A stack of pages: the steps the journal keeps.
      p.setPen(Qt::black);
      // The pages are drawn from the back (i = 2) to the front, so the white page at i = 0 ends on
      // top. Each page lies 2 px lower and further right than the one in front of it.
      for (int i = 2; i >= 0; --i) {
        p.setBrush(i == 0 ? QColor(Qt::white) : QColor(0xC0, 0xE0, 0xF0));
        p.drawRect(QRect(2 + 2 * i, 1 + 2 * i, 9, 10));
      }
      break;
    case EditorGlyph::Inspector:
      // Bytes over their value.
      p.fillRect(QRect(1, 2, 14, 5), QColor(0xC0, 0xE0, 0xF0));
      p.setPen(kNavy);
      p.drawRect(QRect(1, 2, 13, 4));
      p.drawLine(5, 2, 5, 6);
      p.drawLine(9, 2, 9, 6);
      p.drawLine(2, 10, 13, 10);
      p.drawLine(2, 13, 10, 13);
      break;
    case EditorGlyph::Compare:
      // Two pages side by side, one line on each marked.
      p.setPen(Qt::black);
      p.setBrush(Qt::white);
      p.drawRect(QRect(1, 2, 6, 12));
      p.drawRect(QRect(9, 2, 6, 12));
      p.fillRect(QRect(2, 7, 5, 2), kBlue);
      p.fillRect(QRect(10, 7, 5, 2), kBlue);
      break;
  }
}

}  // namespace

// Every call paints a fresh 16 x 16 pixmap; nothing is cached between calls.
QIcon editorGlyph(EditorGlyph glyph) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter, glyph);
  // Painting is ended before the pixmap is handed to the icon.
  painter.end();
  return QIcon(pixmap);
}

}  // namespace quorix
