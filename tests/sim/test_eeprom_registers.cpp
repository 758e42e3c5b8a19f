// SPDX-License-Identifier: GPL-2.0-or-later
// The simulated configuration EEPROM reached only through the receiver's serial
// controller and port registers, driven by the engine's own EEPROM transfers
// and serial bus over the link. The sequences the engine never sends (reads
// from a later block, over-long pages, frames without a start) are built here
// from the bus's own steps.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>

#include "Eeprom24C16.h"
#include "EepromDemoImage.h"
#include "EepromTransfer.h"
#include "SerialBus.h"
#include "SimLink.h"

namespace quorix {

namespace {

using namespace EepromRegister;

constexpr uint32_t kTransmitEmptyOnly = 0x2;
constexpr uint32_t kTransmitEmptyAndReceived = 0x3;

std::vector<uint8_t> randomImage(unsigned seed) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> image(Eeprom24C16::kSize);
  for (auto& byte : image) byte = static_cast<uint8_t>(generator());
  return image;
}

// A receiver of hardware type `type` whose EEPROM holds `image`, with the
// link and a target of the matching board.
class EepromThroughLink : public ::testing::Test {
protected:
  void start(const std::vector<uint8_t>& image, int type = 0, const std::string& extra = "") {
    const auto file = std::filesystem::path(::testing::TempDir()) /
                      ("quorix_sim_eeprom_" + std::to_string(::getpid()) + ".bin");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    rig.reset();
    rig = std::make_unique<SimLink>("type=" + std::to_string(type) + ",eeprom=" + file.string() +
                                    extra);
    std::filesystem::remove(file);  // the simulator holds the image now
    target = std::make_unique<Target>(rig->target(type));
    bus = std::make_unique<SerialBus>(rig->link);
  }
  void SetUp() override { start(randomImage(1)); }
  void TearDown() override {
    // Nothing to save: the image file is gone and nobody needs it back.
    bus.reset();
    target.reset();
    rig.reset();
  }

  const std::vector<uint8_t>& contents() { return rig->sim->eeprom().eeprom().contents(); }
  // A link init and the controller set-up, as every controller job begins.
  void setUpBus() {
    target->linkInit();
    bus->setup();
  }
  bool dataLineHigh() { return (bus->read(Input) & EepromPin::Data) != 0; }
  bool pinsReleased() {
    return bus->read(Config0Set) == 0 && bus->read(Config1Set) == 0 && bus->read(Config2Set) == 0;
  }
  // What the guard does after a BREAK, before the next job.
  void clearBreak() {
    rig->context.breakFlag.store(0);
    rig->context.linkDepth.store(0);
  }
  // Polls of the device address the EEPROM leaves unanswered before it
  // acknowledges; -1 when it never does within `limit`.
  int unansweredPolls(uint32_t deviceFrame, int limit = 50) {
    for (int polls = 0; polls < limit; ++polls) {
      bus->startCondition();
      if (bus->sendFrame(deviceFrame, FrameCheck::Acknowledged)) return polls;
    }
    return -1;
  }
  // The frame the controller clocked in while `frame` went out.
  uint8_t receive(uint32_t frame) { return bus->receiveFrame(frame).value_or(0xEE); }

