// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <array>
#include <utility>
#include <vector>

#include "ClickableLabel.h"
#include "DiagnosticsActions.h"

namespace quorix {

// The widgets of the page "Diagnostics", built in one place without
// behaviour: the page connects them.
struct DiagnosticsForm {
  QLabel* blockModeLabel = nullptr;  // shown in block mode
  QLineEdit* readAddress = nullptr;
  QLineEdit* readData = nullptr;
  QLineEdit* writeAddress = nullptr;
  QLineEdit* writeData = nullptr;
  QLineEdit* readByte = nullptr;
  QLineEdit* writeByte = nullptr;
  QLineEdit* dataPortRead = nullptr;
  QLineEdit* dataPortWrite = nullptr;
  QLineEdit* startValue = nullptr;
  QPushButton* readButton = nullptr;
  QPushButton* writeButton = nullptr;
  QToolButton* repeat = nullptr;
  QCheckBox* swapDataBytes = nullptr;
  QCheckBox* internalLoopback = nullptr;
  QProgressBar* gauge = nullptr;
  QPushButton* stopButton = nullptr;
  QPushButton* resetButton = nullptr;
  QComboBox* portChoice = nullptr;
  // "Factory hardware check" shows and hides the port access fields.
  ClickableLabel* factoryLabel = nullptr;
  QLineEdit* factoryPort = nullptr;
  QLineEdit* factoryValue = nullptr;
  QPushButton* factoryReadButton = nullptr;
  QPushButton* factoryWriteButton = nullptr;
  std::array<QLabel*, kResultControlCount> levelPanels{};  // by control id; null: no panel
  // The buttons that post one diagnostic each, and the long loopback tests.
  std::vector<std::pair<QPushButton*, DiagAction>> actionButtons;
  std::vector<std::pair<QPushButton*, DiagAction>> loopbackTestButtons;

  // The edit field or level panel a guard answer is for; null when none.
  QLineEdit* resultField(ResultControl control) const;
  QLabel* levelPanel(ResultControl control) const;
  std::array<QWidget*, 4> factoryFields() const {
    return {factoryPort, factoryValue, factoryReadButton, factoryWriteButton};
  }
};

DiagnosticsForm buildDiagnosticsForm(QWidget& page);

}  // namespace quorix
