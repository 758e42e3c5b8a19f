// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QSvgRenderer>
#include <QTimer>
#include <QWidget>

namespace quorix {

// The splash and About window: our picture of 452 x 302, no frame, always on
// top; it closes after 6 s or at a click on the picture.
class SplashWindow : public QWidget {
  Q_OBJECT
public:
  static constexpr int kShowMs = 6000;
  explicit SplashWindow(QWidget* parent = nullptr);
  bool timerRunning() const { return timer_.isActive(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void finish();
  QSvgRenderer picture_;
  QTimer timer_;
};

}  // namespace quorix
