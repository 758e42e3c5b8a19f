#pragma once
#include <QAbstractListModel>

#include "RowList.h"

namespace quorix {

// One of the editor's lists seen by a Qt view. The rows stay in the core's
// RowList; the model only hands out their texts, tags and highlight, and is
// reset after each command changed them.
class RowListModel : public QAbstractListModel {
  Q_OBJECT
public:
  enum Role { TagRole = Qt::UserRole + 1, SelectedRole };

  explicit RowListModel(const RowList& rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  QStringList mimeTypes() const override;

  // The rows changed as a whole.
  void refresh();

  static const QString kDragType;

private:
  const RowList& rows_;
};

}  // namespace quorix
