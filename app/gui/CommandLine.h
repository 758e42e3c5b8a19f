// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QString>
#include <QStringList>

namespace quorix {

// What the desktop program was started with.
struct GuiOptions {
  QString port = QStringLiteral("sim");
  QString filesDir;
  QString firstFile;  // kept for the File Editor
  bool help = false;
  bool version = false;
};

// Reads the arguments (program name first). False with `error` set when they
// make no sense; nothing here needs a display.
bool parseGuiOptions(const QStringList& arguments, GuiOptions& options, QString& error);
QString guiUsage();
QString guiVersionLine();

}  // namespace quorix
