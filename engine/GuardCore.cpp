// SPDX-License-Identifier: GPL-2.0-or-later
#include "GuardCore.h"

#include "AreaTable.h"
#include "PortIO.h"

namespace quorix {

GuardCore::GuardCore(GuardHost& host, WindowCaller& caller, PortIO& port, GuardClock& clock,
                     std::string temporaryImageFile)
    : link(port, clock),
      temporaryImageFile(std::move(temporaryImageFile)),
      host_(host),
      caller_(caller) {}

int32_t GuardCore::reply(std::string_view line) {
  // setText cuts the line to kMaxText characters, so longer lines should go through replyWhole.
  return replies.post(GuardMessage::withText(line));
}

int32_t GuardCore::replyRecord(const GuardMessage& record) { return replies.post(record); }

int32_t GuardCore::replyWithNotification(std::string_view line) {
  // The one shared notification record is reused. Only its text changes here, and its code stays
  // as the last notify set it.
  notification.setText(line);
  return replies.post(notification);
}

void GuardCore::notify(Notification code) {
  notification.code = static_cast<int32_t>(code);
  // The lambda reads the shared record on the window thread. callOnWindowThread blocks until the
  // handler has run, so the guard cannot change the record meanwhile.
  caller_.callOnWindowThread([this] { host_.notify(notification); });
}

void GuardCore::areaEvent(int area, AreaEvent event) {
  // The area is stored before the handler runs, so the handler sees it as current.
  currentArea.store(area);
  caller_.callOnWindowThread([this, area, event] { host_.areaEvent(area, event); });
}

void GuardCore::guardEnded() {
  caller_.callOnWindowThread([this] { host_.guardEnded(); });
}

void GuardCore::replyWhole(const std::string& line, const std::string& continuation) {
  constexpr std::size_t kWidth = GuardMessage::kMaxText;
  std::string rest = line;
  while (rest.size() > kWidth) {
    // At a blank, else after a slash (a file name stays whole), else anywhere.
    std::size_t cut = rest.rfind(' ', kWidth);
    // A blank inside the continuation prefix is refused. Cutting there would resend only the
    // prefix and the loop would not advance.
    if (cut == std::string::npos || cut <= continuation.size()) {
      // The slash is searched up to kWidth-1 so that cutting after it still keeps the piece within
      // kWidth.
      const std::size_t slash = rest.rfind('/', kWidth - 1);
      cut = slash != std::string::npos && slash >= continuation.size() ? slash + 1 : kWidth;
    }
    reply(rest.substr(0, cut));
    // Blanks at the cut are dropped, and every following piece is prefixed with the continuation.
    const std::size_t next = rest.find_first_not_of(' ', cut);
    rest = continuation + (next == std::string::npos ? std::string() : rest.substr(next));
  }
  reply(rest);
}

void GuardCore::reportVerifiedRead(const ReadVerification& verification, const char* unit) {
  verifiedUnit = unit;
  // Stored so the window's handlers can read the result after the command.
  verifiedRereads = verification.rereads;
  reply(verification.summaryLine(unit));
}

void GuardCore::dropCachedContent() {
  recognisedChip.clear();
  // With no table handed over yet, only the chip name is cleared.
  if (areaModes == nullptr) return;
  // Every slot is cleared, not only the first count().
  for (int i = 0; i < kAreaSlots; ++i) areaModes[i] &= ~(AreaBits::Cached | AreaBits::NeedsUpdate);
}

uint8_t GuardCore::portIn(uint16_t address) { return link.port.in(address); }

void GuardCore::portOut(uint16_t address, uint8_t value) { link.port.out(address, value); }

}  // namespace quorix
