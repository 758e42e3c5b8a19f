// SPDX-License-Identifier: GPL-2.0-or-later
#include "DiagnosticsActions.h"

#include <cstdio>

namespace quorix {

namespace {

// Each request built here has a command and an empty error, so a post and a refusal differ by the
// optional alone.
DiagRequest post(int32_t pid, uint32_t address, uint32_t value,
                 ResultControl control = ResultControl::None) {
  return {DiagCommand{pid, address, value, idOf(control)}, {}};
}

DiagRequest refuse(const char* message) { return {std::nullopt, message}; }

// A line button: the PID of its "1" button, the "0" button's is one more.
DiagRequest lineLevel(int32_t pidForHigh, bool high, ResultControl panel) {
  // With pidForHigh 9, "1" posts PID 9 with value 1 and "0" posts PID 10 with value 0; the address
  // is always 0.
  return post(high ? pidForHigh : pidForHigh + 1, 0, high ? 1 : 0, panel);
}

DiagRequest loopbackTest(int32_t pid, const DiagInputs& in) {
  // The loopback tick travels in the address slot and the long-test choice in the value slot, each
  // as 1 or 0.
  return post(pid, in.loopbackTicked ? 1 : 0, in.longLoopbackTest ? 1 : 0, ResultControl::Gauge);
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

enum class Bounded { Fits, NotANumber, TooLarge };

// A hexadecimal number that must not exceed `limit`; unlike the page's
// other fields nothing is cut off, since a cut number names another port.
Bounded readBounded(std::string_view text, uint32_t limit, uint32_t& number) {
  // An empty field counts as not a number rather than as zero.
  if (text.empty()) return Bounded::NotANumber;
  bool tooLarge = false;
  uint64_t n = 0;
  for (char c : text) {
    const int digit = hexDigitValue(c);
    if (digit < 0) return Bounded::NotANumber;
    n = n * 16 + static_cast<uint64_t>(digit);
    // After the first overflow, n is pinned just past the limit so it cannot wrap, yet the loop
    // still checks every remaining character, so "FFFFFZ" gives NotANumber rather than TooLarge.
    if (n > limit) {
      tooLarge = true;
      n = limit + 1ull;  // stays bounded however many digits follow
    }
  }
  // number is written only on success, so callers keep their own initial value otherwise.
  if (tooLarge) return Bounded::TooLarge;
  number = static_cast<uint32_t>(n);
  return Bounded::Fits;
}

}  // namespace

ResultKind resultKindOf(uint32_t controlId) {
  // An id outside the enum's values, such as 11, matches no case and falls through to Nothing.
  switch (static_cast<ResultControl>(controlId)) {
    case ResultControl::ReadData:
    case ResultControl::ReadByte:
    case ResultControl::DataPortRead: return ResultKind::EditField;
    case ResultControl::ReadLevel:
    case ResultControl::TxAckLevel:
    case ResultControl::WriteLevel:
    case ResultControl::ResetLevel:
    case ResultControl::DataValidLevel:
    case ResultControl::RxAckLevel: return ResultKind::LevelPanel;
    case ResultControl::Gauge: return ResultKind::Gauge;
    case ResultControl::None: break;
  }
  return ResultKind::Nothing;
}

std::string diagValueText(uint32_t value, int32_t digits, bool swapWordBytes) {
  // Bytes are swapped only for a full word: 0x12345678 becomes 0x78563412.
  if (digits == 8 && swapWordBytes)
    value = (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
  // Digits are clamped to 0..8 and act as a minimum width, so 0xA with 2 digits prints "0A" while
  // 0x1234 with 2 digits still prints "1234".
  if (digits < 0) digits = 0;
  if (digits > 8) digits = 8;
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", static_cast<int>(digits), value);
  return text;
}

std::string levelText(uint32_t value) { return value != 0 ? "1" : "0"; }

uint32_t portChoiceAddress(int item) {
  // Only items 1 and 2 pick other addresses; 0, -1 for typed text and any other number fall to the
  // default.
  switch (item) {
    case 1: return 0x278;
    case 2: return 0x3BC;
    default: return 0x378;
  }
}

DiagRequest diagnosticFor(DiagAction action, const DiagInputs& in) {
  // A refusal posts nothing; otherwise each case fills the address and value its PID expects and,
  // where a result is shown, names the control the guard reports back into.
  switch (action) {
    case DiagAction::Read: {
      const auto address = parseHexField(in.readAddress);
      if (!address) return refuse(kWrongAddressMessage);
      return post(1, *address, 0, ResultControl::ReadData);
    }
    case DiagAction::Write: {
      // The data field is read first: with both fields wrong, only the data
      // field is reported.
      const auto data = parseHexField(in.writeData);
      if (!data) return refuse(kWrongDataMessage);
      const auto address = parseHexField(in.writeAddress);
      if (!address) return refuse(kWrongAddressMessage);
      return post(2, *address, *data);
    }
    case DiagAction::ReadByte: return post(3, 0, 0, ResultControl::ReadByte);
    case DiagAction::WriteByte: {
      const auto byte = parseHexField(in.writeByte);
      if (!byte) return refuse(kWrongDataMessage);
      return post(4, 0, *byte);
    }
    case DiagAction::WriteAck: return post(5, 0, 0);
    case DiagAction::ChoosePort: return post(6, portChoiceAddress(in.portChoice), 0);
    case DiagAction::DataPortRead: return post(7, 0, 0, ResultControl::DataPortRead);
    case DiagAction::DataPortWrite: {
      const auto byte = parseHexField(in.dataPortWrite);
      if (!byte) return refuse(kWrongDataMessage);
      return post(8, 0, *byte);
    }
    case DiagAction::ReadLineHigh: return lineLevel(9, true, ResultControl::ReadLevel);
    case DiagAction::ReadLineLow: return lineLevel(9, false, ResultControl::ReadLevel);
    case DiagAction::TxAckHigh: return lineLevel(11, true, ResultControl::TxAckLevel);
    case DiagAction::TxAckLow: return lineLevel(11, false, ResultControl::TxAckLevel);
    case DiagAction::WriteLineHigh: return lineLevel(13, true, ResultControl::WriteLevel);
    case DiagAction::WriteLineLow: return lineLevel(13, false, ResultControl::WriteLevel);
    case DiagAction::ResetHigh: return lineLevel(15, true, ResultControl::ResetLevel);
    case DiagAction::ResetLow: return lineLevel(15, false, ResultControl::ResetLevel);
    case DiagAction::DataValidRead: return post(17, 0, 0, ResultControl::DataValidLevel);
    case DiagAction::RxAckRead: return post(18, 0, 0, ResultControl::RxAckLevel);
    // Ticking posts PID 19 with address 1; unticking posts PID 20.
    case DiagAction::LoopbackSwitch: return in.loopbackTicked ? post(19, 1, 0) : post(20, 0, 0);
    case DiagAction::AckTest: return loopbackTest(21, in);
    case DiagAction::DataTest: return loopbackTest(22, in);
    case DiagAction::FlowTest: return loopbackTest(23, in);
    case DiagAction::Start: {
      const auto value = parseHexField(in.startValue);
      if (!value) return refuse(kWrongDataMessage);
      return post(24, 0, *value);
    }
  }
  // Reached only for a value outside the listed actions, since every enumerator returns above.
  return refuse(kWrongDataMessage);
}

BlockRequest blockTransferFor(std::string_view addressText, std::string_view lengthText) {
  // The address is checked before the length, so with both wrong only the address error is given.
  BlockRequest request;
  const auto address = parseHexField(addressText);
  if (!address) {
    request.error = kWrongAddressMessage;
    return request;
  }
  const auto length = parseHexField(lengthText);
  if (!length) {
    request.error = kWrongDataMessage;
    return request;
  }
  // Zero passes, since 0 % 4 is 0; a length of 0x10 is accepted and 0x12 refused.
  if (*length % 4 != 0) {
    request.error = kBlockLengthMessage;
    return request;
  }
  request.address = *address;
  request.length = *length;
  return request;
}

FactoryPortAccess factoryReadFor(std::string_view portText) {
  FactoryPortAccess access;
  uint32_t port = 0;
  // The port stays 0 whenever error is set; "10000" is TooLarge against 0xFFFF and "G0" is not a
  // number.
  switch (readBounded(portText, 0xFFFF, port)) {
    case Bounded::NotANumber:
      access.error = quoted(portText) + " is not a valid integer value";
      break;
    case Bounded::TooLarge:
      // A port address has 16 bits: cutting a longer number would reach
      // another port than the one typed.
      access.error = quoted(portText) + " is not a valid port address (0 to FFFF)";
      break;
    case Bounded::Fits: access.port = static_cast<uint16_t>(port); break;
  }
  return access;
}

FactoryPortAccess factoryWriteFor(std::string_view portText, std::string_view valueText) {
  // A port error returns at once, so the value field is judged only when the port is usable.
  FactoryPortAccess access = factoryReadFor(portText);
  if (!access.error.empty()) return access;
  uint32_t value = 0;
  // The value must fit one byte: "FF" fits, while "100" is TooLarge.
  switch (readBounded(valueText, 0xFF, value)) {
    case Bounded::NotANumber:
      access.error = quoted(valueText) + " is not a valid integer value";
      break;
    case Bounded::TooLarge:
      access.error = quoted(valueText) + " is not a valid byte value (00 to FF)";
      break;
    case Bounded::Fits: access.value = static_cast<uint8_t>(value); break;
  }
  return access;
}

}  // namespace quorix
