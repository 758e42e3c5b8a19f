// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "DiagnosticsActions.h"

namespace quorix {
namespace {

// Inputs of one to eight hex digits in either case give their value. Nine digits, an empty field,
// any space, a 0x prefix, a sign, a non-hex letter or a trailing newline give no value.
TEST(HexField, TakesHexDigitsOfEitherCaseAndKeepsTheLow32Bits) {
  struct Case {
    const char* text;
    std::optional<uint32_t> number;
  };
  for (const Case& c : {
           Case{"0", 0u},
           Case{"7FE00000", 0x7FE00000u},
           Case{"cafeF00d", 0xCAFEF00Du},
           Case{"FFFFFFFF", 0xFFFFFFFFu},
           Case{"123456789", std::nullopt},  // more than eight digits is no 32-bit number
           Case{"", std::nullopt},
           Case{" 1", std::nullopt},
           Case{"1 ", std::nullopt},
           Case{"0x10", std::nullopt},
           Case{"-1", std::nullopt},
           Case{"+1", std::nullopt},
           Case{"G", std::nullopt},
           Case{"12345678\n", std::nullopt},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseHexField(c.text), c.number);
  }
}

// Every field parses, so a case fails only where a test spoils a field on purpose.
DiagInputs validInputs() {
  DiagInputs in;
  in.readAddress = "7FE00000";
  in.writeAddress = "80000010";
  in.writeData = "CAFEF00D";
  in.writeByte = "5A";
  in.dataPortWrite = "C3";
  in.startValue = "A5";
  return in;
}

// The whole action table: function number, address, value and the control
// that shows the result.
TEST(DiagActions, EveryControlPostsItsFunctionWithItsFieldsAndResultControl) {
  struct Case {
    DiagAction action;
    int32_t pid;
    uint32_t address, value;
    ResultControl control;
  };
  // Each action posts its own function number from 1 to 24, with 19 absent here because it needs
  // the loopback box ticked. Read, Write, WriteByte, DataPortWrite and Start take their address or
  // value from the fields of validInputs. ChoosePort gives 0x378 with the port choice left as
  // DiagInputs starts it. Each High and Low pair differs only in the value 1 or 0, and actions
  // without a result control post ResultControl::None.
  const DiagInputs in = validInputs();
  for (const Case& c : {
           Case{DiagAction::Read, 1, 0x7FE00000, 0, ResultControl::ReadData},
           Case{DiagAction::Write, 2, 0x80000010, 0xCAFEF00D, ResultControl::None},
           Case{DiagAction::ReadByte, 3, 0, 0, ResultControl::ReadByte},
           Case{DiagAction::WriteByte, 4, 0, 0x5A, ResultControl::None},
           Case{DiagAction::WriteAck, 5, 0, 0, ResultControl::None},
           Case{DiagAction::ChoosePort, 6, 0x378, 0, ResultControl::None},
           Case{DiagAction::DataPortRead, 7, 0, 0, ResultControl::DataPortRead},
           Case{DiagAction::DataPortWrite, 8, 0, 0xC3, ResultControl::None},
           Case{DiagAction::ReadLineHigh, 9, 0, 1, ResultControl::ReadLevel},
           Case{DiagAction::ReadLineLow, 10, 0, 0, ResultControl::ReadLevel},
           Case{DiagAction::TxAckHigh, 11, 0, 1, ResultControl::TxAckLevel},
           Case{DiagAction::TxAckLow, 12, 0, 0, ResultControl::TxAckLevel},
           Case{DiagAction::WriteLineHigh, 13, 0, 1, ResultControl::WriteLevel},
           Case{DiagAction::WriteLineLow, 14, 0, 0, ResultControl::WriteLevel},
           Case{DiagAction::ResetHigh, 15, 0, 1, ResultControl::ResetLevel},
           Case{DiagAction::ResetLow, 16, 0, 0, ResultControl::ResetLevel},
           Case{DiagAction::DataValidRead, 17, 0, 0, ResultControl::DataValidLevel},
           Case{DiagAction::RxAckRead, 18, 0, 0, ResultControl::RxAckLevel},
           Case{DiagAction::LoopbackSwitch, 20, 0, 0, ResultControl::None},
           Case{DiagAction::AckTest, 21, 0, 1, ResultControl::Gauge},
           Case{DiagAction::DataTest, 22, 0, 1, ResultControl::Gauge},
           Case{DiagAction::FlowTest, 23, 0, 1, ResultControl::Gauge},
           Case{DiagAction::Start, 24, 0, 0xA5, ResultControl::None},
       }) {
    SCOPED_TRACE(c.pid);
    const DiagRequest request = diagnosticFor(c.action, in);
    // ASSERT ends the case before the command is dereferenced, and prints the error text if no
    // command came back.
    ASSERT_TRUE(request.command) << request.error;
    EXPECT_TRUE(request.error.empty());
    EXPECT_EQ(request.command->pid, c.pid);
    EXPECT_EQ(request.command->address, c.address);
    EXPECT_EQ(request.command->value, c.value);
    // The command carries the control as its numeric id, so idOf converts the expected enum.
    EXPECT_EQ(request.command->control, idOf(c.control));
  }
}

// With the box ticked, the switch posts 19 instead of 20 with address 1, and the three tests carry
// address 1. With longLoopbackTest false, their value drops from the 1 seen above to 0.
TEST(DiagActions, LoopbackSwitchAndTestsFollowTheCheckBoxAndWhereTheyWereStarted) {
  DiagInputs in = validInputs();
  in.loopbackTicked = true;
  in.longLoopbackTest = false;  // as the menu entries start them
  const auto on = diagnosticFor(DiagAction::LoopbackSwitch, in).command;
  ASSERT_TRUE(on);
  EXPECT_EQ(on->pid, 19);
  EXPECT_EQ(on->address, 1u);
  for (DiagAction test : {DiagAction::AckTest, DiagAction::DataTest, DiagAction::FlowTest}) {
    const auto command = diagnosticFor(test, in).command;
    ASSERT_TRUE(command);
    EXPECT_EQ(command->address, 1u);
    EXPECT_EQ(command->value, 0u);
  }
}

// Items 0, 1 and 2 give 0x378, 0x278 and 0x3BC. Items outside that range, such as -1 or 7, fall
// back to 0x378.
TEST(DiagActions, PortChoiceMapsItemsAndTypedText) {
  for (auto [item, port] : {std::pair{0, 0x378u}, std::pair{1, 0x278u}, std::pair{2, 0x3BCu},
                            std::pair{-1, 0x378u}, std::pair{7, 0x378u}}) {
    DiagInputs in;
    in.portChoice = item;
    const auto command = diagnosticFor(DiagAction::ChoosePort, in).command;
    ASSERT_TRUE(command);
    EXPECT_EQ(command->address, port) << item;
  }
}

// A bad field posts nothing, and of two bad fields only the first in the
// action's reading order is reported.
TEST(DiagActions, BadFieldsAreReportedOneAtATimeInReadingOrder) {
  struct Case {
    const char* name;
    DiagAction action;
    // spoil is a plain function pointer, which the capture-free lambdas below convert to.
    void (*spoil)(DiagInputs&);
    const char* message;
  };
  for (const Case& c : {
           // With both Write fields spoiled, the data message comes back, so Write reads its data
           // field before its address.
           Case{"read address", DiagAction::Read, [](DiagInputs& in) { in.readAddress = "X"; },
                kWrongAddressMessage},
           Case{"write address", DiagAction::Write, [](DiagInputs& in) { in.writeAddress = ""; },
                kWrongAddressMessage},
           Case{"write data", DiagAction::Write, [](DiagInputs& in) { in.writeData = "12 4"; },
                kWrongDataMessage},
           Case{"both write fields", DiagAction::Write,
                [](DiagInputs& in) {
                  in.writeAddress = "Z";
                  in.writeData = "Z";
                },
                kWrongDataMessage},
           Case{"write byte", DiagAction::WriteByte, [](DiagInputs& in) { in.writeByte = "G1"; },
                kWrongDataMessage},
           Case{"data port", DiagAction::DataPortWrite,
                [](DiagInputs& in) { in.dataPortWrite = ""; }, kWrongDataMessage},
           Case{"start value", DiagAction::Start, [](DiagInputs& in) { in.startValue = "-"; },
                kWrongDataMessage},
       }) {
    SCOPED_TRACE(c.name);
    DiagInputs in = validInputs();
    c.spoil(in);
    const DiagRequest request = diagnosticFor(c.action, in);
    EXPECT_FALSE(request.command);
    EXPECT_EQ(request.error, c.message);
  }
}

// "100" is 0x100 = 256, a multiple of four, and "0" is accepted. "6" and FFFFFFFE both leave a
// remainder of 2. A bad address is reported even when the length "6" is also bad, so the address
// is checked first. "1OO", written with letter O, fails as data.
TEST(BlockTransfer, AddressThenLengthThenTheMultipleOfFour) {
  struct Case {
    const char* address;
    const char* length;
    const char* error;  // nullptr: posted
  };
  for (const Case& c : {
           Case{"7FE00000", "100", nullptr},
           Case{"7FE00000", "0", nullptr},  // an empty block is still a block
           Case{"7FE00000", "6", kBlockLengthMessage},
           Case{"7FE00000", "FFFFFFFE", kBlockLengthMessage},
           Case{"7FE0000G", "6", kWrongAddressMessage},
           Case{"", "", kWrongAddressMessage},
           Case{"7FE00000", "1OO", kWrongDataMessage},
       }) {
    SCOPED_TRACE(std::string(c.address) + " / " + c.length);
    const BlockRequest request = blockTransferFor(c.address, c.length);
    if (c.error) {
      EXPECT_EQ(request.error, c.error);
    } else {
      EXPECT_EQ(request.error, "");
      EXPECT_EQ(request.address, 0x7FE00000u);
      // A posted request carries the parsed length: 0x100 for "100" and 0 for "0".
      EXPECT_EQ(request.length, *parseHexField(c.length));
    }
  }
}

// Edit fields, level panels and the gauge each map to their own kind. Zero, kResultControlCount
// itself and larger values all map to Nothing.
TEST(ResultControls, OnlyKnownIdsNameAControlAndEachHasOneKind) {
  EXPECT_EQ(resultKindOf(idOf(ResultControl::ReadData)), ResultKind::EditField);
  EXPECT_EQ(resultKindOf(idOf(ResultControl::DataPortRead)), ResultKind::EditField);
  EXPECT_EQ(resultKindOf(idOf(ResultControl::ResetLevel)), ResultKind::LevelPanel);
  EXPECT_EQ(resultKindOf(idOf(ResultControl::RxAckLevel)), ResultKind::LevelPanel);
  EXPECT_EQ(resultKindOf(idOf(ResultControl::Gauge)), ResultKind::Gauge);
  for (uint32_t stale : {0u, kResultControlCount, 0xC0FFEEu, 0xFFFFFFFFu})
    EXPECT_EQ(resultKindOf(stale), ResultKind::Nothing) << stale;
}

// The second argument is the least number of digits, padded with zeros, so 0xAB shows as 000000AB.
// The third swaps byte order, turning 12345678 into 78563412, but a two-digit value stays 05.
TEST(ResultText, WordsSwapOnlyWhenAskedAndShorterValuesNever) {
  EXPECT_EQ(diagValueText(0x12345678, 8, false), "12345678");
  EXPECT_EQ(diagValueText(0x12345678, 8, true), "78563412");
  EXPECT_EQ(diagValueText(0xAB, 8, false), "000000AB");
  EXPECT_EQ(diagValueText(5, 2, true), "05");
  EXPECT_EQ(diagValueText(0x1FF, 2, false), "1FF");  // at least, not at most, two digits
  EXPECT_EQ(levelText(0), "0");
  EXPECT_EQ(levelText(1), "1");
}

// Port text must be hex and at most FFFF, and 0x10378 needs 17 bits. 100000000378 gets the range
// message rather than being cut to its low 32 bits, which would have left the valid 378.
TEST(FactoryCheck, PortAndByteMustBeHexAndFitWithoutCutting) {
  EXPECT_EQ(factoryReadFor("37A").port, 0x37A);
  EXPECT_EQ(factoryReadFor("0000000000378").port, 0x378);  // leading zeros are harmless
  EXPECT_EQ(factoryReadFor("37X").error, "'37X' is not a valid integer value");
  EXPECT_EQ(factoryReadFor("").error, "'' is not a valid integer value");
  EXPECT_EQ(factoryReadFor("10378").error, "'10378' is not a valid port address (0 to FFFF)");
  EXPECT_EQ(factoryReadFor("100000000378").error,
            "'100000000378' is not a valid port address (0 to FFFF)");

  // A write also needs the byte within 00 to FF. 1FF is hex but too large, while "$FF" and a port
  // with a space are not hex at all.
  const FactoryPortAccess write = factoryWriteFor("378", "c3");
  EXPECT_EQ(write.error, "");
  EXPECT_EQ(write.port, 0x378);
  EXPECT_EQ(write.value, 0xC3);
  EXPECT_EQ(factoryWriteFor("378", "1FF").error, "'1FF' is not a valid byte value (00 to FF)");
  EXPECT_EQ(factoryWriteFor("378", "$FF").error, "'$FF' is not a valid integer value");
  EXPECT_EQ(factoryWriteFor("3 78", "FF").error, "'3 78' is not a valid integer value");
}

}  // namespace
}  // namespace quorix
