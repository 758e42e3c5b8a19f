// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QToolButton;
class QWidget;

namespace quorix {

class HexGrid;
class HexPage;
class ValueInspectorPanel;

// The File Editor's widgets, made and placed in one place; the window gives
// them their behaviour. Every control has the place, size and look the
// user knows; none is connected to anything yet.
struct FileEditorForm {
  static constexpr int kResultRowHeight = 15;
  static constexpr int kHistoryRowHeight = 17;

  QTabWidget* pages = nullptr;

  // Beside the tabs: undo, redo and the journal's settings.
  QToolButton* undoButton = nullptr;
  QToolButton* redoButton = nullptr;
  QToolButton* journalButton = nullptr;
  QToolButton* inspectorButton = nullptr;  // shows the value inspector
  QToolButton* compareButton = nullptr;    // opens a file to compare beside the grid

  // Right of the tabs, widening the window while it is shown.
  ValueInspectorPanel* inspector = nullptr;

  // The Editor tab.
  QToolButton* openButton = nullptr;
  QToolButton* saveButton = nullptr;
  std::array<QToolButton*, 3> modeButtons{};  // text, hexadecimal, binary search
  QToolButton* fillButton = nullptr;
  std::array<QToolButton*, 4> viewButtons{};  // groups of 2, 4, 8 and 16 bytes
  QToolButton* autoScrollButton = nullptr;
  QLabel* patternModeLabel = nullptr;  // a click runs the integrity check
  QLabel* fileOffsetPanel = nullptr;
  QLineEdit* baseEdit = nullptr;
  QToolButton* applyBaseButton = nullptr;
  QLineEdit* jumpEdit = nullptr;
  QToolButton* jumpButton = nullptr;
  HexGrid* grid = nullptr;
  QScrollBar* scrollBar = nullptr;
  QLabel* searchModeLabel = nullptr;
  QComboBox* patternBox = nullptr;
  QToolButton* previousButton = nullptr;
  QToolButton* searchButton = nullptr;
  QToolButton* nextButton = nullptr;
  QLabel* statusLine = nullptr;
  QProgressBar* progress = nullptr;
  QPushButton* cancelButton = nullptr;

  // The fill panel over the grid.
  QFrame* fillPanel = nullptr;
  QLineEdit* fillStart = nullptr;
  QLineEdit* fillEnd = nullptr;
  QLineEdit* fillValue = nullptr;
  QPushButton* reloadButton = nullptr;
  QPushButton* fillCancelButton = nullptr;
  QPushButton* fillOkButton = nullptr;

  // The Search Results tab.
  QToolButton* jumpToResultButton = nullptr;
  QToolButton* clearResultsButton = nullptr;
  QToolButton* deleteResultsButton = nullptr;
  QListView* resultsView = nullptr;

  // The History workspace tab.
  QToolButton* clearHistoryButton = nullptr;
  QToolButton* deleteHistoryButton = nullptr;
  QListWidget* historyList = nullptr;
};

// Builds the form inside `window`; the grid draws `page`.
FileEditorForm buildFileEditorForm(QWidget* window, HexPage& page);

}  // namespace quorix
