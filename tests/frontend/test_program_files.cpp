// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "ProgramFiles.h"

namespace quorix {

TEST(ProgramFiles, NamesFollowTheFullStopRules) {
  struct Case {
    const char* program;
    const char* settings;
    const char* temporary;
  };
  const Case cases[] = {
      {"/opt/quorix/quorix", "/opt/quorix/quorix.INI", "/opt/quorix/quorix.LRF"},
      {"/opt/quorix/quorix.bin", "/opt/quorix/quorix.INI", "/opt/quorix/quorix.LRF"},
      {"/opt/q.tools/quorix", "/opt/q.tools/quorix.INI", "/opt/q.LRF"},
      {"/opt/quorix/quorix.v2.bin", "/opt/quorix/quorix.v2.INI", "/opt/quorix/quorix.LRF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(programRelativeName(c.program, "INI"), c.settings);
    EXPECT_EQ(temporaryImageName(c.program), c.temporary);
  }
}

// A files folder takes the names made from the program's own file name: a
// full stop in the folder's path never moves a file out of it.
TEST(ProgramFiles, NamesInAFilesFolderStayInIt) {
  EXPECT_EQ(temporaryImageNameIn("a/my.dir/sub", "/opt/q.tools/quorix-cli"),
            "a/my.dir/sub/quorix-cli.LRF");
  EXPECT_EQ(temporaryImageNameIn("/var/q/", "/opt/quorix.v2.bin"), "/var/q/quorix.LRF");
  EXPECT_EQ(programRelativeNameIn("/var/q", "/opt/quorix.v2.bin", "INI"), "/var/q/quorix.v2.INI");
}

}  // namespace quorix
