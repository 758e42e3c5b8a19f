// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelCsvTools.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>

#include "ChannelCsv.h"
#include "FileSave.h"

namespace quorix {

namespace {

// The image with its lists, or the exit status after saying why not.
struct LoadedImage {
  // Set only when the tables loaded; callers check failure before dereferencing it.
  std::optional<ChannelImage> image;
  ChannelTables tables;
  // Zero after a good load, 2 when the image cannot be read, 1 when its tables are refused.
  int failure = 0;
};

// Prints every load warning before deciding, so a refused image still shows what was noticed on
// the way.
LoadedImage loadImage(const std::string& path, std::ostream& err) {
  LoadedImage loaded;
  Outcome<ChannelImage> read = readChannelImage(path, NumberMode::Decimal);
  if (!read) {
    err << "Error: " << read.message() << '\n';
    loaded.failure = 2;
    return loaded;
  }
  loaded.tables = read->load();
  for (const std::string& warning : loaded.tables.warnings) err << "Warning: " << warning << '\n';
  if (!loaded.tables.ok()) {
    err << "Error: " << path << ": " << loaded.tables.error << '\n';
    loaded.failure = 1;
    return loaded;
  }
  // The image is moved out only once its tables are known good, so a failed load never carries a
  // half-usable image.
  loaded.image = std::move(read).value();
  return loaded;
}

std::vector<ListRow> listRows(const std::vector<TableRow>& table) {
  std::vector<ListRow> rows;
  rows.reserve(table.size());
  // One list row per table row, in table order.
  for (const TableRow& row : table) rows.push_back(ListRow::of(row, false));
  return rows;
}

// Reports a failed write as one error line naming the path; true when the file was saved.
bool save(const std::string& path, std::span<const std::uint8_t> bytes, std::ostream& err) {
  if (const IoStatus saved = saveFile(path, bytes); !saved) {
    err << "Error: cannot write " << path << ": " << saved.message() << '\n';
    return false;
  }
  return true;
}

bool saveText(const std::string& path, const std::string& text, std::ostream& err) {
  // Writes exactly the string's characters as bytes, with no terminating zero.
  return save(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, err);
}

std::optional<std::string> readText(const std::string& path, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  // Reading through the stream buffer leaves the stream state as it was after opening, so only a
  // failed open reaches the error branch, which reports errno.
  if (in) text.assign(std::istreambuf_iterator<char>(in), {});
  if (!in && !in.eof()) {
    err << "Error: cannot read " << path << ": " << std::strerror(errno) << '\n';
    return std::nullopt;
  }
  return text;
}

}  // namespace

// The load's status is passed on unchanged (2 for an unreadable image, 1 for refused tables); the
// channels file is written before the transponders file, and a failed first write skips the
// second.
int exportChannelsCsv(const std::string& imagePath, const std::string& csvPath, char separator,
                      std::ostream& out, std::ostream& err) {
  const LoadedImage loaded = loadImage(imagePath, err);
  if (loaded.failure) return loaded.failure;
  const std::vector<ListRow> channels = listRows(loaded.tables.channels);
  const std::vector<ListRow> transponders = listRows(loaded.tables.transponders);
  const std::string transponderPath = transpondersCsvName(csvPath);
  const CsvStyle style{separator, true};
  if (!saveText(csvPath, channelsCsv(channels, *loaded.image, style), err) ||
      !saveText(transponderPath, transpondersCsv(transponders, *loaded.image, style), err))
    return 1;
  out << channels.size() << " channels written to " << csvPath << ", "
      << transponderCount(transponders) << " transponders to " << transponderPath << '\n';
  return 0;
}

// Writes a copy to outPath and leaves imagePath untouched; an unreadable CSV returns 2, and an
// import or write-back failure returns 1 before anything is saved.
int applyChannelsCsv(const std::string& imagePath, const std::string& csvPath,
                     const std::string& outPath, std::ostream& out, std::ostream& err) {
  const LoadedImage loaded = loadImage(imagePath, err);
  if (loaded.failure) return loaded.failure;
  const std::optional<std::string> csv = readText(csvPath, err);
  if (!csv) return 2;
  // The CSV is matched against the current channel rows and transponder count, so nothing is
  // applied unless the whole file is accepted.
  const Outcome<ImportedChannels> imported =
      importChannelsCsv(*csv, listRows(loaded.tables.channels), *loaded.image,
                        transponderCount(listRows(loaded.tables.transponders)));
  if (!imported) {
    err << "Error: " << csvPath << ": " << imported.message() << "; nothing was applied.\n";
    return 1;
  }
  const Outcome<WrittenImage> written = loaded.image->writeBack(imported->rows);
  if (!written) {
    err << "Error: " << written.message() << '\n';
    return 1;
  }
  if (!save(outPath, written->image, err)) return 1;
  out << imported->changedRows << " channels changed, ";
  // Added and deleted counts appear only when nonzero, e.g. "3 channels changed, 1 added, 5
  // channel records written anew to out.bin".
  if (imported->addedRows > 0) out << imported->addedRows << " added, ";
  if (imported->deletedRows > 0) out << imported->deletedRows << " deleted, ";
  out << written->changedRecords
      << " channel records written anew to " << outPath << '\n';
  return 0;
}

}  // namespace quorix
