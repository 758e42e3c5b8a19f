// SPDX-License-Identifier: GPL-2.0-or-later
// The working image belongs to one run at a time. A record lock is per
// process, so the other run here is a child process that holds the lock
// until the test lets it go.
#include <gmock/gmock.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "WorkingImageLock.h"

namespace quorix {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

class WorkingImageLockTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-lock-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    image_ = (folder_ / "quorix-cli.LRF").string();
  }
  void TearDown() override {
    releaseOtherRun();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Starts a process that takes the lock, says so through a pipe, and holds
  // it until its stdin pipe closes.
  void startOtherRun() {
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    other_ = fork();
    ASSERT_GE(other_, 0);
    if (other_ == 0) {
      close(ready[0]);
      close(release[1]);
      auto lock = WorkingImageLock::take(image_);
      const char taken = lock ? 'y' : 'n';
      (void)!write(ready[1], &taken, 1);
      char ignored;
      (void)!read(release[0], &ignored, 1);  // returns when the parent closes its end
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    releaseOther_ = release[1];
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    ASSERT_EQ(taken, 'y');
  }
  void releaseOtherRun() {
    if (other_ <= 0) return;
    close(releaseOther_);
    int status = 0;
    waitpid(other_, &status, 0);
    other_ = 0;
  }

  fs::path folder_;
  std::string image_;
  pid_t other_ = 0;
  int releaseOther_ = -1;
};

TEST_F(WorkingImageLockTest, SecondRunIsRefusedWithTheFirstRunsPidUntilItEnds) {
  startOtherRun();
  const auto refused = WorkingImageLock::take(image_);
  ASSERT_FALSE(refused.ok());
  EXPECT_THAT(refused.message(), HasSubstr(image_ + " is in use by another run (pid " +
                                           std::to_string(other_) + ")"));

  releaseOtherRun();  // the holder ends: the kernel drops its lock
  const auto taken = WorkingImageLock::take(image_);
  ASSERT_TRUE(taken.ok()) << taken.message();
  EXPECT_EQ((*taken)->lockFile(), image_ + ".lock");
}

TEST_F(WorkingImageLockTest, AnotherImageInTheSameFolderIsFree) {
  startOtherRun();
  const auto desktop = WorkingImageLock::take((folder_ / "quorix.LRF").string());
  EXPECT_TRUE(desktop.ok()) << desktop.message();
}

TEST_F(WorkingImageLockTest, FolderThatCannotHoldTheLockFileIsSaid) {
  const auto refused = WorkingImageLock::take((folder_ / "missing" / "quorix-cli.LRF").string());
  ASSERT_FALSE(refused.ok());
  EXPECT_THAT(refused.message(), HasSubstr("cannot lock the working image"));
}

}  // namespace

}  // namespace quorix
