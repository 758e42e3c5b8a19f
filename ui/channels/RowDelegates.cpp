// SPDX-License-Identifier: GPL-2.0-or-later
#include "RowDelegates.h"

#include <QApplication>
#include <QPainter>
#include <string>

#include "ChannelTables.h"
#include "EditorIcons.h"
#include "LineFields.h"
#include "RowListModel.h"
#include "UiLook.h"

namespace quorix {

namespace {

// Row fills: dark blue when selected, two alternating blues for even and odd rows, full blue
// behind heading titles and light grey behind copied channel cells.
const QColor kSelectedFill(0, 0, 128);
const QColor kEvenFill(208, 224, 240);
const QColor kOddFill(160, 224, 240);
const QColor kHeadingFill(0, 0, 255);
const QColor kCopiedChannelFill(224, 224, 224);

// Latin-1 maps each byte of the field to one character, so no byte is dropped or merged.
QString text(std::string_view field) {
  return QString::fromLatin1(field.data(), qsizetype(field.size()));
}

const QFont& rowFont() {
  static const QFont font = monospaceFont(13);
  return font;
}

const QFont& boldRowFont() {
  static const QFont font = [] {
    QFont bold = monospaceFont(13);
    bold.setBold(true);
    return bold;
  }();
  return font;
}

// Text at (x, y) with its top left there; a background fills the text's own
// box first when given.
void drawText(QPainter& p, int x, int y, const QString& s, const QColor& background = {}) {
  const QFontMetrics metrics(p.font());
  // The box is only as wide as the text itself, so a background covers the text, not the whole
  // column.
  const QRect box(x, y, metrics.horizontalAdvance(s), metrics.height());
  if (background.isValid()) p.fillRect(box, background);
  p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s);
}

void drawIcon(QPainter& p, int x, int y, EditorIcon icon) {
  p.drawPixmap(x, y, editorPixmap(icon));
}

// What both delegates take from the option and the model before painting a row.
struct RowLook {
  QRect rect;
  int top = 0;  // where texts and icons start: the row's top + 1
  bool selected = false;
  QColor fill;
};

RowLook lookOf(const QStyleOptionViewItem& option, const QModelIndex& index) {
  RowLook look;
  look.rect = option.rect;
  look.top = option.rect.top() + 1;
  look.selected = index.data(RowListModel::SelectedRole).toBool();
  // The selection comes from the model's SelectedRole, not the view's option state; row 0 gets the
  // even fill, row 1 the odd one.
  look.fill = look.selected ? kSelectedFill : (index.row() % 2 == 0 ? kEvenFill : kOddFill);
  return look;
}

int toInt(std::string_view field) { return fieldNumber(field); }

// True only for a field of zeros and blanks holding at least one zero: "  0" and "00" are zero,
// while "", "   " and " 10" are not.
bool isZeroField(std::string_view field) {
  bool digit = false;
  for (char c : field) {
    if (c == ' ') continue;
    if (c != '0') return false;
    digit = true;
  }
  return digit;
}

}  // namespace

QSize ChannelRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {760, kEditorRowHeight};
}

void ChannelRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  QPainter& p = *painter;
  const RowLook look = lookOf(option, index);
  // Saved and restored so the font and pen set here do not carry over to the next row.
  p.save();
  p.fillRect(look.rect, look.fill);
  p.setFont(rowFont());
  p.setPen(look.selected ? Qt::white : Qt::black);
  const int x0 = look.rect.left();
  const int y = look.top;

  // Row numbers count from 1 and are padded to four places: row index 6 shows as "   7".
  drawText(p, x0 + 10, y, QString::number(index.row() + 1).rightJustified(4));
  const std::string line = index.data(Qt::DisplayRole).toString().toStdString();
  const std::vector<std::string_view> fields = lineFields(line);
  if (!fields.empty()) drawText(p, x0 + 80, y, text(fields[0]));
  EditorIcon icon;
  if (fields.size() > 1 && categoryIcon(toInt(fields[1]), icon)) drawIcon(p, x0 + 55, y, icon);
  // Flag icons need at least five fields; fields 2 and 3 are compared with the exact text "0", and
  // field 4 picks a tick or a cross.
  if (fields.size() > 4) {
    if (fields[2] != "0") drawIcon(p, x0 + 230, y, EditorIcon::YellowSun);
    if (fields[3] != "0") drawIcon(p, x0 + 280, y, EditorIcon::ClosedPadlock);
    drawIcon(p, x0 + 340, y, fields[4] != "0" ? EditorIcon::GreenTick : EditorIcon::RedCross);
  }
  static constexpr int kColumns[] = {385, 435, 490, 545, 600, 655, 710};
  // Fields 5 to 11 go to seven fixed columns; a line with fewer fields simply leaves the last
  // columns empty.
  for (int i = 0; i < 7 && static_cast<std::size_t>(5 + i) < fields.size(); ++i)
    drawText(p, x0 + kColumns[i], y, text(fields[5 + i]));
  p.restore();
}

QSize TransponderRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {760, kEditorRowHeight};
}

void TransponderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QPainter& p = *painter;
  const RowLook look = lookOf(option, index);
  const quint32 tag = index.data(RowListModel::TagRole).value<quint32>();
  const std::string line = index.data(Qt::DisplayRole).toString().toStdString();
  const std::vector<std::string_view> fields = lineFields(line);
  const int x0 = look.rect.left();
  const int y = look.top;
  p.save();
  p.setFont(rowFont());

  // Transponder rows are filled edge to edge and pass that fill on as the text background.
  if (tag & kTransponderRowBit) {
    p.fillRect(look.rect, look.fill);
    p.setPen(look.selected ? Qt::white : Qt::black);
    const QColor back = look.fill;
    if (fields.size() > 0) drawText(p, x0 + 10, y, text(fields[0]), back);
    drawIcon(p, x0 + 60, y, EditorIcon::GreenWave);
    if (fields.size() > 1) drawText(p, x0 + 80, y, text(fields[1]), back);
    drawIcon(p, x0 + 210, y, EditorIcon::SatelliteDish);
    if (fields.size() > 2) drawText(p, x0 + 230, y, text(fields[2]), back);
    if (fields.size() > 3) drawText(p, x0 + 300, y, text(fields[3]), back);
    if (fields.size() > 4) drawText(p, x0 + 360, y, text(fields[4]), back);
    // The Empty Channel line (TID 0) has no tuning to show.
    if (fields.size() > 7 && !isZeroField(fields[2])) {
      // Fields 5, 6 and 7 are numbers turned into display text for symbol rate, FEC and tuning
      // flags.
      drawText(p, x0 + 440, y, QString::fromStdString(symbolRateText(toInt(fields[5]))), back);
      drawText(p, x0 + 500, y, QString::fromStdString(fecText(toInt(fields[6]))), back);
      drawText(p, x0 + 540, y, QString::fromStdString(tuningFlagsText(toInt(fields[7]))), back);
    }
    p.restore();
    return;
  }

  // Other rows: selected ones are filled whole; unselected ones get the row's stripe on the first
  // 60 pixels and from x 730 on, with the button colour between.
  if (look.selected) {
    p.fillRect(look.rect, kSelectedFill);
    p.setPen(Qt::white);
  } else {
    const QColor strip = index.row() % 2 == 0 ? kEvenFill : kOddFill;
    p.fillRect(QRect(x0, look.rect.top(), 60, look.rect.height()), strip);
    p.fillRect(QRect(x0 + 60, look.rect.top(), 670, look.rect.height()),
               QApplication::palette().color(QPalette::Button));
    // max keeps the right stripe from getting a negative width when the row is narrower than 730.
    p.fillRect(
        QRect(x0 + 730, look.rect.top(), std::max(0, look.rect.width() - 730), look.rect.height()),
        strip);
    p.setPen(Qt::black);
  }
  // An invalid colour: drawText then fills no background, so a selected channel row keeps its
  // selection fill.
  const QColor none;
  if (tag == kHeadingRowTag) {
    p.setFont(boldRowFont());
    p.setPen(Qt::white);
    const QColor blue = kHeadingFill;
    drawText(p, x0 + 80, y, QStringLiteral(" Item "), blue);
    drawText(p, x0 + 130, y, QStringLiteral(" Channel Name        "), blue);
    // Eight blanks make the blue box behind the three flag icons at x 305, 325 and 345.
    drawText(p, x0 + 300, y, QString(8, QLatin1Char(' ')), blue);
    drawIcon(p, x0 + 305, y, EditorIcon::YellowSun);
    drawIcon(p, x0 + 325, y, EditorIcon::OpenPadlock);
    drawIcon(p, x0 + 345, y, EditorIcon::YellowTriangle);
    static constexpr struct {
      int x;
      const char* title;
    } kTitles[] = {{366, " SID   "}, {424, " VPID  "}, {482, " APID  "},
                   {540, " VECM  "}, {598, " AECM  "}, {656, " PCR   "}};
    for (const auto& title : kTitles)
      drawText(p, x0 + title.x, y, QLatin1String(title.title), blue);
  } else if (tag == kCountRowTag) {
    drawText(p, x0 + 80, y, text(line) + QStringLiteral(" channel object(s)"));
  } else if (tag != kSpacerRowTag && fields.size() >= 13) {
    const QColor grey = look.selected ? none : kCopiedChannelFill;
    // Field 12, stripped of leading blanks, goes first with a trailing space; when nothing is
    // left, nothing is drawn.
    drawText(p, x0 + 80, y,
             withoutLeadingBlanks(fields[12]).empty()
                 ? QString()
                 : QString::fromStdString(withoutLeadingBlanks(fields[12])) + QLatin1Char(' '),
             grey);
    // Four leading blanks leave room for the category icon drawn over them at x 135.
    drawText(p, x0 + 130, y, QStringLiteral("    ") + text(fields[0]) + QLatin1Char(' '), grey);
    EditorIcon icon;
    if (categoryIcon(toInt(fields[1]), icon)) drawIcon(p, x0 + 135, y, icon);
    drawText(p, x0 + 300, y, QString(8, QLatin1Char(' ')), grey);
    if (fields[2] != "0") drawIcon(p, x0 + 305, y, EditorIcon::YellowSun);
    if (fields[3] != "0") drawIcon(p, x0 + 325, y, EditorIcon::ClosedPadlock);
    drawIcon(p, x0 + 345, y, fields[4] != "0" ? EditorIcon::GreenTick : EditorIcon::RedCross);
    static constexpr int kColumns[] = {366, 424, 482, 540, 598, 656};
    // Fields 6 to 11 fill six columns, each padded with one blank on both sides; field 5 is not
    // shown.
    for (int i = 0; i < 6; ++i)
      drawText(p, x0 + kColumns[i], y, QLatin1Char(' ') + text(fields[6 + i]) + QLatin1Char(' '),
               grey);
  }
  p.restore();
}

}  // namespace quorix
