// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QLabel>

namespace quorix {

// A label that does something when clicked (the console's logbook label,
// the Diagnostics page's "Factory hardware check").
class ClickableLabel : public QLabel {
  Q_OBJECT
public:
  using QLabel::QLabel;
signals:
  void clicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace quorix
