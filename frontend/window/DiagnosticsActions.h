// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "HexField.h"

namespace quorix {

// The Diagnostics page's rules without a toolkit: how its number fields are
// read, which DIAG command each of its controls posts, and how the guard's
// answers are shown.

inline constexpr char kWrongAddressMessage[] = "Wrong data entered for ADDRESS field.";
inline constexpr char kWrongDataMessage[] = "Wrong data entered for DATA field.";
inline constexpr char kBlockLengthMessage[] =
    "Datablock must be divisible by 4 without remainder !";

// The page's controls that show a result. The guard carries the id back in
// the `control` field of its notification; the window maps it to a widget,
// so an id that names nothing (or a control of another kind) changes nothing.
enum class ResultControl : uint32_t {
  None = 0,
  ReadData = 1,      // the 32-bit read data field
  ReadByte = 2,      // the read byte field
  DataPortRead = 3,  // the data read field of "Datapoort (2..9)"
  ReadLevel = 4,     // level panels of the output lines...
  TxAckLevel = 5,
  WriteLevel = 6,
  ResetLevel = 7,
  DataValidLevel = 8,  // ...and of the input lines
  RxAckLevel = 9,
  Gauge = 10,
};
inline constexpr uint32_t kResultControlCount = 11;

enum class ResultKind { Nothing, EditField, LevelPanel, Gauge };
ResultKind resultKindOf(uint32_t controlId);
inline uint32_t idOf(ResultControl control) { return static_cast<uint32_t>(control); }

// Notification 6: `value` in uppercase hexadecimal, at least `digits` digits.
// A 32-bit word (8 digits) has its four bytes reversed when the page asks
// for swapped bytes; shorter values never are.
std::string diagValueText(uint32_t value, int32_t digits, bool swapWordBytes);
// Notification 7: "1" for a set line, "0" otherwise.
std::string levelText(uint32_t value);

// Every control of the page that posts a DIAG command.
enum class DiagAction {
  Read,
  Write,
  ReadByte,
  WriteByte,
  WriteAck,
  ChoosePort,
  DataPortRead,
  DataPortWrite,
  ReadLineHigh,
  ReadLineLow,
  TxAckHigh,
  TxAckLow,
  WriteLineHigh,
  WriteLineLow,
  ResetHigh,
  ResetLow,
  DataValidRead,
  RxAckRead,
  LoopbackSwitch,
  AckTest,
  DataTest,
  FlowTest,
  Start,
};

// What the page's fields and switches hold when an action runs.
struct DiagInputs {
  std::string readAddress;
  std::string writeAddress;
  std::string writeData;
  std::string writeByte;
  std::string dataPortWrite;
  std::string startValue;
  int portChoice = 0;            // the chosen item; -1 when the text was typed
  bool loopbackTicked = false;   // "Enable internal loopback"
  bool longLoopbackTest = true;  // the page's buttons run the long test, the menu the short
};

struct DiagCommand {
  int32_t pid = 0;
  uint32_t address = 0;
  uint32_t value = 0;
  uint32_t control = 0;  // a ResultControl id
};

// Either a command to post or the one message to show (nothing is posted).
struct DiagRequest {
  std::optional<DiagCommand> command;
  std::string error;
};

DiagRequest diagnosticFor(DiagAction action, const DiagInputs& inputs);

// The port choice: the second and third items are 0x278 and 0x3BC; the
// first item and typed text mean 0x378.
uint32_t portChoiceAddress(int item);

// Block mode's read and write: the start address, then the length in bytes,
// which must be a multiple of 4 (0 is allowed).
struct BlockRequest {
  uint32_t address = 0;
  uint32_t length = 0;
  std::string error;  // empty when the request can be posted
};
BlockRequest blockTransferFor(std::string_view addressText, std::string_view lengthText);

// The factory hardware check reads and writes any I/O port directly.
struct FactoryPortAccess {
  uint16_t port = 0;
  uint8_t value = 0;
  std::string error;  // empty when the fields are usable
};
FactoryPortAccess factoryReadFor(std::string_view portText);
FactoryPortAccess factoryWriteFor(std::string_view portText, std::string_view valueText);

}  // namespace quorix
