// SPDX-License-Identifier: GPL-2.0-or-later
#include "HexFieldEdit.h"

#include <QKeyEvent>

namespace quorix {

// Returning true eats the key. Enter is eaten only when swallowEnter_ is set, and the editing and
// moving keys listed go on to the line edit. Any other key passes only if its text is a single hex
// digit, so keys with no text or with several characters are eaten.
bool HexKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return swallowEnter_;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape: return false;
    default: break;
  }
  const QString text = key->text();
  if (text.size() == 1) {
    const QChar c = text.at(0);
    const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                     (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'));
    return !hex;
  }
  return true;
}

void makeHexField(QLineEdit* edit, int maxLength, bool swallowEnter) {
  edit->setMaxLength(maxLength);
  edit->installEventFilter(new HexKeyFilter(edit, swallowEnter));
  // setText with the upper-case text fires textChanged again, but upper then equals text and the
  // lambda returns at once. The cursor is put back because setText moves it to the end.
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
    const QString upper = text.toUpper();
    if (upper == text) return;
    const int cursor = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(cursor);
  });
}

}  // namespace quorix
