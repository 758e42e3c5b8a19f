// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "FilesFolder.h"

namespace quorix {

namespace fs = std::filesystem;

namespace {

// A folder tree of one test: an installed layout (bin/ and share/quorix/) and
// a build folder, each with the desktop program in it.
class ProgramTrees : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    installed_ = touch(root_ / "usr/bin/quorix");
    fs::create_directories(root_ / "usr/share/quorix");
    built_ = touch(root_ / "build/app/gui/quorix");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root_ / "build/app/gui", fs::perms::owner_all, ignored);
    fs::remove_all(root_, ignored);
  }

  static std::string touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream{file} << "x";
    return file.string();
  }

  fs::path root_;
  std::string installed_, built_;
};

// Sets an environment variable for one scope, then puts the old value back.
class ScopedVariable {
public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST_F(ProgramTrees, AnInstalledProgramNeverKeepsItsFilesBesideItself) {
  // The installed bin/ is writable here, as ~/.local/bin would be.
  EXPECT_EQ(installedDataFolder(installed_), (root_ / "usr/share/quorix").string());
  EXPECT_EQ(defaultFilesFolder(installed_, "/home/u/.local/share/quorix"),
            "/home/u/.local/share/quorix");
  // A built program has always kept its files beside itself.
  EXPECT_EQ(installedDataFolder(built_), "");
  EXPECT_EQ(defaultFilesFolder(built_, "/home/u/.local/share/quorix"),
            (root_ / "build/app/gui").string());
}

TEST_F(ProgramTrees, ABuiltProgramThatMayNotWriteBesideItselfUsesTheUserFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  fs::permissions(root_ / "build/app/gui", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(defaultFilesFolder(built_, "/home/u/.local/share/quorix"),
            "/home/u/.local/share/quorix");
}

TEST_F(ProgramTrees, TheHelpDocumentIsFoundBesideTheProgramThenInstalledThenInTheFilesFolder) {
  const std::string files = (root_ / "files").string();
  // Nothing anywhere: the name beside the program, for the message.
  EXPECT_EQ(helpDocumentPath(installed_, files), (root_ / "usr/bin/quorix.HTM").string());
  const std::string inFiles = touch(root_ / "files/quorix.HTM");
  EXPECT_EQ(helpDocumentPath(installed_, files), inFiles);
  const std::string installedHelp = touch(root_ / "usr/share/quorix/quorix.HTM");
  EXPECT_EQ(helpDocumentPath(installed_, files), installedHelp);
  const std::string beside = touch(root_ / "build/app/gui/quorix.HTM");
  EXPECT_EQ(helpDocumentPath(built_, files), beside);
}

TEST(UserDataFolder, FollowsXdgDataHomeWhenItIsAnAbsolutePath) {
  ScopedVariable home("HOME", "/home/tech");
  {
    ScopedVariable data("XDG_DATA_HOME", "/data/tech");
    EXPECT_EQ(userDataFolder(), "/data/tech/quorix");
  }
  {
    ScopedVariable data("XDG_DATA_HOME", "relative/data");  // not valid: ignored
    EXPECT_EQ(userDataFolder(), "/home/tech/.local/share/quorix");
  }
  ScopedVariable data("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(userDataFolder(), "/home/tech/.local/share/quorix");
}

}  // namespace quorix
