// The link as seen from outside quorix-cli: signature, identification, a dead
// box, and the bytes on the wire in the port trace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "CliProgramFixture.h"

namespace quorix {

using ::testing::HasSubstr;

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

}  // namespace

}  // namespace quorix
