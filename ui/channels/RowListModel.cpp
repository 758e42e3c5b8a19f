#include "RowListModel.h"

namespace quorix {

// A drag carries no rows of its own: the dropped rows are the list's selection,
// which the core holds.
const QString RowListModel::kDragType = QStringLiteral("application/x-quorix-channel-rows");

RowListModel::RowListModel(const RowList& rows, QObject* parent)
    : QAbstractListModel(parent), rows_(rows) {}

int RowListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_.size();
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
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
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList RowListModel::mimeTypes() const { return {kDragType}; }

void RowListModel::refresh() {
  beginResetModel();
  endResetModel();
}

}  // namespace quorix
