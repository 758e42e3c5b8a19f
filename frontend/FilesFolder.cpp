// SPDX-License-Identifier: GPL-2.0-or-later
#include "FilesFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ProgramFiles.h"

namespace quorix {

namespace fs = std::filesystem;

namespace {

// Relative paths resolve against the current working directory, so a program started as
// "bin/quorix" from /opt gives /opt/bin.
fs::path programFolder(const std::string& programPath) {
  return fs::absolute(fs::path(programPath)).parent_path();
}

bool isFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool isFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  // Only an absolute HOME counts; otherwise the password database entry of the real user is asked,
  // and the result is empty when it names no home.
  if (home != nullptr && home[0] == '/') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

std::string installedDataFolder(const std::string& programPath) {
  // The install puts the programs in bin/ and their data in share/quorix/;
  // QUORIX_DATA_FROM_BIN is the way from one to the other.
  const fs::path data = (programFolder(programPath) / QUORIX_DATA_FROM_BIN).lexically_normal();
  // The joined path is kept only when it exists as a folder, so a build tree without the data
  // folder yields empty.
  return isFolder(data) ? data.string() : "";
}

std::string userDataFolder() {
  // Relative values are invalid by the XDG rules and ignored, as Qt does.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return (fs::path(dataHome) / "quorix").string();
  const std::string home = homeFolder();
  return home.empty() ? "" : (fs::path(home) / ".local/share/quorix").string();
}

std::string defaultFilesFolder(const std::string& programPath, const std::string& userFolder) {
  if (!installedDataFolder(programPath).empty()) return userFolder;
  const fs::path own = programFolder(programPath);
  // access() checks write permission for the real user and group; a read-only program folder falls
  // back to the per-user folder.
  return ::access(own.c_str(), W_OK) == 0 ? own.string() : userFolder;
}

std::string helpDocumentPath(const std::string& programPath, const std::string& filesFolder) {
  // This name is both the first candidate and the fallback returned when no candidate exists.
  const std::string beside = fs::absolute(programRelativeName(programPath, "HTM")).string();
  if (isFile(beside)) return beside;
  const std::string data = installedDataFolder(programPath);
  if (!data.empty()) {
    const std::string installed = programRelativeNameIn(data, programPath, "HTM");
    if (isFile(installed)) return installed;
  }
  // An empty files folder is skipped, since a relative lookup would otherwise land in the working
  // directory.
  if (!filesFolder.empty()) {
    const std::string inFiles =
        fs::absolute(programRelativeNameIn(filesFolder, programPath, "HTM")).string();
    if (isFile(inFiles)) return inFiles;
  }
  return beside;
}

}  // namespace quorix
