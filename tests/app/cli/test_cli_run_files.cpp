// SPDX-License-Identifier: GPL-2.0-or-later
// The files a run owns: its working image, which no other run may use while
// it runs, and the files it writes, which it never takes as an input.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include "CliProgramFixture.h"

namespace quorix {
using ::testing::HasSubstr;

namespace {

// Holds the record lock another quorix-cli run would hold on the image.
class HeldLock {
public:
  explicit HeldLock(const fs::path& lockFile)
      : descriptor_(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    held_ = descriptor_ >= 0 && ::fcntl(descriptor_, F_SETLK, &lock) == 0;
  }
  ~HeldLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  bool held() const { return held_; }

private:
  int descriptor_;
  bool held_ = false;
};

class CliRunFiles : public CliProgram {};

TEST_F(CliRunFiles, SecondRunOnTheFilesFolderIsRefusedNamingTheFirst) {
  {
    const HeldLock otherRun(dir / "quorix-cli.LRF.lock");
    ASSERT_TRUE(otherRun.held());
    const Result r = run("--plain --port sim:flash=flash.bin --firmware-out out.bin RFW");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("quorix-cli.LRF is in use by another run (pid " +
                                 std::to_string(::getpid()) + ")"));
    EXPECT_EQ(r.out, "") << "nothing runs, not even the port";
    EXPECT_FALSE(fs::exists(dir / "out.bin"));
    EXPECT_FALSE(fs::exists(dir / "flash.bin"));
  }
  // The desktop program's image is another file: both programs share a folder.
  const HeldLock desktop(dir / "quorix.LRF.lock");
  ASSERT_TRUE(desktop.held());
  const Result r = run("--plain --port sim:flash=flash.bin --firmware-out out.bin RFW");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(readFile(dir / "out.bin"), readFile(dir / "flash.bin"));
}

// A programming file that is the working image would turn into the flash
// during the check pass: the write would program nothing and call it a
// success. The same goes for a file the run writes while it runs.
TEST_F(CliRunFiles, FilesTheRunWritesAreRefusedAsInputsBeforeAnythingRuns) {
  Result r = run("--plain --port sim:flash=flash.bin --firmware-out read.bin RFW");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string flash = readFile(dir / "flash.bin");
  std::string edited = flash;
  edited[0x13DF8] = static_cast<char>(edited[0x13DF8] ^ 0x01);
  writeFile(dir / "quorix-cli.LRF", edited);
  fs::create_hard_link(dir / "quorix-cli.LRF", dir / "alias.bin");
  writeFile(dir / "trace.txt", "");
  struct Case {
    std::string arguments;
    std::string refusal;
  };
  const Case cases[] = {
      {"--firmware-in quorix-cli.LRF WFW",
       "--firmware-in quorix-cli.LRF: the file is the working image of this run"},
      {"--firmware-in alias.bin PFW", "--firmware-in alias.bin: the file is the working image"},
      {"--firmware-in ./quorix-cli.LRF.lock WFW", "the lock of this run's working image"},
      {"--trace-port trace.txt --eeprom-in trace.txt EEWRITE",
       "--eeprom-in trace.txt: the file is the port trace this run writes"},
      {"--block-in quorix-cli.LRF 'WBB;address=0;value=4'", "the working image of this run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    r = run("--plain --port sim:flash=flash.bin " + c.arguments);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr(c.refusal));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(dir / "flash.bin"), flash);
    EXPECT_EQ(readFile(dir / "quorix-cli.LRF"), edited);
  }
}

}  // namespace

}  // namespace quorix
