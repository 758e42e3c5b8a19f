// SPDX-License-Identifier: GPL-2.0-or-later
// The message for a ppdev device this user may not open, on device nodes made
// in a temporary folder and opened by an unprivileged child process.
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "PpdevDevice.h"

namespace quorix {

namespace {

constexpr uid_t kNobody = 65534;

// Opens `path` as a ppdev port in a child running as nobody, with no group
// of the node's; returns what the refusal said.
std::string refusalForNobody(const std::string& path) {
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    std::string said = "opened";
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      said = "cannot become nobody";
    } else {
      try {
        PpdevDevice device(path);
      } catch (const PortAccessError& refused) {
        said = refused.what();
      }
    }
    (void)!::write(pipe[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  ::close(pipe[0]);
  ::waitpid(child, nullptr, 0);
  return said;
}

}  // namespace

TEST(PpdevPermission, TheMessageNamesTheDeviceItsGroupAndTheFixThatHelps) {
  if (::geteuid() != 0) GTEST_SKIP() << "making device nodes of another group needs root";
  const group* lp = ::getgrnam("lp");
  const gid_t portGroup = lp != nullptr ? lp->gr_gid : 7;
  const std::string groupName = lp != nullptr ? "lp" : "7";

  std::string pattern = (std::filesystem::temp_directory_path() / "qx-ppdev-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  ::chmod(pattern.c_str(), 0755);  // nobody must reach the nodes
  const std::string device = pattern + "/parport0";

  struct Case {
    mode_t mode;
    gid_t group;
    std::string groupName;
    bool joiningHelps;
  };
  const Case cases[] = {
      {0660, portGroup, groupName, true},
      {0600, portGroup, groupName, false},  // the group may not use it either
      {0660, 0, "root", false},             // nobody should join root's group for a port
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groupName + " " + std::to_string(c.mode));
    ::unlink(device.c_str());
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | c.mode, makedev(1, 3)), 0);  // like /dev/null
    ASSERT_EQ(::chown(device.c_str(), 0, c.group), 0);
    ASSERT_EQ(::chmod(device.c_str(), c.mode), 0);

    const std::string message = refusalForNobody(device);
    EXPECT_NE(message.find("No permission to open " + device), std::string::npos) << message;
    EXPECT_NE(message.find("group " + c.groupName), std::string::npos) << message;
    const std::string fix = "sudo usermod -aG " + c.groupName + " $USER";
    if (c.joiningHelps) {
      EXPECT_NE(message.find(fix + ", then log out and in again"), std::string::npos) << message;
    } else {
      EXPECT_EQ(message.find("usermod"), std::string::npos) << message;
    }
  }
  std::filesystem::remove_all(pattern);
}

}  // namespace quorix
