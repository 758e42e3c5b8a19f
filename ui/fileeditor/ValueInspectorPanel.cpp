// SPDX-License-Identifier: GPL-2.0-or-later
#include "ValueInspectorPanel.h"

#include <QHeaderView>

#include "UiLook.h"
#include "ValueInspector.h"

namespace quorix {

ValueInspectorPanel::ValueInspectorPanel(QWidget* parent) : QTableWidget(parent) {
  const std::vector<InspectorField>& fields = inspectorFields();
  setColumnCount(2);
  setRowCount(static_cast<int>(fields.size()));
  setHorizontalHeaderLabels({QStringLiteral("Value type"), QStringLiteral("Value")});
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(16);
  horizontalHeader()->resizeSection(0, 84);
  horizontalHeader()->setStretchLastSection(true);
  setFont(monospaceFont(11));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The name cells are only enabled, so they can be neither selected nor edited. The value cells
  // start empty until showBytes fills them.
  for (int row = 0; row < rowCount(); ++row) {
    auto* name =
        new QTableWidgetItem(QString::fromLatin1(fields[static_cast<std::size_t>(row)].name));
    name->setFlags(Qt::ItemIsEnabled);
    setItem(row, 0, name);
    setItem(row, 1, new QTableWidgetItem);
  }
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // filling_ keeps the panel's own setText and setFlags calls in showBytes from being reported
    // as typed values.
    if (!filling_ && item->column() == 1) emit valueTyped(item->row(), item->text());
  });
}

void ValueInspectorPanel::showBytes(const std::vector<std::uint8_t>& bytes) {
  filling_ = true;
  const std::vector<InspectorField>& fields = inspectorFields();
  for (int row = 0; row < rowCount(); ++row) {
    // A field with no formatted value shows as an empty cell.
    const std::optional<std::string> value =
        formatValue(fields[static_cast<std::size_t>(row)], bytes);
    QTableWidgetItem* cell = item(row, 1);
    const QString text = value ? QString::fromStdString(*value) : QString();
    // Setting only changed text avoids an itemChanged for every row on each call.
    if (cell->text() != text) cell->setText(text);
    // A field the file has too few bytes for cannot be typed into.
    const bool enough = bytes.size() >= valueWidth(fields[static_cast<std::size_t>(row)].kind);
    // With fewer bytes than the field's width, for example three bytes for a four-byte number, the
    // row loses ItemIsEditable.
    cell->setFlags(enough ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                          : Qt::ItemIsEnabled);
  }
  filling_ = false;
}

QString ValueInspectorPanel::valueText(int row) const {
  const QTableWidgetItem* cell = item(row, 1);
  // A row with no item, such as one out of range, gives an empty string.
  return cell != nullptr ? cell->text() : QString();
}

}  // namespace quorix
