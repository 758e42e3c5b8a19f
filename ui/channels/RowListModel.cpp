// SPDX-License-Identifier: GPL-2.0-or-later
#include "RowListModel.h"

namespace quorix {

// A drag carries no rows of its own: the dropped rows are the list's selection,
// which the core holds.
const QString RowListModel::kDragType = QStringLiteral("application/x-quorix-channel-rows");

// shown_ is the row count the views have been told of; it may trail the list until showEdits
// reports what changed.
RowListModel::RowListModel(RowList& rows, QObject* parent)
    : QAbstractListModel(parent), rows_(rows), shown_(rows.size()) {}

int RowListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
  // Bounded by the list's size rather than shown_, so a row the views still hold after the list
  // shrank yields an empty value.
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const ListRow& row = rows_.rows[index.row()];
  switch (role) {
    case Qt::DisplayRole: return QString::fromLatin1(row.text.data(), qsizetype(row.text.size()));
    case TagRole: return QVariant::fromValue<quint32>(row.tag);
    case SelectedRole: return row.selected;
    default: return {};
  }
}

Qt::ItemFlags RowListModel::flags(const QModelIndex& index) const {
  // Accepting drops on the invalid index lets rows land below the last row.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList RowListModel::mimeTypes() const { return {kDragType}; }

bool RowListModel::showEdits() {
  bool rowsMoved = false;
  for (const RowEdit& edit : rows_.takeEdits()) {
    apply(edit);
    // The result is true when any edit inserted, removed or reset rows rather than only changing
    // them.
    rowsMoved = rowsMoved || edit.kind != RowEdit::Kind::Changed;
  }
  // A change that was not noted would leave the views wrong: show all anew.
  if (shown_ != rows_.size()) {
    apply({RowEdit::Kind::Reset, 0, rows_.size()});
    rowsMoved = true;
  }
  return rowsMoved;
}

void RowListModel::apply(const RowEdit& edit) {
  // A first of 4 and a count of 2 give a last of 5: rows 4 and 5.
  const int last = edit.first + edit.count - 1;
  switch (edit.kind) {
    case RowEdit::Kind::Changed: emit dataChanged(index(edit.first), index(last)); break;
    case RowEdit::Kind::Inserted:
      beginInsertRows({}, edit.first, last);
      // shown_ changes between begin and end so that rowCount agrees with the views when
      // endInsertRows notifies them.
      shown_ += edit.count;
      endInsertRows();
      break;
    case RowEdit::Kind::Removed:
      beginRemoveRows({}, edit.first, last);
      shown_ -= edit.count;
      endRemoveRows();
      break;
    case RowEdit::Kind::Reset:
      beginResetModel();
      shown_ = rows_.size();
      endResetModel();
      break;
  }
}

}  // namespace quorix
