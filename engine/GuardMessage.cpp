// SPDX-License-Identifier: GPL-2.0-or-later
#include "GuardMessage.h"

#include <algorithm>
#include <cstring>

namespace quorix {

void GuardMessage::setText(std::string_view s) {
  const std::size_t n = std::min(s.size(), kMaxText);
  // The text is stored with a leading length byte and no terminator. Anything past kMaxText
  // characters is dropped.
  text[0] = static_cast<uint8_t>(n);
  std::memcpy(text + 1, s.data(), n);
}

std::string GuardMessage::getText() const {
  // Reads exactly the stored count of bytes after the length byte.
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

GuardMessage GuardMessage::withText(std::string_view s) {
  GuardMessage m;
  m.setText(s);
  return m;
}

const char* notificationName(int32_t code) {
  // The array is indexed by code. Entry 0 only fills the slot so that names[code] lines up.
  static const char* const names[] = {
      "Notification0",      "SignatureResult",  "StatusText",     "CommandRejected",
      "FirmwareId",         "JobFinished",      "DiagValue",      "DiagBit",
      "DiagDone",           "LoopbackProgress", "LinkBroken",     "ProgrammingEnable",
      "OpenInEditor",       "BlockModeToggle",  "StoppedOnError", "LoopbackConfirm",
      "AreaWriteProtected", "AreaStatusLine"};
  // Codes outside 1 to 17 get the generic name.
  if (code >= 1 && code <= 17) return names[code];
  return "Notification";
}

const char* areaEventName(AreaEvent event) {
  static const char* const names[kAreaEventCount] = {
      "AreaProgress",       "AreaReset",        "AreaReadStarted",   "AreaReadOK",
      "AreaReadError",      "AreaEraseStarted", "AreaErased",        "AreaEraseFailed",
      "AreaProgramStarted", "AreaProgrammedOK", "AreaProgramFailed", "AreaSkipped",
      "AreaUpToDate",       "AreaNeedsUpdate"};
  const int i = static_cast<int>(event);
  // An out-of-range event gets the generic name instead of reading past the table.
  return (i >= 0 && i < kAreaEventCount) ? names[i] : "AreaEvent";
}

}  // namespace quorix
