// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ByteOrder.h"
#include "DemoImage.h"
#include "EepromDemoImage.h"
#include "SimLink.h"
#include "Simulator.h"

namespace quorix {

namespace fs = std::filesystem;

namespace {

// Reads four bytes at offset `at` as a little-endian word; the caller must keep at + 4 within the
// image.
uint32_t little32(const std::vector<uint8_t>& image, uint32_t at) {
  return readLittleEndian32(image.data() + at);
}

class DemoImageTest : public ::testing::TestWithParam<int> {};

TEST_P(DemoImageTest, HoldsIdentificationAndLinkedTables) {
  int type = GetParam();
  // A simulator given only a type must start from the demo flash image of the same size, byte for
  // byte.
  std::vector<uint8_t> image = makeSimulator("type=" + std::to_string(type))->flash().image();
  EXPECT_EQ(image, DemoImage::flashImage(type, uint32_t(image.size()))) << "deterministic";

  const std::string marker = "BEGINNING_ID";
  auto found = std::search(image.begin(), image.end(), marker.begin(), marker.end());
  ASSERT_NE(found, image.end());
  // The identification is read from just after the marker up to the next zero byte, so the image
  // must hold a terminator after it.
  std::string id(reinterpret_cast<const char*>(&*found) + marker.size());
  EXPECT_EQ(id, DemoImage::firmwareIdentification(type));

  ASSERT_EQ(little32(image, 0x10020), 0x00545054u);  // "TPT"
  ASSERT_EQ(little32(image, 0x20020), 0x00534354u);  // "TCS"
  EXPECT_NE(little32(image, 0x30020), 0x00534354u);
  // The word 0x40 into each table, less 4, is taken as the byte count of its records, which start
  // at 0x44; for example a stored 52 gives 48 bytes, which is 4 transponder records of 12 bytes.
  uint32_t transponderBytes = little32(image, 0x10040) - 4,
           channelBytes = little32(image, 0x20040) - 4;
  ASSERT_EQ(transponderBytes % 12, 0u);
  ASSERT_EQ(channelBytes % 30, 0u);
  uint32_t transponders = transponderBytes / 12;
  EXPECT_GE(transponders, 4u);
  EXPECT_GE(channelBytes / 30, 24u);
  for (uint32_t i = 0; i < transponders; ++i) {
    const uint8_t* record = &image[0x10044 + 12 * i];
    // Each transponder record needs at least one nonzero byte among offsets 4 to 8.
    EXPECT_TRUE(record[4] | record[5] | record[6] | record[7] | record[8])
        << "transponder " << i + 1;
  }
  for (uint32_t at = 0x20044; at < 0x20044 + channelBytes; at += 30) {
    // Byte 17 of each 30-byte channel record must name a listed transponder (1 to count) or be
    // 255.
    uint8_t tp = image[at + 17];
    EXPECT_TRUE(tp == 255 || (tp >= 1 && tp <= transponders)) << "channel at " << std::hex << at;
  }
}

// Runs every check once for hardware type 0 and once for type 1.
INSTANTIATE_TEST_SUITE_P(Types, DemoImageTest, ::testing::Values(0, 1));

struct ImageFileTest : ::testing::Test {
  fs::path folder;
  void SetUp() override {
    // The process id and the test name keep the folder apart from other tests and runs, and the
    // remove_all call clears anything left over from before.
    folder = fs::temp_directory_path() /
             ("quorix-sim-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string file(const char* name) { return (folder / name).string(); }
};

TEST_F(ImageFileTest, ChangesSurviveTheSimulator) {
  std::string options = "flash=" + file("flash.bin") + ",eeprom=" + file("ee.bin");
  {
    SimLink rig(options);
    Target target = rig.target(0);
    target.linkInit();
    target.unlock(), target.writeCommand(0x80, target.firstCommandAddress());
    // Unlock, 0x80, unlock, 0x30 erases the type 0 sector at 0x7FE40000, which is flash offset
    // 0x40000 from the chip base 0x7FE00000 and is checked below.
    target.unlock(), target.writeCommand(0x30, 0x7FE40000);
    // Reads back up to ten times, stopping once the erased word reads as all ones.
    for (int polls = 0; polls < 10 && rig.link.readWord(0x7FE40000) != 0xFFFFFFFF; ++polls) {
    }
  }
  EXPECT_EQ(fs::file_size(file("flash.bin")), 0x200000u);
  EXPECT_EQ(fs::file_size(file("ee.bin")), 2048u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2)
      << "no leftovers";
  auto again = makeSimulator(options);
  EXPECT_EQ(again->flash().word(0x40000), 0xFFFFFFFFu);
  EXPECT_EQ(again->eeprom().eeprom().contents(), demoEepromImage());
  // The word just below the erased sector still holds the demo content, which shows the erase
  // stayed within its sector.
  EXPECT_EQ(again->flash().word(0x3FFFC), little32(DemoImage::flashImage(0, 0x200000), 0x3FFFC));
}

TEST_F(ImageFileTest, WrongSizeIsRefusedNamingTheFile) {
  // The file holds the 9 bytes of "too short", which fits neither the flash nor the eeprom size.
  std::ofstream(file("short.bin"), std::ios::binary) << "too short";
  for (std::string options : {"flash=" + file("short.bin"), "eeprom=" + file("short.bin"),
                              "type=1,flash=" + file("short.bin")}) {
    try {
      makeSimulator(options);
      ADD_FAILURE() << options << " was accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("short.bin"), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(fs::file_size(file("short.bin")), 9u) << "the bad file is left alone";
}

TEST_F(ImageFileTest, SaveKeepsAnExistingFileUntouchedWhenNothingChanged) {
  // 0x100000 zero bytes make a flash file of the size type 1 accepts, with contents the demo image
  // doesn't have.
  std::vector<uint8_t> zeros(0x100000, 0);
  std::ofstream(file("zero.bin"), std::ios::binary)
      .write(reinterpret_cast<const char*>(zeros.data()), 0x100000);
  auto time = fs::last_write_time(file("zero.bin"));
  auto sim = makeSimulator("type=1,flash=" + file("zero.bin"));
  EXPECT_EQ(sim->flash().word(0x1234), 0u);
  sim->save();
  sim.reset();
  // An unchanged image must not be rewritten, so the file's modification time stays exactly the
  // same.
  EXPECT_EQ(fs::last_write_time(file("zero.bin")), time);
}

TEST(SimulatorOptionsTest, AreasTheReceiverDoesNotHaveAreRefused) {
  // Area limits depend on the type: type 1 refuses area 11, and type 0 accepts 11 and 18 but
  // refuses 19; receiver=dsi selects type 1.
  EXPECT_THROW(makeSimulator("type=1,protect=11"), std::invalid_argument);
  EXPECT_THROW(makeSimulator("erase-fail=19"), std::invalid_argument);
  EXPECT_THROW(makeSimulator("receiver=dsi,program-fail=11"), std::invalid_argument);
  EXPECT_NO_THROW(makeSimulator("type=0,protect=11,erase-fail=18,program-fail=18"));
  SimOptions direct;
  direct.hardwareType = 1;
  direct.eraseFailAreas = {11};  // options built in code are checked too
  // The SimulatedPort constructor checks the areas too, not only the text parser.
  EXPECT_THROW(SimulatedPort{direct}, std::invalid_argument);
}

}  // namespace

}  // namespace quorix
