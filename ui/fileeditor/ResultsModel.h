// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QAbstractListModel>
#include <vector>

#include "SearchResults.h"

namespace quorix {

// The results list as a model: one text line per row, with the number it
// carries. Lines are added in batches so a scan's many lines cost one reset.
class ResultsModel : public QAbstractListModel {
public:
  static constexpr std::size_t kCapacity = 100000;

  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override;
  void append(std::vector<ResultLine>&& lines);
  void append(ResultLine line);
  void clear();
  // Removes the given rows (any order).
  void removeRows(std::vector<int> rows);
  const ResultLine& line(int row) const { return lines_[static_cast<std::size_t>(row)]; }

private:
  std::vector<ResultLine> lines_;
};

}  // namespace quorix
