// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "JobFiles.h"

namespace quorix {

namespace {
namespace fs = std::filesystem;

// mkdtemp replaces the XXXXXX in the writable pattern with a unique name and creates the folder.
// The destructor removes the folder with everything inside it.
struct Folder {
  Folder() {
    char pattern[] = "/tmp/quorix-jobfiles-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~Folder() { fs::remove_all(path); }
  std::string file(const char* name) const { return (path / name).string(); }
  fs::path path;
};
}  // namespace

// Every '&' goes, both of a doubled pair included, so "/a&&b/&c&" becomes "/ab/c".
TEST(JobFiles, HotkeyMarkersAreNeverPartOfAPath) {
  EXPECT_EQ(withoutHotkeyMarkers("&Tools/fw.bin"), "Tools/fw.bin");
  EXPECT_EQ(withoutHotkeyMarkers("/a&&b/&c&"), "/ab/c");
  EXPECT_EQ(withoutHotkeyMarkers(""), "");
}

// Only an existing regular file resolves. An empty setting, a missing file or a folder give
// nothing, and '&' markers are stripped before the check.
TEST(JobFiles, ADefaultFileCountsOnlyWhenItIsThere) {
  Folder folder;
  std::ofstream(folder.file("fw.bin")) << "x";
  fs::create_directory(folder.path / "dir.bin");
  EXPECT_EQ(resolveDefaultFile(""), std::nullopt);                      // unset
  EXPECT_EQ(resolveDefaultFile(folder.file("new.bin")), std::nullopt);  // not there yet
  EXPECT_EQ(resolveDefaultFile(folder.file("dir.bin")), std::nullopt);  // a folder
  EXPECT_EQ(resolveDefaultFile(folder.file("fw.bin")), folder.file("fw.bin"));
  EXPECT_EQ(resolveDefaultFile(folder.file("&fw.bin")), folder.file("fw.bin"));
}

// The last file's folder is used when it exists. An empty path, a missing folder, a bare name with
// no folder, or a path ending in '/' fall back to the home folder with no file name.
TEST(JobFiles, DialogsStartInTheLastFilesFolderOrAtHome) {
  Folder folder;
  const DialogStart last = dialogStart(folder.file("old.bin"), "/home/me");
  EXPECT_EQ(last.folder, folder.path.string());
  EXPECT_EQ(last.fileName, "old.bin");  // even when the file itself is gone
  for (const std::string& unusable : {std::string(), folder.file("gone/old.bin"),
                                      std::string("old.bin"), folder.path.string() + "/"}) {
    const DialogStart home = dialogStart(unusable, "/home/me");
    EXPECT_EQ(home.folder, "/home/me") << unusable;
    EXPECT_EQ(home.fileName, "") << unusable;
  }
}

TEST(JobFiles, OnlyFilesToProgramFromMustExist) {
  EXPECT_FALSE(jobFileDialog(JobFile::ReadFirmware).mustExist);
  EXPECT_FALSE(jobFileDialog(JobFile::ReadConfiguration).mustExist);
  for (JobFile kind : {JobFile::WriteFirmware, JobFile::WriteConfiguration, JobFile::BootCode}) {
    EXPECT_TRUE(jobFileDialog(kind).mustExist);
    EXPECT_FALSE(jobFileDialog(kind).saveDialog);
  }
  // The two lines are joined by a lone carriage return.
  EXPECT_EQ(missingFileText("/x/y.bin"), "Operation failed.\rFile (/x/y.bin) not found.");
}

}  // namespace quorix
