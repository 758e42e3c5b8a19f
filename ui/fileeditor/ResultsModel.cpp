// SPDX-License-Identifier: GPL-2.0-or-later
#include "ResultsModel.h"

#include <algorithm>

namespace quorix {

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  // A row at or past the end gives an empty QVariant. UserRole carries the line's number.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(line(index.row()).text);
  if (role == Qt::UserRole) return line(index.row()).number;
  return {};
}

void ResultsModel::append(std::vector<ResultLine>&& lines) {
  // An empty batch returns early, since beginInsertRows(first, first - 1) would name no valid
  // range. Three lines added to ten rows become rows 10..12.
  if (lines.empty()) return;
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(lines.size()) - 1);
  lines_.insert(lines_.end(), std::make_move_iterator(lines.begin()),
                std::make_move_iterator(lines.end()));
  endInsertRows();
}

void ResultsModel::append(ResultLine line) {
  // A single line goes through the batch path as a one-element vector.
  std::vector<ResultLine> one;
  one.push_back(std::move(line));
  append(std::move(one));
}

void ResultsModel::clear() {
  beginResetModel();
  lines_.clear();
  endResetModel();
}

void ResultsModel::removeRows(std::vector<int> rows) {
  std::vector<bool> gone(lines_.size(), false);
  // Out-of-range rows are ignored, and a duplicate only marks its row again.
  for (int row : rows)
    if (row >= 0 && row < rowCount()) gone[static_cast<std::size_t>(row)] = true;
  // One pass and one reset, however many lines go.
  beginResetModel();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (!gone[i]) lines_[kept++] = std::move(lines_[i]);
  lines_.resize(kept);
  endResetModel();
}

}  // namespace quorix
