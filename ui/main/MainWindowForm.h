// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <array>

#include "JobFiles.h"
#include "MainWindowCommands.h"

class QMainWindow;

namespace quorix {

class AreaDisplay;
class AreaTableView;
class ConsolePage;
class DiagnosticsHost;
class DiagnosticsPage;
class StatusBarPanels;
class StatusBarState;

// The main window's widgets: the tool bar, the pages "Flashroms",
// "Diagnostics" and "Quorix Guard", the status bar and the menus. Built in
// one place, without behaviour: the window connects them.
struct MainWindowForm {
  QWidget* client = nullptr;
  QTabWidget* pages = nullptr;
  AreaTableView* areaTable = nullptr;
  DiagnosticsPage* diagnostics = nullptr;
  ConsolePage* console = nullptr;
  StatusBarPanels* statusPanels = nullptr;
  std::array<QAction*, kCommandCount> actions{};
  std::array<QToolButton*, kCommandCount> toolButtons{};  // null: not on the tool bar
  std::array<QMenu*, kMenuCount> menus{};                 // by MenuId; null for MenuId::None
  // The entries of the "Default files ..." submenus; their captions name the files.
  std::array<QAction*, kJobFileKinds> defaultFileActions{};

  QAction* action(Command command) const { return actions[indexOf(command)]; }
  QToolButton* toolButton(Command command) const { return toolButtons[indexOf(command)]; }
  QMenu* menu(MenuId id) const { return menus[static_cast<int>(id)]; }
};

// What the pages show and whom the Diagnostics page asks.
struct MainWindowModels {
  AreaDisplay& areas;
  StatusBarState& status;
  DiagnosticsHost& diagnosticsHost;
};

MainWindowForm buildMainWindowForm(QMainWindow& window, const MainWindowModels& models);

}  // namespace quorix
