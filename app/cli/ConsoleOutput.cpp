// SPDX-License-Identifier: GPL-2.0-or-later
#include "ConsoleOutput.h"

#include "LocalTime.h"

namespace quorix {

std::string consoleTimestamp() { return localDateTime() + " - "; }

// Each CR or LF becomes one blank, never a leading or doubled one, and NULs vanish: "A\r\rB" gives
// "A B", and "A\r" gives "A ".
std::string printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else if (c != '\0') {
      out += c;
    }
  }
  return out;
}

// Erases the bar, prints the line, then redraws the bar, so the bar always stays on the last line;
// plain output omits the timestamp.
void ConsoleOutput::consoleLine(const std::string& text) {
  clearBar();
  std::printf("%s%s\n", plain_ ? "" : consoleTimestamp().c_str(), printable(text).c_str());
  redrawBar();
  std::fflush(stdout);
}

void ConsoleOutput::infoLine(const std::string& text) {
  clearBar();
  std::printf("%s\n", printable(text).c_str());
  redrawBar();
  std::fflush(stdout);
}

void ConsoleOutput::showBar(int area, const std::string& action, int steps,
                            const std::string& after) {
  if (!terminal_) return;
  constexpr int kWidth = 32;
  // Steps beyond the width fill the bar completely, e.g. 40 steps still draw 32 '#'.
  const int filled = steps > kWidth ? kWidth : steps;
  char head[48];
  std::snprintf(head, sizeof head, "Area %2d %-12s [", area, action.c_str());
  bar_ = std::string(head) + std::string(filled, '#') + std::string(kWidth - filled, '.') + "]";
  if (!after.empty()) bar_ += " " + after;
  redrawBar();
  std::fflush(stdout);
}

void ConsoleOutput::endBar() {
  clearBar();
  bar_.clear();
}

// Carriage return plus erase-to-end-of-line wipes the bar in place; barShown_ avoids erasing a
// line that holds text.
void ConsoleOutput::clearBar() {
  if (!barShown_) return;
  std::printf("\r\033[K");
  barShown_ = false;
}

// Non-terminal output never draws a bar, so clearBar has nothing to erase there.
void ConsoleOutput::redrawBar() {
  if (!terminal_ || bar_.empty()) return;
  std::printf("\r\033[K%s", bar_.c_str());
  barShown_ = true;
}

}  // namespace quorix
