// SPDX-License-Identifier: GPL-2.0-or-later
// The link as seen from outside quorix-cli: signature, identification, a dead
// box, and the bytes on the wire in the port trace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "CliProgramFixture.h"

namespace quorix {

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

TEST_F(CliProgram, SignatureOfEitherReceiver) {
  Result r = run("--plain SIGNATURE");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("\nEMI Initialization OK\n"));
  EXPECT_THAT(r.out, HasSubstr("\nAMD: AM29LV800BB\n"));

  r = run("--plain --port 'sim:receiver=dsi' 'SETHARDWARE;param=1' SIGNATURE");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("\nAMD: AM29F400BB\n"));
}

TEST_F(CliProgram, IdentifiesEachKindOfBox) {
  const std::pair<const char*, const char*> kinds[] = {
      {"sim", "TORVEK (REV B)"},
      {"sim:box=compatible", "H2DEETOO COMPATIBLE"},
      {"sim:box=unknown", "CAN NOT DETECT WHICH TYPE OF"},
      {"sim:box=none", "NO"}};
  for (const auto& [port, text] : kinds) {
    const Result r = run(std::string("--plain --port '") + port + "' QUORIX");
    EXPECT_EQ(r.exitCode, 0) << port << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr(std::string("\n") + text + " QUORIX INTERFACE CONNECTED\n"))
        << port;
  }
}

TEST_F(CliProgram, DeadBoxEndsInABrokenLinkThroughTheWatchdog) {
  const Result r = run("--plain --port 'sim:dead' SIGNATURE");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_THAT(r.out, testing::EndsWith("Communication with Quorix broken.\n"));
  EXPECT_THAT(r.out, HasSubstr("LinkBroken: Function aborted."));
}

// Replays the trace: bytes go out on the data register (378) and are taken by
// the box on the rising Write strobe (bit 2 of 37A); status reads (379) show
// which handshake line the PC waited for.
struct WireEvent {
  uint8_t strobedByte;
  uint8_t lastStatusBefore;  // the last status read before this strobe
};

std::vector<WireEvent> strobedBytes(const std::string& trace) {
  std::vector<WireEvent> events;
  std::istringstream in(trace);
  std::string direction, address, value;
  uint8_t data = 0, control = 0, lastStatus = 0;
  while (in >> direction >> address >> value) {
    const uint8_t v = static_cast<uint8_t>(std::stoul(value, nullptr, 16));
    if (direction == "O" && address == "0378") data = v;
    if (direction == "I" && address == "0379") lastStatus = v;
    if (direction == "O" && address == "037A") {
      if ((v & 0x04) && !(control & 0x04)) events.push_back({data, lastStatus});
      control = v;
    }
  }
  return events;
}

TEST_F(CliProgram, TraceShowsTheReadWordOfTheChipBaseOnTheWire) {
  const Result r = run("--plain --trace-port trace.txt SIGNATURE");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<WireEvent> events = strobedBytes(readFile(dir / "trace.txt"));
  size_t i = 0;
  while (i + 6 < events.size() &&
         !(events[i].strobedByte == 0x01 && events[i + 1].strobedByte == 0x00 &&
           events[i + 2].strobedByte == 0x00 && events[i + 3].strobedByte == 0xE0 &&
           events[i + 4].strobedByte == 0x7F))
    ++i;
  ASSERT_LT(i + 6, events.size()) << "no read word of 7FE00000 in the trace";
  // RxAck (10) was waited for after each of the first four bytes...
  for (size_t k = 1; k <= 4; ++k) EXPECT_TRUE(events[i + k].lastStatusBefore & 0x10) << k;
  // ...but after the fifth the PC waited for DataValid (08) and acknowledged with 00.
  EXPECT_EQ(events[i + 5].strobedByte, 0x00);
  EXPECT_TRUE(events[i + 5].lastStatusBefore & 0x08);
  EXPECT_FALSE(events[i + 5].lastStatusBefore & 0x10);
}

