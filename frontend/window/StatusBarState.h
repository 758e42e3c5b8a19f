// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>

#include "ColourWords.h"
#include "IconIndex.h"

namespace quorix {

// The status bar's three panels and its 32-bit tag, plus the hint countdown.
// Tag bits 0-7: device state (0 no signature yet, 28 recognised, 15 not);
// bits 8-15: the message panel's icon; bits 16-23: the firmware panel's icon
// (0 means the blue arrow); bits 24-31 belong to nobody and are kept.
class StatusBarState {
public:
  static constexpr int kHintTicksAtStart = 10;
  static constexpr int kHintTicksAfterNotification = 20;

  enum class Fill { Face, LightGreen, LightRed };
  struct PanelLook {
    std::string text;
    int icon = 0;  // 0: none
    Fill fill = Fill::Face;
  };

  StatusBarState();

  uint32_t tag() const { return tag_; }
  void setTag(uint32_t tag) { tag_ = tag; }
  int deviceState() const { return static_cast<int>(tag_ & 0xFF); }
  int messageIcon() const { return static_cast<int>((tag_ >> 8) & 0xFF); }

  void showStatus(int icon, const std::string& text);
  // Notifications 2, 3 and 5: the icon rides in bits 8-15 of `value`.
  void showStyledStatus(uint32_t value, const std::string& text);
  void signatureResult(bool recognised, const std::string& deviceText);
  void firmwareId(const std::string& text);
  void setDeviceText(const std::string& text) { deviceText_ = text; }
  void setFirmwareText(const std::string& text) { firmwareText_ = text; }
  const std::string& messageText() const { return messageText_; }

  PanelLook devicePanel() const;
  PanelLook messagePanel() const;
  PanelLook firmwarePanel() const;

  // Hints reach the message panel only while the hint display is installed.
  bool hintInstalled() const { return hintInstalled_; }
  // Job commands take the hint display away so hints do not overwrite
  // their sentences while they run.
  void removeHint() { hintInstalled_ = false; }
  void notificationSeen() { hintCountdown_ = kHintTicksAfterNotification; }
  // One tick of the main timer; puts the hint display back when the
  // countdown runs out.
  void hintTick();
  // A hint text of the control under the pointer; false when not shown.
  bool showHint(const std::string& hint);

private:
  void setByte(int shift, uint32_t value) {
    tag_ = (tag_ & ~(0xFFu << shift)) | ((value & 0xFF) << shift);
  }

  uint32_t tag_ = 0;
  std::string deviceText_ = " ";
  std::string messageText_;
  std::string firmwareText_;
  int hintCountdown_ = kHintTicksAtStart;
  bool hintInstalled_ = false;
};

inline constexpr char kSignaturePrompt[] = "Select \"Flash\"-menu, option \"Read Signature\"";
// Shown at a start where every area is on SKIP.
inline constexpr char kNoAreaSelectedHint[] =
    "All areas on SKIP: click an area's PGM lamp, or use the Flash menu";

}  // namespace quorix
