// SPDX-License-Identifier: GPL-2.0-or-later
#include "BackupFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "HexText.h"

namespace quorix {

namespace {

namespace fs = std::filesystem;

// Letters, digits, '.' and '-' only, so the name works in any shell and on
// any file system ("DSX6071/6072" becomes "DSX6071-6072").
std::string fileNamePart(const std::string& text) {
  // Example: "DSX6071/6072" keeps every letter and digit, and the '/' becomes one '-', giving
  // "DSX6071-6072". A run of other characters yields a single '-', a '.' is kept only after a
  // character that is not '.', and nothing is added while the part is still empty, so it never
  // starts with '-' or '.'.
  std::string part;
  for (char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       (c == '.' && !part.empty() && part.back() != '.');
    if (plain)
      part += c;
    else if (!part.empty() && part.back() != '-')
      part += '-';
  }
  while (!part.empty() && (part.back() == '-' || part.back() == '.')) part.pop_back();
  if (part.size() > 40) part.resize(40);
  return part;
}

std::string localTime(std::time_t when, const char* format) {
  std::tm local{};
  // localtime_r fills the caller's own std::tm, so saves running on different threads do not share
  // a static result.
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// Example stem: "YYYY-MM-DD_hh-mm-ss_DSX6071-6072_flash-areas_AM29LV800BB" plus "_" and the
// firmware part when there is one; a chip or firmware whose name part comes out empty is left out.
// An EEPROM stem ends at "_eeprom".
std::string nameStem(const Backup& b, std::time_t when) {
  std::string stem = localTime(when, "%Y-%m-%d_%H-%M-%S") + "_" + fileNamePart(b.board);
  if (b.kind == BackupKind::Eeprom) return stem + "_eeprom";
  stem += "_flash-areas";
  if (const std::string chip = fileNamePart(b.chip); !chip.empty()) stem += "_" + chip;
  if (const std::string firmware = fileNamePart(b.firmware); !firmware.empty())
    stem += "_" + firmware;
  return stem;
}

// The text file written beside the ".bin". Each area's range ends at start + size - 1: offset
// 00010000 with 0x10000 bytes reads "00010000-0001FFFF".
std::string description(const Backup& b, const std::string& binName) {
  std::string text;
  if (b.kind == BackupKind::Eeprom) {
    text = "EEPROM backup of a " + b.board + ", saved " + b.saved +
           " before the EEPROM was written or erased (2048 bytes, every byte read twice alike).\n";
  } else {
    text = "Flash backup of a " + b.board + " with " + (b.chip.empty() ? "an unknown chip" : b.chip) +
           ", firmware " + (b.firmware.empty() ? "not known" : b.firmware) + ", saved " + b.saved +
           ".\nThe areas \"Write Firmware\" erased right after, with their flash content from "
           "before:\n";
    for (const BackupArea& a : b.areas)
      text += "Area " + std::to_string(a.area) + ": offset " + hex8(a.offset) + "-" +
              hex8(a.offset + a.bytes.size() - 1) + ", flash " + hex8(a.busAddress) + "-" +
              hex8(a.busAddress + a.bytes.size() - 1) + "\n";
  }
  text += binName +
          " is a backup file, not a firmware image: \"Write Firmware\" refuses it.\n"
          "To restore it: \"Flash\" > \"Restore backup ...\" in the window, or\n"
          "  quorix-cli --restore " +
          binName + "\n";
  return text;
}

// Creates `path` only when no file of that name exists and writes `bytes`
// to the disk; on any failure the file is removed again. EEXIST tells the
// name is taken.
int writeExclusive(const std::string& path, const std::vector<uint8_t>& bytes) {
  // O_EXCL makes the open fail with EEXIST when the name exists, so a save never overwrites
  // another backup. Returns 0 or the errno value.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  size_t done = 0;
  int error = 0;
  // Short writes continue from `done`, EINTR retries, and a write of 0 bytes counts as EIO so the
  // loop cannot spin forever.
  while (done < bytes.size() && error == 0) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR)
      error = errno;
    else if (n == 0)
      error = EIO;
  }
  // fsync before close: the bytes are on disk before the caller reports the backup saved.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(path.c_str());
  return error;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::string backupFolderFor(const std::string& filesFolderGiven, const std::string& userFolder,
                            const std::string& filesFolder) {
  // The first non-empty of the three wins, and the backups always go to its "backups" subfolder.
  const std::string& base =
      !filesFolderGiven.empty() ? filesFolderGiven : !userFolder.empty() ? userFolder : filesFolder;
  return (fs::path(base) / "backups").string();
}

BackupFolder::BackupFolder(std::string folder, std::function<std::time_t()> now)
    : folder_(std::move(folder)), now_(std::move(now)) {
  // Without a clock the system time is used; a given one stamps the name and the header alike.
  if (!now_) now_ = [] { return std::time(nullptr); };
}

void BackupFolder::setKeepPerBoard(int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A negative count becomes 0, and 0 means no cap: removeBeyondCap then removes nothing.
  keepPerBoard_ = std::max(count, 0);
}

BackupResult BackupFolder::save(const Backup& given) {
  std::error_code error;
  // An existing folder is no error; only a folder that cannot be made stops the save.
  fs::create_directories(folder_, error);
  if (error) return {"", folder_ + ": " + error.message(), {}};
  Backup backup = given;
  const std::time_t when = now_();
  // The same `when` goes into the header and the file name, so both show the same second.
  backup.saved = localTime(when, "%Y-%m-%d %H:%M:%S");
  const std::vector<uint8_t> bytes = encodeBackup(backup);
  const std::string base = (fs::path(folder_) / nameStem(backup, when)).string();
  // The name is the one whose ".bin" this call created: an older text file
  // without its backup keeps its name too.
  std::string stem;
  // Tries base, base-2, base-3 and so on: a stem whose ".txt" exists is passed over, a ".bin"
  // taken by another file (EEXIST) moves on to the next number, and any other write error ends the
  // save with the failure.
  for (int n = 1;; ++n) {
    stem = n == 1 ? base : base + "-" + std::to_string(n);
    if (fs::exists(stem + ".txt", error)) continue;
    const int written = writeExclusive(stem + ".bin", bytes);
    if (written == 0) break;
    if (written != EEXIST) return {stem + ".bin", stem + ".bin: " + std::strerror(written), {}};
  }
  const std::string text = description(backup, fs::path(stem + ".bin").filename().string());
  // The description is written only after the ".bin" is on disk; if it fails, the ".bin" goes too.
  if (const int written = writeExclusive(stem + ".txt", bytesOf(text)); written != 0) {
    ::unlink((stem + ".bin").c_str());  // a backup is never kept without its description
    return {stem + ".bin", stem + ".txt: " + std::strerror(written), {}};
  }
  // The cap runs after the new backup is written, so the new file counts toward `keep`.
  BackupResult result{stem + ".bin", "", removeBeyondCap(backup.board)};
  std::lock_guard<std::mutex> lock(mutex_);
  lastSaved_ = result.file;
  return result;
}

std::vector<std::string> BackupFolder::removeBeyondCap(const std::string& board) {
  int keep;
  {
    // The count is copied under the lock, which is released before the slow directory walk.
    std::lock_guard<std::mutex> lock(mutex_);
    keep = keepPerBoard_;
  }
  if (keep == 0) return {};
  std::vector<BackupListEntry> ofBoard;
  for (BackupListEntry& entry : listBackups(folder_))
    if (entry.backup && entry.backup->board == board) ofBoard.push_back(std::move(entry));
  std::vector<std::string> notes;
  // Example: 7 backups of this board and keep 5 give surplus 2, and entries 0 and 1, the oldest by
  // name, are removed. Files that do not decode, or name another board, are never counted or
  // removed.
  const size_t surplus = ofBoard.size() > static_cast<size_t>(keep) ? ofBoard.size() - keep : 0;
  for (size_t i = 0; i < surplus; ++i) {
    const fs::path bin = ofBoard[i].file;
    std::error_code ignored;
    fs::remove(bin, ignored);
    fs::remove(fs::path(bin).replace_extension(".txt"), ignored);
    notes.push_back("OLDEST BACKUP REMOVED (KEEP " + std::to_string(keep) + " PER BOARD): " +
                    bin.string());
  }
  return notes;
}

std::optional<std::string> BackupFolder::takeLastSaved() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A moved-from optional still holds a value, so reset() is needed for a second call to return
  // nothing.
  std::optional<std::string> last = std::move(lastSaved_);
  lastSaved_.reset();
  return last;
}

std::vector<BackupListEntry> listBackups(const std::string& folder) {
  std::vector<BackupListEntry> entries;
  std::error_code error;
  // With the error_code overload a missing or unreadable folder gives an empty list instead of an
  // exception.
  for (const fs::directory_entry& file : fs::directory_iterator(folder, error)) {
    if (file.path().extension() != ".bin" || !file.is_regular_file(error)) continue;
    BackupListEntry entry;
    entry.file = file.path().string();
    entry.fileSize = file.file_size(error);
    std::ifstream in(entry.file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    Outcome<Backup> backup = decodeBackup(bytes);
    if (backup) {
      // The emptied areas keep their length, so backupContentSize and the summary lines still give
      // the real sizes.
      entry.backup = std::move(backup).value();
      // A list shows headers; the bytes are the restore's to read again.
      for (BackupArea& a : entry.backup->areas) a.bytes = std::vector<uint8_t>(a.bytes.size());
    } else {
      // A ".bin" that does not decode is still listed, with the reason, so the user sees it.
      entry.problem = backup.message();
    }
    entries.push_back(std::move(entry));
  }
  // The names start with the date and time: name order is age order.
  std::sort(entries.begin(), entries.end(), [](const BackupListEntry& a, const BackupListEntry& b) {
    return fs::path(a.file).filename() < fs::path(b.file).filename();
  });
  return entries;
}

std::string backupListLine(const BackupListEntry& entry) {
  const std::string name = fs::path(entry.file).filename().string();
  // Example: "<name>  NOT USABLE: <reason>" for a file whose header could not be decoded.
  if (!entry.backup) return name + "  NOT USABLE: " + entry.problem;
  const Backup& b = *entry.backup;
  // A missing chip or firmware shows as "-", so every field of the line is present.
  return b.saved + "  " + b.board + "  " + (b.chip.empty() ? "-" : b.chip) + "  " +
         (b.firmware.empty() ? "-" : b.firmware) + "  " + backupContentText(b) + "  " +
         std::to_string(backupContentSize(b)) + " bytes  " + name;
}

std::vector<std::string> backupSummaryLines(const Backup& b) {
  std::vector<std::string> lines;
  lines.push_back("Backup of a " + b.board + " (" + (b.chip.empty() ? "flash chip not known" : b.chip) +
                  "), saved " + b.saved + ", firmware " +
                  (b.firmware.empty() ? "not known" : b.firmware));
  // An EEPROM backup has no areas, so its summary is the header line and its byte count.
  if (b.kind == BackupKind::Eeprom) {
    lines.push_back("EEPROM: " + std::to_string(b.eeprom.size()) + " bytes");
    return lines;
  }
  for (const BackupArea& a : b.areas)
    lines.push_back("Area " + std::to_string(a.area) + ": flash " + hex8(a.busAddress) + "-" +
                    hex8(a.busAddress + a.bytes.size() - 1) + " (" +
                    std::to_string(a.bytes.size()) + " bytes)");
  return lines;
}

}  // namespace quorix
