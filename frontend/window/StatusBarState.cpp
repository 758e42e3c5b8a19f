// SPDX-License-Identifier: GPL-2.0-or-later
#include "StatusBarState.h"

namespace quorix {

namespace {
constexpr char kStartMessage[] = "Quorix Interface Software for DSX and DSI receivers";
constexpr char kStartFirmwareText[] = "Version 2.99a";
constexpr int kRecognised = iconIndex(Icon::GreyChip);
constexpr int kNotRecognised = iconIndex(Icon::RedCross);
}  // namespace

StatusBarState::StatusBarState() : messageText_(kStartMessage), firmwareText_(kStartFirmwareText) {}

void StatusBarState::showStatus(int icon, const std::string& text) {
  setByte(8, static_cast<uint32_t>(icon));
  messageText_ = text;
}

void StatusBarState::showStyledStatus(uint32_t value, const std::string& text) {
  showStatus(static_cast<int>((value & 0xFF00) >> 8), text);
}

void StatusBarState::signatureResult(bool recognised, const std::string& deviceText) {
  deviceText_ = deviceText;
  if (recognised) {
    setByte(0, kRecognised);
    showStatus(iconIndex(Icon::GreenTick), "Read signature function completed.");
  } else {
    setByte(0, kNotRecognised);
    showStatus(iconIndex(Icon::RedCross), "Read signature can not read correct signature.");
  }
}

void StatusBarState::firmwareId(const std::string& text) {
  setByte(8, iconIndex(Icon::GreenTick));
  setByte(16, iconIndex(Icon::LightBulb));
  firmwareText_ = text;
}

StatusBarState::PanelLook StatusBarState::devicePanel() const {
  switch (deviceState()) {
    case 0: return {kSignaturePrompt, iconIndex(Icon::YellowQuestion), Fill::Face};
    case kRecognised: return {deviceText_, kRecognised, Fill::LightGreen};
    case kNotRecognised: return {deviceText_, kNotRecognised, Fill::LightRed};
    default: return {deviceText_, deviceState(), Fill::Face};
  }
}

StatusBarState::PanelLook StatusBarState::messagePanel() const {
  if (messageText_.empty()) return {};
  return {messageText_, messageIcon(), Fill::Face};
}

StatusBarState::PanelLook StatusBarState::firmwarePanel() const {
  if (firmwareText_.empty()) return {};
  const int icon = static_cast<int>((tag_ >> 16) & 0xFF);
  return {firmwareText_, icon == 0 ? iconIndex(Icon::BlueArrow) : icon, Fill::Face};
}

void StatusBarState::hintTick() {
  if (hintCountdown_ <= 0) return;
  if (--hintCountdown_ == 0 && !hintInstalled_) hintInstalled_ = true;
}

bool StatusBarState::showHint(const std::string& hint) {
  if (!hintInstalled_) return false;
  showStatus(iconIndex(Icon::BlueQuestion), hint);
  return true;
}

}  // namespace quorix
