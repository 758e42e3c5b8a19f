// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorix {

// The fixed 128-byte record that carries commands, console replies and
// notifications between the window and the guard. The layout is part of the
// protocol between the two threads (and of anything that logs raw records), so
// it is pinned down with static_asserts below.
struct GuardMessage {
  static constexpr std::size_t kTextField = 104;
  static constexpr std::size_t kMaxText = 100;

  uint8_t text[kTextField] = {};  // byte 0 = length, characters follow
  int32_t param = 0;
  int32_t code = 0;
  int32_t flag = 0;
  uint32_t address = 0;
  uint32_t value = 0;
  uint32_t control = 0;

  // Stores the text cut to 100 characters; bytes past it are left as they were.
  void setText(std::string_view s);
  std::string getText() const;
  std::size_t textLength() const { return text[0]; }

  // A record for a command or a plain console line: every other field zero.
  static GuardMessage withText(std::string_view s);
};

static_assert(sizeof(GuardMessage) == 128);
static_assert(offsetof(GuardMessage, param) == 104);
static_assert(offsetof(GuardMessage, code) == 108);
static_assert(offsetof(GuardMessage, flag) == 112);
static_assert(offsetof(GuardMessage, address) == 116);
static_assert(offsetof(GuardMessage, value) == 120);
static_assert(offsetof(GuardMessage, control) == 124);

// Notification codes the guard raises (the `code` field of the record).
enum class Notification : int32_t {
  SignatureResult = 1,
  StatusText = 2,
  CommandRejected = 3,
  FirmwareId = 4,
  JobFinished = 5,
  DiagValue = 6,
  DiagBit = 7,
  DiagDone = 8,
  LoopbackProgress = 9,
  LinkBroken = 10,
  ProgrammingEnable = 11,
  OpenInEditor = 12,
  BlockModeToggle = 13,
  StoppedOnError = 14,
  LoopbackConfirm = 15,
  AreaWriteProtected = 16,
  AreaStatusLine = 17,
};

// Parameterless events about the current flash area.
enum class AreaEvent : int {
  AreaProgress = 0,
  AreaReset,
  AreaReadStarted,
  AreaReadOK,
  AreaReadError,
  AreaEraseStarted,
  AreaErased,
  AreaEraseFailed,
  AreaProgramStarted,
  AreaProgrammedOK,
  AreaProgramFailed,
  AreaSkipped,
  AreaUpToDate,
  AreaNeedsUpdate,
};
inline constexpr int kAreaEventCount = 14;

// Status style: the icon of a status sentence, in `value` of codes 2, 3 and 5.
namespace StatusStyle {
inline constexpr uint32_t Success = 0x1000;
inline constexpr uint32_t Failure = 0x0F00;
inline constexpr uint32_t Busy = 0x2000;
}  // namespace StatusStyle

const char* notificationName(int32_t code);  // "JobFinished", or "Notification<N>"
const char* areaEventName(AreaEvent event);

}  // namespace quorix
