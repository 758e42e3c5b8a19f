// SPDX-License-Identifier: GPL-2.0-or-later
// The firmware's name inside an image file, found in 4096-byte chunks.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "FirmwareIdentification.h"
#include "SimGuardFixture.h"

namespace quorix {

namespace {

class FirmwareIdentificationTest : public ::testing::Test {
protected:
  std::optional<std::string> find(const std::string& content) {
    const std::string name = folder.path("image.bin");
    std::ofstream(name, std::ios::binary | std::ios::trunc) << content;
    return findFirmwareIdentification(name);
  }
  static std::string at(size_t offset, const std::string& s) {
    return std::string(offset, '\xFF') + s;
  }

  PrivateFolder folder;
};

const std::string kMarker = "BEGINNING_ID";
const std::string kZero(1, '\0');

TEST_F(FirmwareIdentificationTest, MarkerAndTextAcrossChunkBoundaries) {
  // Every split of the marker over the first chunk boundary, and text that
  // runs into the next chunk.
  for (size_t start = 4096 - kMarker.size(); start <= 4096; ++start)
    EXPECT_EQ(find(at(start, kMarker + "SAT 1.2" + kZero)), "SAT 1.2") << start;
  EXPECT_EQ(find(at(4090 - kMarker.size(), kMarker + "LONG NAME" + kZero)), "LONG NAME");
  EXPECT_EQ(find(at(3 * 4096 + 17, kMarker + "DEEP" + kZero)), "DEEP");
}

TEST_F(FirmwareIdentificationTest, NearMissesAndEdgeContents) {
  struct Case {
    std::string content;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"BEGINNBEGINNING_IDok" + kZero, "ok"},       // a failed attempt restarts in itself
      {at(4093, "BEGBEGINNING_IDx") + kZero, "x"},  // ... also across a chunk boundary
      {"BEGINNING_I" + kZero + "D", std::nullopt},
      {kMarker + kZero + "rest", ""},             // an empty name is a name
      {kMarker + "no terminator", std::nullopt},  // the file ends first
      {"", std::nullopt},
      {kMarker + std::string(150, 'N') + kZero, std::string(100, 'N')},
      {"beginning_idlower" + kZero, std::nullopt},  // bytes compare exactly
      {kMarker + "first" + kZero + kMarker + "second" + kZero, "first"},
  };
  for (const Case& c : cases) EXPECT_EQ(find(c.content), c.expected) << c.content.substr(0, 30);
}

TEST_F(FirmwareIdentificationTest, UnreadableFileIsUnknown) {
  EXPECT_EQ(findFirmwareIdentification(folder.path("absent.bin")), std::nullopt);
}

}  // namespace

}  // namespace quorix
