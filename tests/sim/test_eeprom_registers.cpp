// The simulated configuration EEPROM reached only through the receiver's serial
// controller and port registers, with the guard's register sequences.

#include "test_eeprom_master.h"

#include "Eeprom24C16.h"
#include "EepromDemoImage.h"
#include "SerialEepromDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <random>

namespace quorix {

namespace {

std::vector<uint8_t> randomImage(unsigned seed) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> image(Eeprom24C16::kSize);
  for (auto& byte : image) {
    byte = static_cast<uint8_t>(generator());
  }
  return image;
}

class EepromRegisters : public ::testing::Test {
protected:
  void useDevice(std::vector<uint8_t> image, EepromBusFaults faults = {}) {
    device = std::make_unique<SerialEepromDevice>(Eeprom24C16(std::move(image)), faults);
    master = std::make_unique<EepromMaster>(*device);
  }
  void SetUp() override { useDevice(randomImage(1)); }

  const std::vector<uint8_t>& contents() const { return device->eeprom().contents(); }

  std::unique_ptr<SerialEepromDevice> device;
  std::unique_ptr<EepromMaster> master;
};

TEST_F(EepromRegisters, SequentialReadThroughTheControllerGivesAllBytes) {
  for (auto image : {randomImage(7), demoEepromImage()}) {
    useDevice(image);
    const auto result = master->readType0();
    EXPECT_EQ(result.code, 2048u);
    EXPECT_EQ(result.bytes, image);
  }
}

TEST_F(EepromRegisters, BitLevelReadThroughThePinsGivesAllBytes) {
  const auto result = master->readType1();
  EXPECT_EQ(result.bytes, contents());
}

TEST_F(EepromRegisters, BothReadsWorkOneAfterTheOther) {
  EXPECT_EQ(master->readType1().bytes, contents());
  EXPECT_EQ(master->readType0().bytes, contents());
  EXPECT_EQ(master->readType1().bytes, contents());
}

TEST_F(EepromRegisters, ControllerStatusFollowsTheFrame) {
  master->serialSetup();
  EXPECT_EQ(master->read(0x20009014), 0x2u);  // transmit empty, nothing received
  master->write(0x20009004, 0x1FF);
  EXPECT_EQ(master->read(0x20009014), 0x3u);
  EXPECT_EQ(master->read(0x20009008), 0x1FFu);  // no start: nobody answered
  EXPECT_EQ(master->read(0x20009014), 0x2u);
}

TEST_F(EepromRegisters, ControllerWithoutSetupNeverReceives) {
  master->write(0x20009004, 0x141);
  EXPECT_EQ(master->read(0x20009014) & 1, 0u);

  master->serialSetup();
  device->receiverReset();  // undoes the setup
  master->write(0x20009004, 0x141);
  EXPECT_EQ(master->read(0x20009014) & 1, 0u);
  EXPECT_EQ(master->read(0x2000D024), 0u);
}

TEST_F(EepromRegisters, DeviceAddressIsAcknowledgedOnlyAfterAStartCondition) {
  master->serialSetup();
  master->write(0x2000D044, 7);  // hand the pins to the controller, no start
  master->write(0x2000D034, 7);
  master->write(0x2000D024, 7);
  EXPECT_EQ(master->sendFrame(0x141), 0x141u);
  master->startCondition();
  EXPECT_EQ(master->sendFrame(0x141), 0x140u);
}

TEST_F(EepromRegisters, OtherDeviceAddressesAreNotAcknowledged) {
  master->serialSetup();
  for (uint32_t frame : {0x0A1u, 0x1A1u, 0x001u}) {
    master->startCondition();
    EXPECT_EQ(master->sendFrame(frame), frame) << std::hex << frame;
  }
  master->stopCondition();
  master->release();
}

TEST_F(EepromRegisters, WriteCoreStoresTheWholeBufferAndReadsBack) {
  const auto written = randomImage(99);
  EXPECT_EQ(master->writeCore(written), 2048u);
  EXPECT_EQ(contents(), written);
  EXPECT_TRUE(device->eeprom().hasUnsavedChanges());
}

TEST_F(EepromRegisters, LastPageIsStillBeingWrittenUntilTheReceiverIsReset) {
  const auto written = randomImage(99);
  ASSERT_EQ(master->writeCore(written), 2048u);
  EXPECT_EQ(master->readType0().code, 0x0EE1E002u);  // straight away: busy

  ASSERT_EQ(master->writeCore(written), 2048u);
  device->receiverReset();  // every job's link init pulses the reset
  EXPECT_EQ(master->readType0().bytes, written);
  device->receiverReset();
  EXPECT_EQ(master->readType1().bytes, written);
}

TEST_F(EepromRegisters, PageLandsInTheBlockOfItsDeviceAddress) {
  const auto before = contents();
  std::vector<uint8_t> page(16);
  std::iota(page.begin(), page.end(), uint8_t{0x40});
  master->serialSetup();
  ASSERT_TRUE(master->busFree());
  EXPECT_EQ(master->writePage(0x700, page), EepromMaster::kWriteDone);  // frame 0x15D
  master->release();

  auto expected = before;
  std::copy(page.begin(), page.end(), expected.begin() + 0x700);
  EXPECT_EQ(contents(), expected);
}

TEST_F(EepromRegisters, DeviceIsSilentDuringTheWriteCycleThenAnswers) {
  master->serialSetup();
  ASSERT_TRUE(master->busFree());
  const std::vector<uint8_t> page(16, 0x5A);
  ASSERT_EQ(master->writePage(0x100, page), EepromMaster::kWriteDone);
  ASSERT_EQ(master->writePage(0x110, page), EepromMaster::kWriteDone);
  ASSERT_EQ(master->pollsPerPage().size(), 2u);
  EXPECT_EQ(master->pollsPerPage()[0], 0);
  EXPECT_EQ(master->pollsPerPage()[1], static_cast<int>(Eeprom24C16::kWriteCyclePolls));
}

TEST_F(EepromRegisters, MoreThanSixteenBytesWrapInsideThePage) {
  std::vector<uint8_t> bytes(20);
  std::iota(bytes.begin(), bytes.end(), uint8_t{1});
  const auto before = contents();
  master->serialSetup();
  ASSERT_EQ(master->writePage(0x230, bytes), EepromMaster::kWriteDone);
  master->release();

  auto expected = before;
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    expected[0x230 + n % 16] = bytes[n];
  }
  EXPECT_EQ(contents(), expected);
}

