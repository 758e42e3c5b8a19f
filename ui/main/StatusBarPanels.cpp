// SPDX-License-Identifier: GPL-2.0-or-later
#include "StatusBarPanels.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "IconSet.h"
#include "UiLook.h"

namespace quorix {

// Draws three status panels from a shared StatusBarState, reading the device, message and firmware
// looks afresh on each paint and each tool-tip request. panelRect gives the layout that both
// painting and tool-tip hit-testing use.
StatusBarPanels::StatusBarPanels(StatusBarState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
  setFont(dialogFont());
  // paintEvent fills the whole rect first, so Qt need not erase the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setStatusTip(
      QStringLiteral("This is the statusbar, shows hard- and software related information."));
}

// repaint paints synchronously, unlike update, which would wait for the event loop.
void StatusBarPanels::refreshNow() { repaint(); }

QRect StatusBarPanels::panelRect(int panel) const {
  switch (panel) {
    case 0: return QRect(0, 0, kDeviceWidth, height());
    case 1: return QRect(kDeviceWidth + 2, 0, kMessageWidth, height());
    default: {
      const int left = kDeviceWidth + kMessageWidth + 4;
      // The last panel starts at 250 + 350 + 4 = 604, leaving 2-pixel gaps between panels; on a
      // 700-pixel bar it is 96 wide, and on a 630-pixel bar it keeps 50.
      return QRect(left, 0, std::max(kFirmwareWidth, width() - left), height());
    }
  }
}

void StatusBarPanels::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  paintPanel(painter, panelRect(0), state_.devicePanel());
  paintPanel(painter, panelRect(1), state_.messagePanel());
  paintPanel(painter, panelRect(2), state_.firmwarePanel());
}

void StatusBarPanels::paintPanel(QPainter& painter, const QRect& rect,
                                 const StatusBarState::PanelLook& look) {
  QColor fill = palette().window().color();
  // Any other fill value keeps the window colour.
  if (look.fill == StatusBarState::Fill::LightGreen) fill = colourOf(ColourWord::LightGreen);
  if (look.fill == StatusBarState::Fill::LightRed) fill = colourOf(ColourWord::LightRed);
  painter.fillRect(rect, fill);
  // A sunken edge, as status panels have.
  painter.setPen(palette().dark().color());
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  painter.setPen(palette().light().color());
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
  // An empty text skips the icon as well.
  if (look.text.empty()) return;
  painter.save();
  painter.setClipRect(rect.adjusted(1, 1, -1, -1));
  painter.setPen(Qt::black);
  const QFontMetrics metrics(font());
  // Long texts (a firmware identification in the narrow last panel) end in
  // an ellipsis; the tool tip shows them whole.
  const QString text =
      metrics.elidedText(QString::fromStdString(look.text), Qt::ElideRight, rect.width() - 27);
  painter.drawText(rect.left() + 25, rect.top() + 2 + metrics.ascent(), text);
  if (look.icon != 0) IconSet::instance().draw(painter, rect.left() + 4, rect.top() + 1, look.icon);
  painter.restore();
}

}  // namespace quorix

namespace quorix {

bool StatusBarPanels::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const QPoint at = static_cast<QHelpEvent*>(event)->pos();
  const StatusBarState::PanelLook looks[] = {state_.devicePanel(), state_.messagePanel(),
                                             state_.firmwarePanel()};
  for (int panel = 0; panel < 3; ++panel) {
    if (!panelRect(panel).contains(at)) continue;
    // Passing the panel's rect hides the tip once the pointer leaves that panel.
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                       QString::fromStdString(looks[panel].text), this, panelRect(panel));
    return true;
  }
  // Points in the gaps, such as x = 250 or 251, hit no panel; the event is still consumed.
  QToolTip::hideText();
  return true;
}

}  // namespace quorix
