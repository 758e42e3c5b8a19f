// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QStyledItemDelegate>

namespace quorix {

inline constexpr int kEditorRowHeight = 18;

// Draws a channel row as the channel list shows it: number, category icon,
// name, the three flag icons and the identifier columns.
class ChannelRowDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override;
};

// Draws the rows of the transponder page: transponders with their tuning
// texts, and the spacer, heading, channel and count rows of an unfolded one.
class TransponderRowDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override;
};

}  // namespace quorix
