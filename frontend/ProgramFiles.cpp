// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProgramFiles.h"

namespace quorix {

namespace {
std::string withTrailingStop(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only a full stop in the program's own name counts as "has an extension"
  // for the last-stop rule; the first-stop rule looks at the whole path.
  return name.find('.') == std::string::npos ? path + "." : path;
}
}  // namespace

std::string programRelativeName(const std::string& programPath, const std::string& extension) {
  const std::string path = withTrailingStop(programPath);
  return path.substr(0, path.find_last_of('.') + 1) + extension;
}

std::string temporaryImageName(const std::string& programPath) {
  const std::string path = withTrailingStop(programPath);
  return path.substr(0, path.find('.') + 1) + "LRF";
}

namespace {
std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string fileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::string programRelativeNameIn(const std::string& folder, const std::string& programPath,
                                  const std::string& extension) {
  return inFolder(folder, programRelativeName(fileNameOf(programPath), extension));
}

std::string temporaryImageNameIn(const std::string& folder, const std::string& programPath) {
  return inFolder(folder, temporaryImageName(fileNameOf(programPath)));
}

}  // namespace quorix
