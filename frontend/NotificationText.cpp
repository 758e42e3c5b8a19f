// SPDX-License-Identifier: GPL-2.0-or-later
#include "NotificationText.h"

#include "HexText.h"

namespace quorix {

namespace {

// The fields worth showing beside the text, per notification code.
std::string details(const GuardMessage& r) {
  // Codes not listed get no details; SignatureResult with a nonzero flag reads " (not
  // recognised)".
  switch (static_cast<Notification>(r.code)) {
    case Notification::SignatureResult: return r.flag ? " (not recognised)" : " (recognised)";
    case Notification::JobFinished: return r.value == StatusStyle::Failure ? " (failed)" : "";
    case Notification::DiagValue: return " [value " + hex8(r.value) + "]";
    case Notification::DiagBit: return " [level " + std::to_string(r.value) + "]";
    // These two codes have no text, so this string follows ": " directly with no leading space, as
    // in "LoopbackProgress: round 3".
    case Notification::LoopbackProgress: return "round " + std::to_string(r.value);
    case Notification::ProgrammingEnable:
      return r.param ? "programming enabled" : "programming disabled";
    default: return "";
  }
}

// Codes whose text field is left over from an earlier notification.
bool hasText(Notification code) {
  // For the codes listed here, the text field is skipped and only the details are shown.
  switch (code) {
    case Notification::LoopbackProgress:
    case Notification::ProgrammingEnable:
    case Notification::BlockModeToggle:
    case Notification::LoopbackConfirm:
    case Notification::AreaWriteProtected: return false;
    default: return true;
  }
}

}  // namespace

std::string describeNotification(const GuardMessage& record) {
  const auto code = static_cast<Notification>(record.code);
  // The line is built as name, then ": ", then the text where the code has one, then the details.
  std::string line = std::string(notificationName(record.code)) + ": ";
  if (hasText(code)) line += record.getText();
  return line + details(record);
}

}  // namespace quorix
