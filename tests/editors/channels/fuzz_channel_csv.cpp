// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any text imported as a channel CSV is either applied
// whole, leaving lines that write back into the image's channel records
// alone, or refused with a reason and nothing applied.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ChannelCsv.h"
#include "TestImages.h"

namespace {

using namespace quorix;

// Six default channels, with slot 2 marked empty by transponder index 255 and slot 4 named with an
// embedded zero byte, plus two transponders. The loaded rows are kept unselected as the list every
// import is checked against.
struct Fixture {
  Fixture() {
    std::vector<ChannelFields> channels(6);
    channels[2].tpIndex = 255;
    channels[4].name = std::string("X\0yz", 4);
    image = ChannelImage(usualImage(channels, {TransponderFields{}, TransponderFields{}}).bytes,
                         NumberMode::Decimal);
    const ChannelTables tables = image.load();
    for (const TableRow& row : tables.channels) rows.push_back(ListRow::of(row, false));
  }
  ChannelImage image;
  std::vector<ListRow> rows;
};

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so the image and rows are built once and every input meets the same starting state.
  static const Fixture fixture;
  const Outcome<ImportedChannels> imported = importChannelsCsv(
      std::string_view(reinterpret_cast<const char*>(data), size), fixture.rows, fixture.image, 2);
  // A refusal is acceptable only if it comes with a message.
  if (!imported) {
    if (imported.message().empty()) broken("a refused file said nothing");
    return 0;
  }
  if (imported->rows.size() != fixture.rows.size()) broken("an import changed the row count");
  const Outcome<WrittenImage> result = fixture.image.writeBack(imported->rows);
  if (!result) broken("an imported list could not be written back");
  const WrittenImage& written = *result;
  const std::vector<std::uint8_t>& before = fixture.image.bytes();
  // The span from the first slot up to slotOffset(slotCount()) is the channel-record area. Bytes
  // inside it may change, but every byte before it and from its end onward must match the original
  // image.
  const std::size_t first = fixture.image.slotOffset(0);
  const std::size_t end = fixture.image.slotOffset(fixture.image.slotCount());
  if (!std::equal(before.begin(), before.begin() + first, written.image.begin()) ||
      !std::equal(before.begin() + end, before.end(), written.image.begin() + end))
    broken("a byte outside the channel records changed");
  return 0;
}
