// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QLineEdit>
#include <QObject>

namespace quorix {

// The key filter of every hexadecimal field: 0-9, A-F, a-f and Backspace go
// through (and the keys that only move the text cursor); everything else is
// discarded. Enter is either swallowed (the dialogs' strip, where it must
// not close the dialog) or left to the field's returnPressed.
class HexKeyFilter : public QObject {
public:
  HexKeyFilter(QObject* parent, bool swallowEnter) : QObject(parent), swallowEnter_(swallowEnter) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool swallowEnter_;
};

// Makes `edit` a hexadecimal field of at most `maxLength` digits that shows
// upper case.
void makeHexField(QLineEdit* edit, int maxLength, bool swallowEnter);

}  // namespace quorix
