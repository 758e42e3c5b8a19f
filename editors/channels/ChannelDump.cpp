/*
 * Loads an image's channel and transponder tables and prints each row as an eight-digit hex tag
 * and its text, channels first. Warnings and any error go to the error stream; the result is 0
 * only when the load succeeded.
 */
#include "ChannelDump.h"

#include <cstdio>
#include <vector>

#include "ChannelTables.h"

namespace quorix {

namespace {

void printRows(const std::vector<TableRow>& rows, std::ostream& out) {
  for (const TableRow& row : rows) {
    char tag[12];
    std::snprintf(tag, sizeof tag, "%08X ", unsigned{row.tag});
    out << tag << row.text << '\n';
  }
}

}  // namespace

int dumpChannelTables(const std::string& imagePath, NumberMode mode, std::ostream& out,
                      std::ostream& err) {
  const ChannelTables tables = loadChannelTables(imagePath, mode);
  printRows(tables.channels, out);
  printRows(tables.transponders, out);
  out.flush();
  for (const std::string& warning : tables.warnings) err << "Warning: " << warning << '\n';
  if (!tables.ok()) err << "Error: " << tables.error << '\n';
  return tables.ok() ? 0 : 1;
}

}  // namespace quorix
