// SPDX-License-Identifier: GPL-2.0-or-later
// The serial-controller frames, the bootcode's wire bytes, the release after
// a failed job, and the files the jobs load.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "GuardTestSupport.h"
#include "JobFiles.h"
#include "Jobs.h"
#include "SerialBus.h"

namespace quorix {

using ::testing::ElementsAreArray;

namespace {

TEST(EepromFrames, AddressFramesCarryBlockAndLowByte) {
  struct Case {
    uint32_t address, device, word;
  };
  for (const Case& c :
       {Case{0x000, 0x141, 0x001}, Case{0x0F0, 0x141, 0x1E1}, Case{0x100, 0x145, 0x001},
        Case{0x700, 0x15D, 0x001}, Case{0x7F0, 0x15D, 0x1E1}}) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(Frame::deviceWriteFor(c.address), c.device);
    EXPECT_EQ(Frame::wordAddressFor(c.address), c.word);
  }
  EXPECT_EQ(Frame::dataByte(0xA5), 0x14Bu);
  EXPECT_EQ(Frame::dataByte(0xFF), 0x1FFu);
}

TEST(EepromFrames, ChecksOfTheThreeModes) {
  struct Case {
    uint32_t sent, received;
    FrameCheck check;
    bool passes;
  };
  const Case cases[] = {
      {0x141, 0x140, FrameCheck::Acknowledged, true},
      {0x141, 0x141, FrameCheck::Acknowledged, false},  // nobody pulled the slot
      {0x141, 0x150, FrameCheck::Acknowledged, false},  // data disturbed
      {0x141, 0x141, FrameCheck::NotAcknowledged, true},
      {0x141, 0x140, FrameCheck::NotAcknowledged, false},
      {0x14B, 0x14A, FrameCheck::DataOnly, true},
      {0x14B, 0x14B, FrameCheck::DataOnly, true},
      {0x14B, 0x04A, FrameCheck::DataOnly, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sent << " " << c.received);
    EXPECT_EQ(frameMatches(c.sent, c.received, c.check), c.passes);
  }
}

// A RecordingPort whose accesses fail once, as a port backend that loses the
// device would.
class FailingOncePort : public RecordingPort {
public:
  uint8_t in(uint16_t address) override {
    countAndMaybeFail();
    return RecordingPort::in(address);
  }
  void out(uint16_t address, uint8_t value) override {
    countAndMaybeFail();
    RecordingPort::out(address, value);
  }
  uint64_t failAt = 0;
  // Or, at access breakAt, the user's BREAK.
  GuardCore* core = nullptr;
  uint64_t breakAt = 0;

private:
  void countAndMaybeFail() {
    if (++count_ == failAt) throw std::runtime_error("port gone");
    if (count_ == breakAt && core != nullptr) core->raiseBreak();
  }
  uint64_t count_ = 0;
};

class EepromCoreTest : public ::testing::Test {
protected:
  RecordingHost host;
  InlineWindowCaller caller;
  FailingOncePort port;
  InstantClock clock;
  GuardCore core{host, caller, port, clock, "/tmp/unused.LRF"};
};

std::vector<uint8_t> wordWrite(uint32_t address, uint32_t value) {
  std::vector<uint8_t> bytes{0x00};
  for (uint32_t word : {address, value})
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
  return bytes;
}

TEST_F(EepromCoreTest, ExceptionInTheMiddleOfAReadStillReleasesTheBus) {
  port.failAt = 2000;  // past the link init, inside the serial set-up
  EXPECT_THROW(runEepromRead(core, makeCommand("EEREAD")), std::runtime_error);

  std::vector<uint8_t> release;
  for (auto [address, value] : {std::pair{0x2000D048u, 7u}, std::pair{0x2000D038u, 7u},
                                std::pair{0x2000D028u, 7u}, std::pair{0x2000D008u, 7u}}) {
    const auto w = wordWrite(address, value);
    release.insert(release.end(), w.begin(), w.end());
  }
  const auto strobed = port.strobedBytes();
  ASSERT_GE(strobed.size(), release.size());
  EXPECT_THAT(std::vector<uint8_t>(strobed.end() - release.size(), strobed.end()),
              ElementsAreArray(release));
}

std::vector<uint8_t> wordWrites(std::initializer_list<std::pair<uint32_t, uint32_t>> writes) {
  std::vector<uint8_t> bytes;
  for (auto [address, value] : writes) {
    const auto w = wordWrite(address, value);
    bytes.insert(bytes.end(), w.begin(), w.end());
  }
  return bytes;
}

// A port whose EEPROM takes the first `answered` address bytes of a
// bit-level read and no more: the data line reads high when the read checks
// that the bus is free (the first read of the Input register), then low in
// that many sampled acknowledge slots, high after them.
class AnsweringPort : public FailingOncePort {
public:
  explicit AnsweringPort(int answered) : answered_(answered) {}
  void out(uint16_t address, uint8_t value) override {
    FailingOncePort::out(address, value);
    if (address == base) data_ = value;
    const bool strobe = address == base + 2 && (value & 0x04) && !(control_ & 0x04);
    if (address == base + 2) control_ = value;
    if (!strobe) return;
    // A word read of the Input register: command 01, then address 2000D010.
    sent_ = (sent_ << 8) | data_;
    if ((sent_ & 0xFFFFFFFFFFull) != 0x0110D00020ull) return;
    ++inputReads_;
    dataByte = inputReads_ == 1 || inputReads_ > answered_ + 1 ? 0xFF : 0x00;
  }

private:
  int answered_;
  int inputReads_ = 0;
  uint8_t data_ = 0, control_ = 0;
  uint64_t sent_ = 0;
};

// BREAK anywhere in the data bytes of a bit-level read, also in the middle of
// a byte's bits: that byte's acknowledge slot is still clocked, then the stop.
TEST(EepromBitLevelRead, BreakStillClocksTheAcknowledgeBeforeTheStop) {
  const std::vector<uint8_t> acknowledgeThenStop = wordWrites({{0x2000D008, 2},
                                                               {0x2000D004, 4},
                                                               {0x2000D008, 4},  // acknowledge
                                                               {0x2000D008, 6},
                                                               {0x2000D004, 4},
                                                               {0x2000D004, 2}});  // stop
  // A data byte takes a few thousand port accesses; the steps land in every
  // part of one.
  for (uint64_t at = 200000; at < 206000; at += 397) {
    SCOPED_TRACE(at);
    RecordingHost host;
    InlineWindowCaller caller;
    AnsweringPort port(1 << 30);  // the EEPROM acknowledges its address, every data bit reads 0
    InstantClock clock;
    GuardCore core{host, caller, port, clock, "/tmp/unused.LRF"};
    core.selectBoard(*boardForSelection(1));
    port.core = &core;
    port.breakAt = at;

    runEepromRead(core, makeCommand("EEREAD"));

    const auto strobed = port.strobedBytes();
    ASSERT_GE(strobed.size(), acknowledgeThenStop.size());
    EXPECT_THAT(std::vector<uint8_t>(strobed.end() - acknowledgeThenStop.size(), strobed.end()),
                ElementsAreArray(acknowledgeThenStop));
  }
}

TEST(EepromBitLevelRead, AddressNobodyTakesFailsWithTheSerialControllersCodes) {
  struct Case {
    int answered;
    const char* errorLine;
  };
  for (const Case& c :
       {Case{0, "EEPROM READ ERROR (0EE1E002) @ 0"}, Case{1, "EEPROM READ ERROR (0EE1E003) @ 0"}}) {
    SCOPED_TRACE(c.answered);
    RecordingHost host;
    InlineWindowCaller caller;
    AnsweringPort port(c.answered);
    InstantClock clock;
    GuardCore core{host, caller, port, clock, "/tmp/unused.LRF"};
    core.selectBoard(*boardForSelection(1));

    runEepromRead(core, makeCommand("EEREAD"));

    std::vector<std::string> lines;
    for (GuardMessage m; core.replies.fetch(m) >= 0;) lines.push_back(m.getText());
    EXPECT_THAT(lines, testing::Contains(c.errorLine));
    EXPECT_THAT(lines, testing::Not(testing::Contains("EEPROM READ - OK")));
    // The bus is left with a stop condition.
    const std::vector<uint8_t> stop =
        wordWrites({{0x2000D008, 6}, {0x2000D004, 4}, {0x2000D004, 2}});
    const auto strobed = port.strobedBytes();
    ASSERT_GE(strobed.size(), stop.size());
    EXPECT_THAT(std::vector<uint8_t>(strobed.end() - stop.size(), strobed.end()),
                ElementsAreArray(stop));
  }
}

TEST_F(EepromCoreTest, BootcodeSendsItsSizeFirstThenEveryByte) {
  const auto file = std::filesystem::path(::testing::TempDir()) /
                    ("quorix_boot_wire_" + std::to_string(::getpid()) + ".bin");
  std::vector<uint8_t> program(255);
  for (size_t i = 0; i < program.size(); ++i) program[i] = static_cast<uint8_t>(i * 7);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(program.data()),
             static_cast<std::streamsize>(program.size()));
  core.files.setEepromLoad(file.string());

