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
  EXPECT_EQ(relocateToFolder("/usr/bin/quorix-cli", "/var/lib/q"), "/var/lib/q/quorix-cli");
}

}  // namespace quorix