TEST_F(EepromRegisters, AddressOnlyWriteChangesNothingAndStartsNoCycle) {
  const auto before = contents();
  master->serialSetup();
  ASSERT_EQ(master->writePage(0x300, {}), EepromMaster::kWriteDone);
  ASSERT_EQ(master->writePage(0x300, {}), EepromMaster::kWriteDone);
  EXPECT_EQ(master->pollsPerPage()[1], 0);
  EXPECT_EQ(contents(), before);
  EXPECT_FALSE(device->eeprom().hasUnsavedChanges());
}

TEST_F(EepromRegisters, RandomReadInALaterBlockRunsOnAndWrapsToTheStart) {
  master->serialSetup();
  master->startCondition();
  ASSERT_EQ(master->sendFrame(0x15D), 0x15Cu);  // 0xA0 with block 7
  ASSERT_EQ(master->sendFrame(0x1E1), 0x1E0u);  // word address 0xF0
  master->startCondition();
  ASSERT_EQ(master->sendFrame(0x15F), 0x15Eu);  // 0xA1 with block 7
  std::vector<uint8_t> bytes;
  for (int n = 0; n < 32; ++n) {
    bytes.push_back(static_cast<uint8_t>(master->sendFrame(n < 31 ? 0x1FE : 0x1FF) >> 1));
  }
  master->stopCondition();
  master->release();

  std::vector<uint8_t> expected(contents().begin() + 0x7F0, contents().end());
  expected.insert(expected.end(), contents().begin(), contents().begin() + 16);
  EXPECT_EQ(bytes, expected);
}

TEST_F(EepromRegisters, ReadCutShortIsClockedFreeByTheNextJob) {
  auto image = randomImage(5);
  image[3] = 0x00;  // the EEPROM will be holding the data line low for this byte
  useDevice(image);
  master->serialSetup();
  master->startCondition();
  master->sendFrame(0x141);
  master->sendFrame(0x001);
  master->startCondition();
  master->sendFrame(0x143);
  for (int n = 0; n < 3; ++n) {
    master->sendFrame(0x1FE);
  }
  master->stopCondition();  // what a BREAK leaves behind
  master->release();

  master->serialSetup();
  ASSERT_EQ(master->portInput() & 2, 0u);
  master->release();
  EXPECT_EQ(master->readType0().bytes, image);
}

TEST_F(EepromRegisters, AbsentEepromAcknowledgesNothing) {
  useDevice(randomImage(1), {.eepromAbsent = true});
  const auto result = master->readType0();
  EXPECT_EQ(result.code, 0x0EE1E002u);
  EXPECT_TRUE(result.bytes.empty());

  EXPECT_EQ(master->writeCore(randomImage(2)), EepromMaster::kGaveUpPolling);
  EXPECT_EQ(contents(), randomImage(1));
}

TEST_F(EepromRegisters, StuckDataLineKeepsTheBusBusy) {
  useDevice(randomImage(1), {.busStuck = true});
  master->serialSetup();
  EXPECT_EQ(master->portInput() & 2, 0u);
  EXPECT_FALSE(master->busFree());
  master->release();
  EXPECT_EQ(master->readType0().code, 0x0EE1E001u);
  EXPECT_EQ(master->writeCore(randomImage(2)), 0x0EE0E001u);
}

}  // namespace

}  // namespace quorix
