// SPDX-License-Identifier: GPL-2.0-or-later
#include "SplashWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace quorix {

// Frameless, always-on-top window that paints an SVG over its fixed size. Each show centres it on
// the primary screen and starts a single-shot timer; the timeout or a mouse press calls finish,
// which stops the timer and closes the window.
SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(QStringLiteral(":/quorix/splash.svg")) {
  setWindowTitle(QStringLiteral("About ..."));
  setFixedSize(452, 302);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &SplashWindow::finish);
}

void SplashWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  picture_.render(&painter, QRectF(rect()));
}

void SplashWindow::showEvent(QShowEvent* event) {
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  timer_.start(kShowMs);  // every showing gets its own 6 s
  QWidget::showEvent(event);
}

void SplashWindow::mousePressEvent(QMouseEvent*) { finish(); }

void SplashWindow::finish() {
  // Stopping the timer first keeps timerRunning false after a click-close.
  timer_.stop();
  close();
}

}  // namespace quorix
