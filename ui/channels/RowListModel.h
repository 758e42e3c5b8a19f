// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QAbstractListModel>

#include "RowList.h"

namespace quorix {

// One of the editor's lists seen by a Qt view. The rows stay in the core's
// RowList; the model only hands out their texts, tags and highlight, and
// passes on the changes the list noted, so that the views redraw the rows a
// command touched and reset only when the whole list was replaced.
class RowListModel : public QAbstractListModel {
  Q_OBJECT
public:
  enum Role { TagRole = Qt::UserRole + 1, SelectedRole };

  explicit RowListModel(RowList& rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  QStringList mimeTypes() const override;

  // Tells the views what the list noted since the last call. True when rows
  // came or went (the views must lay their rows out again).
  bool showEdits();

  static const QString kDragType;

private:
  void apply(const RowEdit& edit);

  RowList& rows_;
  int shown_ = 0;  // the rows the views were told of
};

}  // namespace quorix
