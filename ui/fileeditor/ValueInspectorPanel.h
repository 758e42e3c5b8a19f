// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QTableWidget>
#include <cstdint>
#include <vector>

namespace quorix {

// The value inspector beside the grid: one row per field (a number type and
// byte order, a character set, binary, a time stamp) showing the bytes at
// the cursor. A value typed into a row is handed to the window, which
// writes it; the panel itself changes nothing.
class ValueInspectorPanel : public QTableWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 252;

  explicit ValueInspectorPanel(QWidget* parent);
  // The bytes at the cursor (fewer near the end of the file).
  void showBytes(const std::vector<std::uint8_t>& bytes);
  // The value text of a field's row.
  QString valueText(int row) const;

signals:
  void valueTyped(int row, const QString& text);

private:
  bool filling_ = false;
};

}  // namespace quorix