// Nothing on the port reads as FF everywhere: that is no receiver to back up.
// Every read of the flash or the EEPROM needs a recognised chip first, and a
// signature that recognises none fails the run.
TEST_F(CliProgram, NoReceiverNoSuccess) {
  const char* runs[] = {"--firmware-out F.bin RFW", "--eeprom-out F.bin EEREAD",
                        "--eeprom-out F.bin EEVIEW", "SIGNATURE"};
  for (const char* commands : runs) {
    const Result r = run(std::string("--plain --port 'sim:box=none' ") + commands);
    EXPECT_EQ(r.exitCode, 1) << commands << r.out;
    EXPECT_THAT(r.out, HasSubstr("(not recognised)")) << commands;
    EXPECT_FALSE(fs::exists(dir / "F.bin")) << commands;
  }
}

// The box stops answering in the middle of the preview: the link breaks, and
// the write after it in the same run is not sent without a new signature.
TEST_F(CliProgram, NoWriteAfterABrokenLink) {
  ASSERT_EQ(run("--plain --port 'sim:flash=F.bin' --firmware-out F.bin RFW").exitCode, 0);
  const std::string flash = readFile(dir / "F.bin");
  writeFile(dir / "program.bin", randomBytes(flash.size(), 5));

  const Result r =
      run("--plain --port 'sim:flash=F.bin,dead-after=1000000' --firmware-in program.bin PFW WFW");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Communication with Quorix broken."));
  EXPECT_THAT(r.out, HasSubstr("Not run (the link broke earlier in this run; read the signature "
                               "again first): WFW"));
  EXPECT_THAT(r.out, Not(HasSubstr("\nWFW\n")));
  EXPECT_EQ(readFile(dir / "F.bin"), flash);
}

// The microcode goes to the box as it is, without link set-up or reset: a
// file too small for it never reaches the port, and two bytes go out as their
// size and themselves, nothing else.
TEST_F(CliProgram, MicrocodeGoesStraightToTheBox) {
  writeFile(dir / "one.bin", "\x01");
  Result r = run("--plain --trace-port one.txt --eeprom-in one.bin BOOTCODE");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_THAT(r.out, HasSubstr("Error uploading MicroCode (bootcode) program too small."));
  EXPECT_EQ(readFile(dir / "one.txt"), "");

  writeFile(dir / "two.bin", "\xAA\x55");
  r = run("--plain --trace-port two.txt --eeprom-in two.bin BOOTCODE");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  const std::string trace = readFile(dir / "two.txt");
  EXPECT_THAT(trace, Not(HasSubstr("077A")));  // no port set-up
  std::istringstream lines(trace);
  std::string direction, address, value;
  while (lines >> direction >> address >> value) {
    const bool resetLine = address == "037A" && (std::stoul(value, nullptr, 16) & 0x08);
    EXPECT_FALSE(resetLine) << "reset pulse";
  }
  std::vector<uint8_t> sent;
  for (const WireEvent& event : strobedBytes(trace)) sent.push_back(event.strobedByte);
  EXPECT_EQ(sent, (std::vector<uint8_t>{0x02, 0xAA, 0x55}));
}

// With nothing behind the port every status line floats high and each byte
// seems acknowledged: the upload must fail instead of saying it succeeded.
TEST_F(CliProgram, MicrocodeFailsWhenNoBoxAnswers) {
  writeFile(dir / "two.bin", "\xAA\x55");
  for (const char* port : {"sim:box=none", "sim:base=278"}) {
    SCOPED_TRACE(port);
    const Result r = run(std::string("--plain --port ") + port + " --eeprom-in two.bin BOOTCODE");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_THAT(r.out,
                HasSubstr("NO QUORIX INTERFACE ANSWERS ON THIS PORT - NOTHING WAS UPLOADED"));
    EXPECT_THAT(r.out, Not(HasSubstr("succeeded")));
  }
}

// A block is held whole before it is saved: its length is checked against
// the memory behind its address before anything runs.
TEST_F(CliProgram, BlockReadPastItsMemoryIsRefusedBeforeAnythingRuns) {
  const Result r = run("--plain --block-out b.bin 'RBB;address=7FE00000;value=FFFFFFFC'");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err,
              HasSubstr("RBB: 4294967292 bytes from 7FE00000 run past the end of the flash"));
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(dir / "b.bin"));
}

}  // namespace

}  // namespace quorix
