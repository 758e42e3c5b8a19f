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
  return replies.post(GuardMessage::withText(line));
}

int32_t GuardCore::replyRecord(const GuardMessage& record) { return replies.post(record); }

int32_t GuardCore::replyWithNotification(std::string_view line) {
  notification.setText(line);
  return replies.post(notification);
}

void GuardCore::notify(Notification code) {
  notification.code = static_cast<int32_t>(code);
  caller_.callOnWindowThread([this] { host_.notify(notification); });
}

void GuardCore::areaEvent(int area, AreaEvent event) {
  currentArea.store(area);
  caller_.callOnWindowThread([this, area, event] { host_.areaEvent(area, event); });
}

void GuardCore::guardEnded() {
  caller_.callOnWindowThread([this] { host_.guardEnded(); });
}

void GuardCore::dropCachedContent() {
  if (areaModes == nullptr) return;
  for (int i = 0; i < kAreaSlots; ++i) areaModes[i] &= ~(AreaBits::Cached | AreaBits::NeedsUpdate);
}

uint8_t GuardCore::portIn(uint16_t address) { return link.port.in(address); }

void GuardCore::portOut(uint16_t address, uint8_t value) { link.port.out(address, value); }

}  // namespace quorix
