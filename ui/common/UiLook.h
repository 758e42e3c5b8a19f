#pragma once
#include <QColor>
#include <QFont>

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

inline QColor colourOf(uint32_t word) {
  return QColor(colourRed(word), colourGreen(word), colourBlue(word));
}

}  // namespace quorix
