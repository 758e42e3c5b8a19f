// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "PortOpening.h"

namespace quorix {

// The simulator's options are shown in parentheses, and a ppdev address becomes hex with a 0x
// prefix. "direct" shows 0x378, a plug-in shows only its file name, and an unknown spec is
// returned unchanged.
TEST(PortDisplayName, SaysWhereTheProgramIsConnected) {
  const struct {
    const char* port;
    const char* shown;
  } cases[] = {
      {"sim", "Simulator"},
      {"sim:flash=F.bin,box=none", "Simulator (flash=F.bin,box=none)"},
      {"ppdev:/dev/parport0", "ppdev /dev/parport0"},
      {"ppdev:/dev/parport1@278", "ppdev /dev/parport1 @0x278"},
      {"direct", "direct 0x378"},
      {"plugin:/opt/boxes/libmybox.so?speed=2", "plug-in libmybox.so"},
      {"nonsense", "nonsense"},
  };
  for (const auto& c : cases) EXPECT_EQ(portDisplayName(c.port), c.shown) << c.port;
}

}  // namespace quorix
