// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "AreaTable.h"

namespace quorix {

namespace {

// Builds one letter per area from the first letter of its mode name, so a whole table compares as
// one short string.
std::string modesOf(const AreaModeWords& modes, int count = kAreaSlots) {
  std::string s;
  for (int i = 0; i < count; ++i) s += areaModeName(modes[i])[0];
  return s;  // one letter per area: P, C, S
}

// Gives every area the same word, mode and flag bits alike.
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
  // 0x20000 + 7 * 0x20000 = 0x100000 at area 11, and eight more 0x20000 areas reach 0x200000 at
  // area 19.
  EXPECT_EQ(kAreaStartOffsets[11], 0x100000u);
  EXPECT_EQ(kAreaStartOffsets[19], 0x200000u);
}

TEST(AreaTableTest, ModeChangesKeepTheGuardAndIconBits) {
  const uint32_t guardBits = AreaBits::Cached | AreaBits::NeedsUpdate | AreaBits::WriteProtected;
  const uint32_t icon = 11u << AreaBits::IconShift;
  AreaModeWords modes = allOf(guardBits | icon | AreaBits::Clr);
  setAllAreas(modes, AreaBits::Skip);
  // Only the mode bits change: the guard bits and the icon number 11 in its field come through
  // every call untouched.
  for (uint32_t w : modes) EXPECT_EQ(w, guardBits | icon | AreaBits::Skip);
  applyAreaPreset(modes, 0, AreaPreset::FirmwareAreas);
  applyAreaModesText(modes, "clr");
  // The mode bits are masked off here, because the text set area 0 and the preset set the others
  // to differing modes.
  for (uint32_t w : modes) EXPECT_EQ(w & ~AreaBits::ModeMask, guardBits | icon);
}

// Boards by their hardware selection: 0 DSX6071/6072, 1 DSI185D, 2 its channel list.
TEST(AreaTableTest, PresetsOfEachBoard) {
  struct Case {
    AreaPreset preset;
    int32_t selection;
    std::string expected;  // 20 areas, starting from all CLR so untouched ones show
  };
  const Case cases[] = {
      {AreaPreset::DataAreas, 0, "PPPPPPPSSSSSSSSSSSSC"},
      {AreaPreset::DataAreas, 1, "SSSSSSSSSSSSSSSSSSSC"},
      {AreaPreset::DataAreas, 2, "PPPPPPPPPPPCCCCCCCCC"},
      {AreaPreset::ChannelListAreas, 0, "SSSPPSSSSSSSSSSSSSSC"},
      {AreaPreset::ChannelListAreas, 1, "SSSSSSSSSSSSSSSSSSSC"},
      {AreaPreset::ChannelListAreas, 2, "PPPPPPPPPPPCCCCCCCCC"},
      {AreaPreset::FirmwareAreas, 0, "SSSSSSSPPPPPPPPPPPPC"},
      {AreaPreset::FirmwareAreas, 1, "PPPPPPPPPPPPPPPPPPPC"},
      {AreaPreset::FirmwareAreas, 2, "PPPPPPPPPPPPPPPPPPPC"},
  };
  for (const Case& c : cases) {
    AreaModeWords modes = allOf(AreaBits::Clr);
    // Each row starts from all CLR, so a C left in the string is an area the preset did not touch.
    // In every row the last area stays C.
    applyAreaPreset(modes, c.selection, c.preset);
    EXPECT_EQ(modesOf(modes), c.expected) << static_cast<int>(c.preset) << " " << c.selection;
  }
}

TEST(AreaTableTest, AreasTextSetsLeadingAreasAndKeepsTheRest) {
  AreaModeWords modes = allOf(AreaBits::Clr | AreaBits::Cached);
  // Entries match without regard to case or surrounding spaces. Areas after the fourth keep CLR,
  // and area 0 keeps its Cached bit alongside the new mode.
  applyAreaModesText(modes, "PGM, skip ,Clr,sKiP");
  EXPECT_EQ(modesOf(modes), "PSCSCCCCCCCCCCCCCCCC");
  EXPECT_EQ(modes[0], AreaBits::Pgm | AreaBits::Cached);

  // Exactly twenty entries are accepted, setting every area.
  applyAreaModesText(modes,
                     "SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,"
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
  // Every row must throw invalid_argument naming the bad entry by its number or its text. Empty
  // entries, a trailing comma and digits are refused like unknown words, and twenty-one entries
  // exceed the limit.
  for (const Case& c : cases) {
    AreaModeWords modes = allOf(AreaBits::Clr);
    try {
      applyAreaModesText(modes, c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
          << c.text << " -> " << e.what();
    }
    // A refused text leaves every mode as it was, including entries before the bad one.
    EXPECT_EQ(modes, allOf(AreaBits::Clr)) << c.text;
  }
}

}  // namespace

}  // namespace quorix
