// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any image must load without a crash, a hang or a line
// that breaks the fixed columns, and its list written back unchanged must
// give the image back byte for byte (or be refused with a reason).
#include <cstdio>
#include <cstdlib>

#include "ChannelTables.h"
#include "ChannelWriteBack.h"
#include "FuzzImage.h"
#include "TableInvariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix;
  const std::vector<std::uint8_t> image = imageFromFuzzInput(data, size);
  // An odd input length picks the hexadecimal number mode.
  const NumberMode mode = size % 2 ? NumberMode::Hexadecimal : NumberMode::Decimal;
  const ChannelTables tables = loadChannelTables(std::span<const std::uint8_t>(image), mode);
  const std::string violation = tableInvariantViolation(tables, image.size());
  if (!violation.empty()) {
    std::fprintf(stderr, "invariant broken: %s\n", violation.c_str());
    std::abort();
  }
  const ChannelImage editable(image, mode);
  std::vector<ListRow> rows;
  for (const TableRow& row : editable.load().channels) rows.push_back(ListRow::of(row, false));
  const Outcome<WrittenImage> written = editable.writeBack(rows);
  if (written.ok() ? written->image != image : written.message().empty()) {
    std::fprintf(stderr, "write-back of an unchanged list: %s\n",
                 written.ok() ? "changed the image" : "refused without a reason");
    std::abort();
  }
  return 0;
}
