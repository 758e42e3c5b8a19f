// SPDX-License-Identifier: GPL-2.0-or-later
#include "IconSet.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include "ColourWords.h"

namespace quorix {

namespace {

// Renders the SVG resource at `path` scaled to fill `size`. The pixmap is cleared to transparent
// first, so any area the drawing leaves untouched stays see-through.
QPixmap renderSvg(const QString& path, QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(path);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

// Which piece of the bar is drawn. Left and Right get rounded corners on their outer side; Middle
// is a plain rectangle.
enum class PieceKind { Left, Middle, Right };

// A piece of the segmented progress bar: three 5-px cells (two for the right
// end, which ends in a rounded cap); `level` cells are filled.
QPixmap progressPiece(PieceKind kind, int level) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor frame(0x4a, 0x5a, 0x6a), empty(0xf4, 0xf4, 0xf4);
  const QColor fill(colourRed(ColourWord::LightGreen), colourGreen(ColourWord::LightGreen),
                    colourBlue(ColourWord::LightGreen));
  const QColor fillDark(0x2e, 0x9e, 0x3a);
  // The Right piece has only two cells. A level of 3 on it fills two, because the loop below stops
  // at `cells`.
  const int cells = kind == PieceKind::Right ? 2 : 3;
  // The outline runs past the pixmap on each side that joins a neighbour. Left spans 0.5 to 16 and
  // Middle spans -1 to 16. The clip below cuts at x 15, so those sides lose their frame line and
  // rounded corners, and the pieces read as one bar side by side.
  QRectF body(0, 3.5, 15, 10);
  QPainterPath outline;
  if (kind == PieceKind::Left) {
    outline.addRoundedRect(body.adjusted(0.5, 0, 1, 0), 3, 3);
  } else if (kind == PieceKind::Right) {
    outline.addRoundedRect(body.adjusted(-1, 0, -0.5, 0), 3, 3);
  } else {
    outline.addRect(body.adjusted(-1, 0, 1, 0));
  }
  p.setClipRect(QRect(0, 0, 15, 16));
  p.fillPath(outline, empty);
  // Each cell is 4 px wide on a 5-px step. Example: Middle at level 2 fills x 0.5–4.5 and 5.5–9.5
  // from y 4.5 to 12.5, each with a darker strip over its bottom 2 px (10.5–12.5).
  for (int c = 0; c < level && c < cells; ++c) {
    QRectF cell(c * 5 + 0.5, 4.5, 4, 8);
    p.fillRect(cell, fill);
    p.fillRect(QRectF(cell.left(), cell.bottom() - 2, cell.width(), 2), fillDark);
  }
  // The frame is drawn last, so it lies over the edges of the fill.
  p.setPen(QPen(frame, 1));
  p.drawPath(outline);
  return pixmap;
}

}  // namespace

// Built once, on the first call, as a function-local static; later calls return the same set.
const IconSet& IconSet::instance() {
  static const IconSet set;
  return set;
}

IconSet::IconSet() {
  const struct {
    Icon icon;
    const char* file;
  } pictures[] = {
      {Icon::Padlock, "padlock"},
      {Icon::BlueArrow, "blue-arrow"},
      {Icon::BlankPage, "blank-page"},
      {Icon::RedCross, "red-cross"},
      {Icon::GreenTick, "green-tick"},
      {Icon::NoEntry, "no-entry"},
      {Icon::Hourglass, "hourglass"},
      {Icon::YellowQuestion, "yellow-question"},
      {Icon::BlueQuestion, "blue-question"},
      {Icon::GreyChip, "grey-chip"},
      {Icon::RunningFigure, "running-figure"},
      {Icon::LightBulb, "light-bulb"},
      {Icon::YellowTriangle, "yellow-triangle"},
  };
  // Each listed picture goes to the slot its Icon names. Slots not listed here or below stay null
  // pixmaps.
  for (const auto& picture : pictures)
    icons_[iconIndex(picture.icon)] = renderSvg(
        QStringLiteral(":/quorix/icons/%1.svg").arg(QLatin1String(picture.file)), QSize(16, 16));
  // Progress pieces take consecutive slots from each piece's base index, one per filled level.
  // Left and Middle get four (levels 0–3) and Right gets three (0–2). So ProgressMiddle + 2 is a
  // middle piece with two cells filled.
  for (int level = 0; level <= 3; ++level) {
    icons_[iconIndex(Icon::ProgressLeft) + level] = progressPiece(PieceKind::Left, level);
    icons_[iconIndex(Icon::ProgressMiddle) + level] = progressPiece(PieceKind::Middle, level);
    if (level <= 2)
      icons_[iconIndex(Icon::ProgressRight) + level] = progressPiece(PieceKind::Right, level);
  }
  // lamp() indexes this array by the Lamp value cast to int, so this order must match the Lamp
  // enum's order.
  const char* lampFiles[] = {"lamp-off", "lamp-off-pressed", "lamp-lit", "lamp-lit-pressed"};
  for (int i = 0; i < 4; ++i)
    lamps_[i] = renderSvg(QStringLiteral(":/quorix/lamps/%1.svg").arg(QLatin1String(lampFiles[i])),
                          QSize(50, 20));
}

// An index outside the array yields the shared empty pixmap instead of reading past the end.
const QPixmap& IconSet::icon(int index) const {
  if (index < 0 || index >= kIconCount) return empty_;
  return icons_[index];
}

// Nothing is drawn for a null pixmap, whether from an unfilled slot or an index out of range.
void IconSet::draw(QPainter& painter, int x, int y, int index) const {
  const QPixmap& pixmap = icon(index);
  if (!pixmap.isNull()) painter.drawPixmap(x, y, pixmap);
}

}  // namespace quorix
