// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QIcon>
#include <QPixmap>

namespace quorix {

// The Channel List Editor's pictures, 16 x 16, painted by code: the row icons
// of both lists and the glyphs of the control panel's buttons.
enum class EditorIcon {
  RedCross,
  YellowTriangle,
  GreenDocument,
  ClosedPadlock,
  OpenPadlock,
  Loudspeaker,
  ColouredCube,
  Monitor,
  GreenTick,
  SatelliteDish,
  GreenWave,
  YellowSun,
  // control panel
  LoadFirmware,
  WriteFirmware,
  Search,
  ExpandTable,
  CollapseTable,
  AdvancedMode,
  AlignEditor,
  ClearAll,
  ExportCsv,
  ImportCsv,
};

const QPixmap& editorPixmap(EditorIcon icon);
QIcon editorIcon(EditorIcon icon);

// The row icon of a channel's category (1 monitor, 2 loudspeaker,
// 3 document, 4 cube); false for category 0 and anything else.
bool categoryIcon(int category, EditorIcon& icon);

}  // namespace quorix
