// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the seed corpus of the fuzz target into the folder given as the
// only argument: a few realistic images in the fuzz input layout.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ChannelLines.h"
#include "FuzzImage.h"
#include "TestImages.h"

namespace quorix {

namespace {

// The fuzz target reads odd-length inputs in hexadecimal number mode.
void writeSeed(const std::filesystem::path& folder, const char* name, const TestImage& image,
               NumberMode mode = NumberMode::Decimal) {
  std::vector<std::uint8_t> input = fuzzInputFromImage(image.bytes, 0x100);
  if (mode == NumberMode::Hexadecimal) input.push_back(0);
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(input.data()),
             static_cast<std::streamsize>(input.size()));
}

}  // namespace

}  // namespace quorix

int main(int argc, char** argv) {
  using namespace quorix;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  writeSeed(folder, "usual",
            usualImage({{}, {.name = "RADIO", .tpIndex = 2, .vpid = 0xFFFF}, {.tpIndex = 255}},
                       {{}, {.tuningFlags = 0x0E}}));
  TestImage lastWins;
  lastWins.transponders(0x10000, {{}}).channels(0x20000, {{}}).channels(0x30000, {{}, {}});
  writeSeed(folder, "last-wins", lastWins);
  TestImage swapped;
  swapped.channels(0x10000, {{.name = " ;\n x"}}).transponders(0x30000, {{}, {}, {}});
  writeSeed(folder, "swapped-hex", swapped, NumberMode::Hexadecimal);
  writeSeed(folder, "interpreter-warning",
            usualImage({{.tpIndex = 3}}, {{.tid = 0, .nid = 0, .channels = 0}, {}, {}}));
  TestImage longTable = usualImage();
  longTable.table(0x20000, {channelRecord({})}, 0xFFFFFFF0);
  writeSeed(folder, "long-table", longTable);
  return 0;
}
