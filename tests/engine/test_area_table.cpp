#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "AreaTable.h"

namespace quorix {

namespace {

std::string modesOf(const AreaModeWords& modes, int count = kAreaSlots) {
  std::string s;
  for (int i = 0; i < count; ++i) s += areaModeName(modes[i])[0];
  return s;  // one letter per area: P, C, S
}

AreaModeWords allOf(uint32_t word) {
  AreaModeWords modes;
  modes.fill(word);
  return modes;
}

TEST(AreaTableTest, OffsetsFollowTheSectorMapAndCoverTwoMebibytes) {
  const uint32_t expectedSizes[] = {0x8000, 0x4000, 0x4000, 0x10000};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(kAreaStartOffsets[i + 1] - kAreaStartOffsets[i], expectedSizes[i]) << i;
  for (int i = 4; i < kMaxAreaCount; ++i)
    EXPECT_EQ(kAreaStartOffsets[i + 1] - kAreaStartOffsets[i], 0x20000u) << i;
  EXPECT_EQ(kAreaStartOffsets[0], 0u);
  EXPECT_EQ(kAreaStartOffsets[11], 0x100000u);
  EXPECT_EQ(kAreaStartOffsets[19], 0x200000u);
}

TEST(AreaTableTest, ModeChangesKeepTheGuardAndIconBits) {
  const uint32_t guardBits = AreaBits::Cached | AreaBits::NeedsUpdate | AreaBits::WriteProtected;
  const uint32_t icon = 11u << AreaBits::IconShift;
  AreaModeWords modes = allOf(guardBits | icon | AreaBits::Clr);
  setAllAreas(modes, AreaBits::Skip);
  for (uint32_t w : modes) EXPECT_EQ(w, guardBits | icon | AreaBits::Skip);
  selectFirmwareAreas(modes, 19);
  applyAreaModesText(modes, "clr");
  for (uint32_t w : modes) EXPECT_EQ(w & ~AreaBits::ModeMask, guardBits | icon);
}

TEST(AreaTableTest, PresetsByAreaCountAndChannelListSelection) {
  struct Case {
    const char* preset;
    int count;
    bool channelList;
    std::string expected;  // 20 areas, starting from all CLR so untouched ones show
  };
  const Case cases[] = {
      {"data", 19, false, "PPPPPPPSSSSSSSSSSSSC"},
      {"data", 11, false, "SSSSSSSSSSSSSSSSSSSC"},
      {"data", 11, true, "PPPPPPPPPPPCCCCCCCCC"},
      {"channellist", 19, false, "SSSPPSSSSSSSSSSSSSSC"},
      {"channellist", 11, false, "SSSSSSSSSSSSSSSSSSSC"},
      {"channellist", 11, true, "PPPPPPPPPPPCCCCCCCCC"},
      {"firmware", 19, false, "SSSSSSSPPPPPPPPPPPPC"},
      {"firmware", 11, false, "PPPPPPPPPPPPPPPPPPPC"},
  };
  for (const Case& c : cases) {
    AreaModeWords modes = allOf(AreaBits::Clr);
    const std::string preset = c.preset;
    if (preset == "data") selectDataAreas(modes, c.count, c.channelList);
    else if (preset == "channellist") selectChannelListAreas(modes, c.count, c.channelList);
    else selectFirmwareAreas(modes, c.count);
    EXPECT_EQ(modesOf(modes), c.expected) << c.preset << " " << c.count << " " << c.channelList;
  }
}

TEST(AreaTableTest, AreasTextSetsLeadingAreasAndKeepsTheRest) {
  AreaModeWords modes = allOf(AreaBits::Clr | AreaBits::Cached);
  applyAreaModesText(modes, "PGM, skip ,Clr,sKiP");
  EXPECT_EQ(modesOf(modes), "PSCSCCCCCCCCCCCCCCCC");
  EXPECT_EQ(modes[0], AreaBits::Pgm | AreaBits::Cached);

  applyAreaModesText(modes, "SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,"
                            "SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,PGM");
  EXPECT_EQ(modesOf(modes), "SSSSSSSSSSSSSSSSSSSP");
}

TEST(AreaTableTest, BadAreasTextNamesTheEntryAndChangesNothing) {
  struct Case {
    std::string text;
    std::string mentions;
  };
  const Case cases[] = {
      {"PGM,PROG,SKIP", "\"PROG\""},
      {"PGM,,SKIP", "entry 2"},
      {"", "entry 1"},
      {"PGM,", "entry 2"},
      {"PGMX", "\"PGMX\""},
      {"0,1,2", "\"0\""},
      {"   ", "entry 1"},
      {"PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,SKIP",
       "more than 20"},
  };
  for (const Case& c : cases) {
    AreaModeWords modes = allOf(AreaBits::Clr);
    try {
      applyAreaModesText(modes, c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
          << c.text << " -> " << e.what();
    }
    EXPECT_EQ(modes, allOf(AreaBits::Clr)) << c.text;
  }
}

}  // namespace

}  // namespace quorix
