// SPDX-License-Identifier: GPL-2.0-or-later
#include "CommandLine.h"

#include <QCommandLineParser>

namespace quorix {

// Returns false with `error` set on the first problem. `options` may then be partly filled.
// Single-dash words parse as long options, so "-port sim" works like "--port sim".
bool parseGuiOptions(const QStringList& arguments, GuiOptions& options, QString& error) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // Option descriptions stay empty because guiUsage supplies the help text, not the parser.
  const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("PORT"));
  const QCommandLineOption filesDir(QStringLiteral("files-dir"), QString(), QStringLiteral("DIR"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringLiteral("version"));
  parser.addOptions({port, filesDir, help, version});
  parser.addPositionalArgument(QStringLiteral("file"), QString());
  if (!parser.parse(arguments)) {
    error = parser.errorText();
    return false;
  }
  options.help = parser.isSet(help);
  options.version = parser.isSet(version);
  // `options.port` keeps the caller's value unless --port is given. An explicitly empty value such
  // as "--port=" is refused.
  if (parser.isSet(port)) options.port = parser.value(port);
  if (options.port.isEmpty()) {
    error = QStringLiteral("--port needs a port, e.g. sim");
    return false;
  }
  options.filesDir = parser.value(filesDir);
  // An absent --files-dir leaves an empty string, meaning the default folder. A given but empty
  // value is an error.
  if (parser.isSet(filesDir) && options.filesDir.isEmpty()) {
    error = QStringLiteral("--files-dir needs a folder");
    return false;
  }
  const QStringList files = parser.positionalArguments();
  // More than one positional argument is refused, and the message says how many there were.
  if (files.size() > 1) {
    error = QStringLiteral("one file at most, got %1").arg(files.size());
    return false;
  }
  // With no file given, firstFile keeps whatever the caller set.
  if (!files.isEmpty()) options.firstFile = files.first();
  return true;
}

// The usage text is written by hand, to match the empty descriptions given to the parser.
QString guiUsage() {
  return QStringLiteral(
      "Usage: quorix [options] [FILE]\n"
      "The Quorix desktop program: reads and writes a receiver's flash and EEPROM through\n"
      "the Quorix interface. Without hardware it runs on the simulated box and receiver.\n\n"
      "Options:\n"
      "  --port PORT       sim (default), sim:OPTIONS, ppdev:/dev/parportN[@BASE], direct,\n"
      "                    plugin:/path/lib.so[?OPTS]  (quorix-cli --help lists the sim options)\n"
      "  --files-dir DIR   keep the settings, the logbook and the temporary flash image in\n"
      "                    DIR (by default the per-user data folder when installed, the\n"
      "                    program's folder in a build)\n"
      "  -h, --help        show this text and exit\n"
      "  --version         show the version and exit\n\n"
      "FILE is opened by the File Editor (\"Hex Editor\").\n"
      "A second start while quorix runs brings the running window to the front and exits.\n");
}

QString guiVersionLine() {
  // The leading text is fixed, and the build's QUORIX_VERSION is joined in by string-literal
  // concatenation.
  return QStringLiteral("Quorix Interface Software - Version 2.99a (quorix " QUORIX_VERSION ")");
}

}  // namespace quorix
