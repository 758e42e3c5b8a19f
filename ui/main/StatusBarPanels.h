// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QWidget>

#include "StatusBarState.h"

namespace quorix {

// The status bar: device, message and firmware panels of 250, 350 and 50
// pixels (the last one takes what is left of the bar), each drawn by hand
// from the status bar's state.
class StatusBarPanels : public QWidget {
  Q_OBJECT
public:
  static constexpr int kDeviceWidth = 250;
  static constexpr int kMessageWidth = 350;
  static constexpr int kFirmwareWidth = 50;

  StatusBarPanels(StatusBarState& state, QWidget* parent = nullptr);
  // Repaints at once, as the window does after every status change.
  void refreshNow();
  QRect panelRect(int panel) const;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

private:
  void paintPanel(QPainter& painter, const QRect& rect, const StatusBarState::PanelLook& look);
  StatusBarState& state_;
};

}  // namespace quorix
