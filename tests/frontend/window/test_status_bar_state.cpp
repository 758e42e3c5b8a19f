// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "StatusBarState.h"

namespace quorix {
namespace {

// Each result rewrites the low 16 bits of the tag to a pinned value, while the top byte set here
// stays 0xAB. A failure turns the panel red; a success turns it green and shows the chip icon and
// the device name.
TEST(StatusTag, SignatureResultsTurnTheDevicePanelGreenOrRed) {
  StatusBarState status;
  status.setTag(0xAB000000);  // bits nobody owns survive every writer
  EXPECT_EQ(status.devicePanel().text, kSignaturePrompt);
  EXPECT_EQ(status.devicePanel().icon, iconIndex(Icon::YellowQuestion));
  status.signatureResult(false, "Unknown FFFFFFFF");
  EXPECT_EQ(status.tag() & 0xFFFF, 0x0F0Fu);
  EXPECT_EQ(status.devicePanel().fill, StatusBarState::Fill::LightRed);
  EXPECT_EQ(status.messageText(), "Read signature can not read correct signature.");
  status.signatureResult(true, "AMD 29LV160");
  EXPECT_EQ(status.tag() & 0xFFFF, 0x101Cu);
  EXPECT_EQ(status.devicePanel().fill, StatusBarState::Fill::LightGreen);
  EXPECT_EQ(status.devicePanel().text, "AMD 29LV160");
  EXPECT_EQ(status.devicePanel().icon, iconIndex(Icon::GreyChip));
  EXPECT_EQ(status.messageText(), "Read signature function completed.");
  EXPECT_EQ(status.tag() & 0xFF000000, 0xAB000000u);
}

// Until a signature result arrives, the device panel keeps the prompt, whatever text setDeviceText
// was given.
TEST(StatusTag, BeforeAnySignatureThePromptShowsWhateverTextWasSet) {
  StatusBarState status;
  status.setDeviceText("something else");
  EXPECT_EQ(status.devicePanel().text, kSignaturePrompt);
}

// From 0x2012 only 0x20 is used and picks the running figure, and the FFFF above it does not reach
// the tag. 0x0F00 gives 0x0F and the red cross. The device icon set by the signature stays.
TEST(StatusTag, StyledStatusTakesOnlyBits8To15OfTheValue) {
  StatusBarState status;
  status.signatureResult(true, "chip");
  status.showStyledStatus(0xFFFF2012, "busy");
  EXPECT_EQ(status.messageIcon(), iconIndex(Icon::RunningFigure));
  EXPECT_EQ(status.deviceState(), iconIndex(Icon::GreyChip));
  EXPECT_EQ(status.tag() & 0xFFFF0000, 0u);
  status.showStyledStatus(0x0F00, "failed");
  EXPECT_EQ(status.messagePanel().icon, iconIndex(Icon::RedCross));
}

TEST(StatusTag, FirmwareIdSetsTheBulbAndTheTick) {
  StatusBarState status;
  EXPECT_EQ(status.firmwarePanel().text, "Version 2.99a");
  EXPECT_EQ(status.firmwarePanel().icon, iconIndex(Icon::BlueArrow));
  status.firmwareId("DSX DEMO V2.07");
  // firmwareId sets bits 8 to 23 of the tag to 0x2210.
  EXPECT_EQ((status.tag() >> 8) & 0xFFFF, 0x2210u);
  EXPECT_EQ(status.firmwarePanel().icon, iconIndex(Icon::LightBulb));
  EXPECT_EQ(status.firmwarePanel().text, "DSX DEMO V2.07");
}

// The hint is refused until the tenth tick. After a notification it takes twenty ticks, during
// which the old text stays, and once that countdown has run out the hint is not put back.
TEST(HintDisplay, ComesAfterTenTicksAndTwentyAfterANotification) {
  StatusBarState status;
  EXPECT_FALSE(status.showHint("early"));
  for (int tick = 0; tick < 9; ++tick) status.hintTick();
  EXPECT_FALSE(status.hintInstalled());
  status.hintTick();
  EXPECT_TRUE(status.showHint("a hint"));
  EXPECT_EQ(status.messagePanel().icon, iconIndex(Icon::BlueQuestion));
  EXPECT_EQ(status.messageText(), "a hint");

  status.removeHint();  // a job command
  status.notificationSeen();
  for (int tick = 0; tick < 19; ++tick) status.hintTick();
  EXPECT_FALSE(status.showHint("during the job"));
  EXPECT_EQ(status.messageText(), "a hint");
  status.hintTick();
  EXPECT_TRUE(status.hintInstalled());
  // The countdown is spent: further ticks change nothing.
  status.removeHint();
  for (int tick = 0; tick < 50; ++tick) status.hintTick();
  EXPECT_FALSE(status.hintInstalled());
}

}  // namespace
}  // namespace quorix
