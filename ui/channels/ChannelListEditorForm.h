// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QHeaderView;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace quorix {

class EditorListView;

// The Channel List Editor's widgets, made in one place; the window gives
// them their behaviour and lays them out as the panels come and go.
struct ChannelListEditorForm {
  static constexpr int kControlPanelHeight = 41;
  static constexpr int kEditPanelHeight = 68;
  static constexpr int kHeaderHeight = 20;

  // The control panel above the pages.
  QFrame* controlPanel = nullptr;
  QToolButton* loadButton = nullptr;
  QToolButton* writeButton = nullptr;
  QComboBox* searchBox = nullptr;
  QToolButton* searchButton = nullptr;
  QToolButton* expandButton = nullptr;
  QToolButton* collapseButton = nullptr;
  QToolButton* advancedButton = nullptr;
  QToolButton* alignButton = nullptr;
  QToolButton* clearAllButton = nullptr;
  QToolButton* exportButton = nullptr;
  QToolButton* importButton = nullptr;
  QLabel* statusLine = nullptr;

  // The two pages, each a header over a list.
  QTabWidget* pages = nullptr;
  QWidget* channelPage = nullptr;
  QWidget* transponderPage = nullptr;
  QHeaderView* channelHeader = nullptr;
  QHeaderView* transponderHeader = nullptr;
  EditorListView* channelView = nullptr;
  EditorListView* transponderView = nullptr;

  // The edit panel below the channel list, and its stand-in on the other page.
  QFrame* editPanel = nullptr;
  QLineEdit* nameField = nullptr;
  QCheckBox* favouriteBox = nullptr;
  QCheckBox* parentalBox = nullptr;
  QCheckBox* activeBox = nullptr;
  std::array<QLabel*, 7> fieldLabels{};  // TP (index), SID, VPID, APID, VECM, AECM, PCR
  std::array<QLineEdit*, 7> fields{};
  QPushButton* okButton = nullptr;
  QLabel* lockedPanel = nullptr;
};

// Builds the form inside `window`, whose client is `clientWidth` wide.
ChannelListEditorForm buildChannelListEditorForm(QWidget* window, int clientWidth);

}  // namespace quorix
