// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <span>

#include "IconIndex.h"

namespace quorix {

// Every command of the main window's menus and tool bar. A command has one
// QAction; its menu entry and its tool button (where it has one) share it.
enum class Command {
  ReadSignature,
  ReadFirmware,
  PreviewWriteFirmware,
  WriteFirmware,
  RestoreBackup,
  Backups,
  SelectDataAreas,
  SelectChannelListAreas,
  SelectFirmwareAreas,
  SetAllPgm,
  SetAllClr,
  SetAllSkip,
  Exit,
  ReadConfiguration,
  ViewConfiguration,
  WriteConfiguration,
  EraseConfiguration,
  OnDsx,
  OnDsiFirmware,
  OnDsiChannelList,
  LaptopDriver,
  FastProgramming,
  ResetInterface,
  IdlePriority,
  HighPriority,
  Diagnostics,
  LoopbackEnabled,
  AckTest,
  DataTest,
  FlowTest,
  VerifyReads,
  UploadMicrocode,
  ChannelListEditorDec,
  ChannelListEditorHex,
  HexEditor,
  TimeoutControl,
  StopOnError,
  KeepBackups,
  QuorixHelp,
  WebUpdate,
  About,
  Break,
};
inline constexpr int kCommandCount = static_cast<int>(Command::Break) + 1;
constexpr int indexOf(Command command) { return static_cast<int>(command); }

// The menus, submenus included; a submenu appears in its parent where its
// first entry comes in the command table.
enum class MenuId {
  None,
  Flash,
  Eeprom,
  Quorix,
  GuardPriority,
  LoopbackTests,
  Tools,
  Config,
  Help
};
inline constexpr int kMenuCount = static_cast<int>(MenuId::Help) + 1;

struct MenuRow {
  MenuId id;
  MenuId parent;  // None: the menu bar
  const char* title;
  const char* hint;  // empty: none
  bool separatorBefore;
};
const MenuRow& menuRow(MenuId id);

// What a control needs to be enabled (MainWindow::refreshCommands).
enum class Gate {
  Always,
  Never,        // "Use laptop driver": the console's SETDRIVER switches the timing
  Programming,  // a recognised signature or ENABLEPGM
  NoJob,        // rewrites the area modes the guard reads during a job
  GuardRuns,
  LoopbackIdle,            // no loopback test runs
  DecimalChannelList,      // the hexadecimal editor has not been opened
  HexadecimalChannelList,  // the decimal editor has not been opened
};

enum class Mark { None, Check, Radio };  // radio entries of one menu form one group

// Where a command sits on the tool bar (y 8, 22 px high). Without an icon
// or badge the button shows the command's text.
struct ToolSpot {
  int x = -1;  // -1: not on the tool bar
  int width = 23;
  Icon icon = Icon::None;
  const char* badge = nullptr;  // a short mark that tells like glyphs apart
  uint32_t badgeColour = 0x1f5fbf;
  const char* hint = nullptr;  // the button's own sentence; null: the entry's hint
  Gate gate = Gate::Always;    // on top of the command's gate
};

struct CommandRow {
  Command id;
  MenuId menu;           // None: only on the tool bar
  const char* text;      // with its mnemonic
  const char* hint;      // the message panel's sentence; empty: none
  const char* shortcut;  // a key sequence in text form; empty: none
  Mark mark;
  bool markedAtStart;
  bool separatorBefore;
  Gate gate;
  ToolSpot tool;
};
// In menu order.
std::span<const CommandRow> commandRows();

}  // namespace quorix
