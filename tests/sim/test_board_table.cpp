// SPDX-License-Identifier: GPL-2.0-or-later
// Checks over every row of the engine's board and chip tables, so that a row
// added or changed cannot contradict the receiver it describes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "AreaTable.h"
#include "Boards.h"
#include "FlashSectors.h"
#include "Signature.h"
#include "Simulator.h"

namespace quorix {

namespace {

std::string receiverOption(const Board& board) {
  return "type=" + std::to_string(board.hardwareType);
}

// The areas of a board tile its flash exactly, one sector of its bottom-boot
// chips per area, so that erasing an area never touches its neighbour there.
TEST(BoardTable, AreasTileTheFlashSectorBySector) {
  for (int selection = 0; const Board* board = boardForSelection(selection); ++selection) {
    SCOPED_TRACE(std::string(board->name));
    auto sim = makeSimulator(receiverOption(*board));
    const std::vector<uint32_t> sectors = sim->flash().sectorOffsets();
    ASSERT_LE(board->areaCount, kMaxAreaCount);
    EXPECT_EQ(board->areaCount, areaCountOf(selection));
    EXPECT_EQ(std::vector<uint32_t>(kAreaStartOffsets.begin(),
                                    kAreaStartOffsets.begin() + board->areaCount),
              sectors);
    EXPECT_EQ(kAreaStartOffsets[board->areaCount], sim->flash().size());
  }
  EXPECT_EQ(boardForSelection(3), nullptr);
  EXPECT_EQ(boardForSelection(-1), nullptr);
}

// The guard's idea of the sectors behind the areas is the chips' own, with
// the boot sectors at either end: an area's erase clears exactly the sectors
// that hold it, and the areas sharing a sector are known.
TEST(BoardTable, GuardKnowsTheSectorsOfEveryChipKind) {
  struct Chip {
    const char* option;
    BootSectors bootSectors;
  };
  const Chip chips[] = {{"bb", BootSectors::Bottom},
                        {"bt", BootSectors::Top},
                        {"m29ab", BootSectors::Bottom},
                        {"m29at", BootSectors::Top}};
  for (int selection = 0; const Board* board = boardForSelection(selection); ++selection) {
    const std::span<const uint32_t> offsets(kAreaStartOffsets.data(), board->areaCount + 1);
    for (const Chip& chip : chips) {
      SCOPED_TRACE(std::string(board->name) + " chip=" + chip.option);
      auto sim = makeSimulator(receiverOption(*board) + ",chip=" + chip.option);
      const FlashSectors sectors(offsets, chip.bootSectors == BootSectors::Top);
      EXPECT_EQ(sectors.sectorOffsets(), sim->flash().sectorOffsets());
      const int last = board->areaCount - 1;
      if (chip.bootSectors == BootSectors::Bottom) {
        EXPECT_EQ(sectors.areasErasedWith(1), std::vector<int>{1});
        EXPECT_EQ(sectors.sectorsOf(last).size(), 1u);
      } else {
        EXPECT_EQ(sectors.areasErasedWith(1), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(sectors.areasErasedWith(last), std::vector<int>{last});
        EXPECT_EQ(sectors.sectorsOf(last).size(), 4u);
      }
    }
  }
}

// The chips answer at the board's chip base; jobs address the flash there or
// through the channel-list alias of the same chips.
TEST(BoardTable, FlashBasesAreWhereTheChipsAnswer) {
  for (int selection = 0; const Board* board = boardForSelection(selection); ++selection) {
    SCOPED_TRACE(std::string(board->name));
    EXPECT_EQ(board->chipBase, FlashBank::chipBase(board->hardwareType));
    EXPECT_TRUE(board->flashBase == board->chipBase ||
                (board->hardwareType == 1 && board->flashBase == FlashBank::kChannelListAlias));
    EXPECT_EQ(flashBaseOf(selection), board->flashBase);
    // The presets are valid mode texts.
    for (std::string_view preset :
         {board->dataAreas, board->channelListAreas, board->firmwareAreas}) {
      AreaModeWords modes{};
      EXPECT_NO_THROW(applyAreaModesText(modes, preset)) << preset;
    }
  }
}

// Every chip row is found by its own codes on the types it is for: no row
// shadows another, and no device code has bits its mask ignores.
TEST(ChipTable, EveryRowIsFoundByItsOwnCodes) {
  std::set<std::tuple<int, uint32_t, uint32_t>> seen;
  for (const SignatureEntry& row : signatureTable()) {
    SCOPED_TRACE(row.chip);
    EXPECT_EQ(row.device & ~row.deviceMask, 0u);
    EXPECT_TRUE(seen.insert({row.hardwareType, row.manufacturer, row.device}).second);
    for (int type : {0, 1}) {
      if (row.hardwareType != kEitherType && row.hardwareType != type) continue;
      const SignatureNames names = identifySignature(type, row.manufacturer, row.device);
      EXPECT_TRUE(names.recognised);
      EXPECT_EQ(names.maker, row.maker);
      EXPECT_EQ(names.chip, row.chip);
      EXPECT_EQ(names.bootSectors, row.bootSectors);
    }
    // A write whose own signature read was garbled falls back on the name.
    const SignatureNames named = signatureOfChip(row.chip);
    EXPECT_TRUE(named.recognised);
    EXPECT_EQ(named.unlockBypass, row.unlockBypass);
    EXPECT_EQ(named.bootSectors, row.bootSectors);
    // The part number's last letter says where the boot sectors are.
    const char where = std::string_view(row.chip).back();
    EXPECT_EQ(row.bootSectors, where == 'T' ? BootSectors::Top : BootSectors::Bottom);
  }
  EXPECT_FALSE(signatureOfChip("Unknown 12345678").recognised);
}

}  // namespace

}  // namespace quorix
