// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QIcon>

namespace quorix {

// The File Editor's button pictures, painted by code at 16 x 16 pixels.
enum class EditorGlyph {
  OpenFolder,
  Disk,
  SearchText,
  SearchHex,
  SearchBinary,
  PaintBucket,
  Groups2,
  Groups4,
  Groups8,
  Groups16,
  Clock,
  Apply,
  JumpArrow,
  PreviousArrow,
  Binoculars,
  NextArrow,
  BlankPage,
  RedCross,
  Preview,
  Undo,
  Redo,
  Journal,
  Inspector,
  Compare,
};

QIcon editorGlyph(EditorGlyph glyph);

}  // namespace quorix