  std::unique_ptr<SimLink> rig;
  std::unique_ptr<Target> target;
  std::unique_ptr<SerialBus> bus;
};

TEST_F(EepromThroughLink, EachBoardsReadMethodGivesAllBytes) {
  for (int type : {0, 1}) {
    for (const auto& image : {randomImage(7), demoEepromImage()}) {
      SCOPED_TRACE("hardware type " + std::to_string(type));
      start(image, type);
      const EepromReadResult result = readEeprom(*target);
      EXPECT_EQ(result.count, kEepromSize);
      EXPECT_EQ(result.bytes, image);
      EXPECT_FALSE(rig->broken());
    }
  }
}

TEST_F(EepromThroughLink, BothReadMethodsWorkOneAfterTheOther) {
  start(randomImage(3), 1);
  Target controllerReader = rig->target(0);
  EXPECT_EQ(readEeprom(*target).bytes, contents());
  EXPECT_EQ(readEeprom(controllerReader).bytes, contents());
  EXPECT_EQ(readEeprom(*target).bytes, contents());
}

TEST_F(EepromThroughLink, ControllerStatusFollowsTheFrame) {
  setUpBus();
  EXPECT_EQ(bus->read(SerialStatus), kTransmitEmptyOnly);
  bus->write(SerialTransmit, Frame::ReadLast);
  EXPECT_EQ(bus->read(SerialStatus), kTransmitEmptyAndReceived);
  EXPECT_EQ(bus->read(SerialReceive), Frame::ReadLast);  // no start: nobody answered
  EXPECT_EQ(bus->read(SerialStatus), kTransmitEmptyOnly);
}

TEST_F(EepromThroughLink, ControllerWithoutSetupNeverReceives) {
  target->linkInit();
  bus->write(SerialTransmit, Frame::DeviceWrite);
  EXPECT_EQ(bus->read(SerialStatus) & 1, 0u);

  bus->setup();
  rig->lines().resetPulse();  // the receiver's reset undoes the set-up
  bus->write(SerialTransmit, Frame::DeviceWrite);
  EXPECT_EQ(bus->read(SerialStatus) & 1, 0u);
  EXPECT_EQ(bus->read(Config0Set), 0u);
}

TEST_F(EepromThroughLink, DeviceAddressIsAcknowledgedOnlyAfterAStartCondition) {
  setUpBus();
  for (uint32_t config : {Config2Set, Config1Set, Config0Set})
    bus->write(config, 7);  // pins to the controller, no start
  EXPECT_TRUE(bus->sendFrame(Frame::DeviceWrite, FrameCheck::NotAcknowledged));
  bus->startCondition();
  EXPECT_TRUE(bus->sendFrame(Frame::DeviceWrite, FrameCheck::Acknowledged));
}

TEST_F(EepromThroughLink, OtherDeviceAddressesAreNotAcknowledged) {
  setUpBus();
  for (uint32_t frame : {0x0A1u, 0x1A1u, 0x001u}) {
    bus->startCondition();
    EXPECT_TRUE(bus->sendFrame(frame, FrameCheck::NotAcknowledged)) << std::hex << frame;
  }
  bus->stopCondition();
  bus->release();
}

TEST_F(EepromThroughLink, WriteStoresTheWholeBufferAndReleasesThePins) {
  const auto written = randomImage(99);
  ASSERT_EQ(writeEeprom(*target, written), EepromCode::AllDone);
  EXPECT_EQ(contents(), written);
  EXPECT_TRUE(rig->sim->eeprom().eeprom().hasUnsavedChanges());
  EXPECT_TRUE(pinsReleased());
}

TEST_F(EepromThroughLink, LastPageIsStillBeingWrittenUntilTheReceiverIsReset) {
  const auto written = randomImage(99);
  // The engine's write reads every page back, so it waits out the cycles
  // itself; a page written on its own leaves the EEPROM busy ...
  ASSERT_EQ(writeEeprom(*target, written), EepromCode::AllDone);
  bus->setup();
  ASSERT_EQ(writeEepromPage(*bus, written, kEepromSize - kEepromPageSize), EepromCode::AllDone);
  EXPECT_EQ(unansweredPolls(Frame::DeviceWrite, 1), -1);
  bus->stopCondition();
  bus->release();
  // ... until the reset pulse of every job's link init.
  EXPECT_EQ(readEeprom(*target).bytes, written);
  Target bitLevelReader = rig->target(1);
  EXPECT_EQ(readEeprom(bitLevelReader).bytes, written);
}

TEST_F(EepromThroughLink, PageLandsInTheBlockOfItsDeviceAddress) {
  const auto before = contents();
  std::vector<uint8_t> buffer(kEepromSize);
  std::iota(buffer.begin() + 0x700, buffer.begin() + 0x710, uint8_t{0x40});
  setUpBus();
  ASSERT_TRUE(bus->waitBusFree());
  EXPECT_EQ(writeEepromPage(*bus, buffer, 0x700), EepromCode::AllDone);  // frame 0x15D
  bus->release();

  auto expected = before;
  std::copy(buffer.begin() + 0x700, buffer.begin() + 0x710, expected.begin() + 0x700);
  EXPECT_EQ(contents(), expected);
}

TEST_F(EepromThroughLink, DeviceIsSilentDuringTheWriteCycleThenAnswers) {
  const std::vector<uint8_t> buffer(kEepromSize, 0x5A);
  setUpBus();
  ASSERT_EQ(writeEepromPage(*bus, buffer, 0x100), EepromCode::AllDone);
  EXPECT_EQ(unansweredPolls(Frame::deviceWriteFor(0x110)),
            static_cast<int>(Eeprom24C16::kWriteCyclePolls));
  bus->stopCondition();
  // The engine's page write waits through the cycle the same way.
  ASSERT_EQ(writeEepromPage(*bus, buffer, 0x110), EepromCode::AllDone);
  ASSERT_EQ(writeEepromPage(*bus, buffer, 0x120), EepromCode::AllDone);
  EXPECT_EQ(std::vector<uint8_t>(contents().begin() + 0x100, contents().begin() + 0x130),
            std::vector<uint8_t>(0x30, 0x5A));
}

// Sends the device and word address of `address`, then `bytes`, then a stop.
void writeRaw(SerialBus& bus, uint32_t address, const std::vector<uint8_t>& bytes) {
  bus.startCondition();
  ASSERT_TRUE(bus.sendFrame(Frame::deviceWriteFor(address), FrameCheck::Acknowledged));
  ASSERT_TRUE(bus.sendFrame(Frame::wordAddressFor(address), FrameCheck::DataOnly));
  for (uint8_t byte : bytes)
    ASSERT_TRUE(bus.sendFrame(Frame::dataByte(byte), FrameCheck::DataOnly));
  bus.stopCondition();
}

TEST_F(EepromThroughLink, MoreThanSixteenBytesWrapInsideThePage) {
  std::vector<uint8_t> bytes(20);
  std::iota(bytes.begin(), bytes.end(), uint8_t{1});
  const auto before = contents();
  setUpBus();
  writeRaw(*bus, 0x230, bytes);
  bus->release();

  auto expected = before;
  for (std::size_t n = 0; n < bytes.size(); ++n) expected[0x230 + n % 16] = bytes[n];
  EXPECT_EQ(contents(), expected);
}

TEST_F(EepromThroughLink, AddressOnlyWriteChangesNothingAndStartsNoCycle) {
  const auto before = contents();
  setUpBus();
  writeRaw(*bus, 0x300, {});
  EXPECT_EQ(unansweredPolls(Frame::deviceWriteFor(0x300)), 0);
  bus->stopCondition();
  EXPECT_EQ(contents(), before);
  EXPECT_FALSE(rig->sim->eeprom().eeprom().hasUnsavedChanges());
}

TEST_F(EepromThroughLink, RandomReadInALaterBlockRunsOnAndWrapsToTheStart) {
  setUpBus();
  bus->startCondition();
  ASSERT_TRUE(bus->sendFrame(Frame::deviceWriteFor(0x7F0), FrameCheck::Acknowledged));  // block 7
  ASSERT_TRUE(bus->sendFrame(Frame::wordAddressFor(0x7F0), FrameCheck::Acknowledged));
  bus->startCondition();
  ASSERT_TRUE(bus->sendFrame(Frame::deviceWriteFor(0x7F0) | 0x2,
                             FrameCheck::Acknowledged));  // read, block 7
  std::vector<uint8_t> bytes;
  for (int n = 0; n < 32; ++n)
    bytes.push_back(receive(n < 31 ? Frame::ReadAndAcknowledge : Frame::ReadLast));
  bus->stopCondition();
  bus->release();

  std::vector<uint8_t> expected(contents().begin() + 0x7F0, contents().end());
  expected.insert(expected.end(), contents().begin(), contents().begin() + 16);
  EXPECT_EQ(bytes, expected);
}

// A read cut short leaves the EEPROM driving the data line in the middle of a
// byte; the next job's wait for a free bus clocks it loose.
TEST_F(EepromThroughLink, ReadCutShortIsClockedFreeByTheNextJob) {
  auto image = randomImage(5);
  image[3] = 0x00;  // the EEPROM will be holding the data line low for this byte
  start(image);
  setUpBus();
  bus->startCondition();
  bus->sendFrame(Frame::DeviceWrite, FrameCheck::Acknowledged);
  bus->sendFrame(Frame::WordAddressZero, FrameCheck::DataOnly);
  bus->startCondition();
  bus->sendFrame(Frame::DeviceRead, FrameCheck::DataOnly);
  for (int n = 0; n < 3; ++n) receive(Frame::ReadAndAcknowledge);
  bus->stopCondition();  // what a BREAK leaves behind
  bus->release();

  bus->setup();
  ASSERT_FALSE(dataLineHigh());
  bus->release();
  const EepromReadResult result = readEeprom(*target);
  EXPECT_EQ(result.bytes, image);
  EXPECT_EQ(rig->context.linkDepth.load(), 0);
}

// Without an answer the read fails at once and the write gives up polling
// after a bounded while, without the user's BREAK.
TEST_F(EepromThroughLink, AbsentEepromAcknowledgesNothing) {
  start(randomImage(1), 0, ",eeprom-absent");
  const EepromReadResult result = readEeprom(*target);
  EXPECT_EQ(result.code, EepromCode::ReadDeviceNotAcknowledged);
  EXPECT_EQ(result.count, 0);

  const uint32_t code = writeEeprom(*target, randomImage(2));
  EXPECT_EQ(code, EepromCode::WriteNotAnswering);
  EXPECT_EQ(pageNotAnswering(code), 0u);
  EXPECT_FALSE(rig->context.breakRaised());
  EXPECT_EQ(rig->context.linkDepth.load(), 0);
  EXPECT_EQ(contents(), randomImage(1));
}

TEST(EepromCodes, OnlyTheNotAnsweringCodesNameAPage) {
  EXPECT_EQ(pageNotAnswering(EepromCode::WriteNotAnswering + 0x7F0), 0x7F0u);
  for (uint32_t other :
       {EepromCode::AllDone, EepromCode::WriteInterrupted, EepromCode::WriteBusNotFree,
        EepromCode::WriteByteRefused + 5, EepromCode::WriteNotAnswering + 0x800})
    EXPECT_FALSE(pageNotAnswering(other).has_value()) << std::hex << other;
}

// The wait for the bus ends with a BREAK (an abort, not a broken link) or
// by itself once its time is up.
TEST_F(EepromThroughLink, StuckDataLineKeepsTheBusBusyUntilBreakOrItsTimeRunsOut) {
  start(randomImage(1), 0, ",bus-stuck");
  setUpBus();
  EXPECT_FALSE(dataLineHigh());
  bus->release();

  rig->port.breakAfter(3'000);
  EXPECT_EQ(readEeprom(*target).code, EepromCode::ReadBusNotFree);
  EXPECT_EQ(rig->context.linkDepth.load(), 0);

  clearBreak();
  EXPECT_EQ(writeEeprom(*target, randomImage(2)), EepromCode::WriteBusNotFree);
  EXPECT_EQ(contents(), randomImage(1));
}

}  // namespace

}  // namespace quorix