  // An empty port reads every status line high: nothing may go out then.
  port.status = Status::DataValid | Status::RxAck;
  runBootcode(core, makeCommand("BOOTCODE"));
  EXPECT_THAT(port.strobedBytes(), ::testing::IsEmpty());

  // A box that acknowledges holds DataValid low.
  port.status = Status::RxAck;
  runBootcode(core, makeCommand("BOOTCODE"));
  std::vector<uint8_t> wire{0xFF};
  wire.insert(wire.end(), program.begin(), program.end());
  EXPECT_THAT(port.strobedBytes(), ElementsAreArray(wire));
  EXPECT_EQ(core.link.linkDepth.load(), 0);
  std::filesystem::remove(file);
}

// A load file is read only as far as the job needs it, and anything but a
// readable regular file is refused with the reason.
TEST(JobFiles, LoadFilesAreReadAsFarAsNeededOrRefusedWithTheReason) {
  const auto dir = std::filesystem::path(::testing::TempDir()) /
                   ("quorix_job_files_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "folder");
  const std::string image = (dir / "image.bin").string();
  std::ofstream(image) << "abcdef";
  const std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  EXPECT_EQ(readFileStart(image, 4).bytes, (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
  EXPECT_EQ(readFileStart(image, 100).bytes.size(), 6u);
  struct Case {
    std::string name;
    std::string refusal;
  };
  const Case refused[] = {{(dir / "folder").string(), "is a directory"},
                          {(dir / "absent.bin").string(), "No such file or directory"},
                          {fifo, "is not a regular file"},
                          {"", "no file named"}};
  for (const Case& c : refused) {
    const LoadedFile file = readFileStart(c.name, 4);
    EXPECT_EQ(file.refusal, c.refusal) << c.name;
    EXPECT_TRUE(file.bytes.empty()) << c.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

}  // namespace quorix
