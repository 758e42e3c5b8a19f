// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdio>
#include <string>

namespace quorix {

// Where quorix-cli writes: console lines (time-stamped as the window's console
// does, or bare), notification lines, and on a terminal one live progress bar
// that is cleared before other output and drawn again after it.
class ConsoleOutput {
public:
  ConsoleOutput(bool plain, bool terminal) : plain_(plain), terminal_(terminal) {}

  void consoleLine(const std::string& text);  // a reply of the guard
  void infoLine(const std::string& text);     // notifications and area results
  // Terminal only; `after` goes beside the bar (the job's times).
  void showBar(int area, const std::string& action, int steps, const std::string& after = {});
  void endBar();
  bool terminal() const { return terminal_; }

private:
  void clearBar();
  void redrawBar();
  bool plain_;
  bool terminal_;
  bool barShown_ = false;
  std::string bar_;
};

// The prefix of a console line: the local time, "dd-MM-yyyy @ hh:mm:ss - ".
std::string consoleTimestamp();
// Makes a guard text printable on one line: each run of line breaks (CR or LF)
// becomes one blank, none at the start, and zero characters (notification 10
// counts one) are dropped.
std::string printable(const std::string& text);

}  // namespace quorix
