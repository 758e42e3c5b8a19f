// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ColourWords.h"

namespace quorix {

// "MS Sans Serif" 8 point becomes the platform's sans-serif at 8 points;
// "Courier New" becomes DejaVu Sans Mono at the given pixel height.
inline QFont dialogFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

inline QFont monospaceFont(int pixelSize) {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(pixelSize);
  return font;
}

// Puts a window in the middle of the screen's free area, before it is shown.
inline void centreOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

inline QColor colourOf(uint32_t word) {
  return QColor(colourRed(word), colourGreen(word), colourBlue(word));
}

}  // namespace quorix
