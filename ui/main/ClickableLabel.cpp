// SPDX-License-Identifier: GPL-2.0-or-later
#include "ClickableLabel.h"

#include <QMouseEvent>

namespace quorix {

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  // Only the left button emits clicked, but every press still reaches QLabel.
  if (event->button() == Qt::LeftButton) emit clicked();
  QLabel::mousePressEvent(event);
}

}  // namespace quorix
