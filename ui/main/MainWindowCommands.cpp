// SPDX-License-Identifier: GPL-2.0-or-later
#include "MainWindowCommands.h"

#include <algorithm>
#include <stdexcept>

namespace quorix {

namespace {

// Badge colours as 0xRRGGBB; the form wraps them in QColor(QRgb), which ignores the top byte and
// makes them opaque.
constexpr uint32_t kGreenBadge = 0x2e8b3a;
constexpr uint32_t kOrangeBadge = 0xc06a10;
constexpr uint32_t kGreyBadge = 0x808080;
constexpr uint32_t kRedBadge = 0xc02020;

// One row per menu except MenuId::None. The order here does not set the menu order: a menu is made
// where its first entry comes in kCommands. Rows with a parent are submenus; "Quorix Guard" gets a
// separator before it in the Quorix menu.
constexpr MenuRow kMenus[] = {
    {MenuId::Flash, MenuId::None, "&Flash", "Flashrom related functions ...", false},
    {MenuId::Eeprom, MenuId::None, "&Eeprom", "Configuration eeprom related functions ...", false},
    {MenuId::Quorix, MenuId::None, "&Quorix", "Quorix interface related functions ...", false},
    {MenuId::GuardPriority, MenuId::Quorix, "Quorix Guard",
     "Set Quorix Guard operation priority ...", true},
    {MenuId::LoopbackTests, MenuId::Quorix, "Loopback test",
     "Test hardware through internal loopback.", false},
    {MenuId::Tools, MenuId::None, "&Tools", "Tools you can use with this Quorix software ...",
     false},
    {MenuId::Config, MenuId::None, "&Config", "Configure program settings ...", false},
    {MenuId::Help, MenuId::None, "&Help", "Help related functions ...", false},
};

// clang-format off
constexpr CommandRow kCommands[] = {
    // id, menu, text, hint, shortcut, mark, marked at start, separator before, gate, tool bar
    {Command::ReadSignature, MenuId::Flash, "Read Signature",
     "Read chip signature. Also use to check your Quorix interface.", "", Mark::None, false, false,
     Gate::Always, {.x = 8, .width = 39, .icon = Icon::GreyChip, .gate = Gate::Programming}},
    {Command::ReadFirmware, MenuId::Flash, "Read Firmware", "Read user selected firmware areas.", "",
     Mark::None, false, true, Gate::Programming,
     {.x = 96, .icon = Icon::BlankPage, .badge = "R", .hint = "Read firmware and write to file."}},
    {Command::PreviewWriteFirmware, MenuId::Flash, "Preview Write Firmware",
     "Preview \"Write Firmware\" without actual writing.", "", Mark::None, false, false,
     Gate::Programming,
     {.x = 72, .icon = Icon::BlueArrow, .badge = "P",
      .hint = "Select file to program without start programming."}},
    {Command::WriteFirmware, MenuId::Flash, "Write Firmware", "Write user selected firmware areas.",
     "", Mark::None, false, false, Gate::Programming,
     {.x = 48, .icon = Icon::BlueArrow, .badge = "W", .hint = "Select file and start programming."}},
    {Command::RestoreBackup, MenuId::Flash, "Restore backup ...",
     "Write a backup back onto the receiver it was taken from.", "", Mark::None, false, true,
     Gate::NoJob, {}},
    {Command::Backups, MenuId::Flash, "Backups ...", "List the backups and open their folder.", "",
     Mark::None, false, false, Gate::Always, {}},
    {Command::SelectDataAreas, MenuId::Flash, "Select data areas", "", "", Mark::None, false, true,
     Gate::NoJob, {}},
    {Command::SelectChannelListAreas, MenuId::Flash, "Select channellist areas", "", "", Mark::None,
     false, false, Gate::NoJob, {}},
    {Command::SelectFirmwareAreas, MenuId::Flash, "Select firmware areas", "", "", Mark::None, false,
     false, Gate::NoJob, {}},
    {Command::SetAllPgm, MenuId::Flash, "Set all areas to &PGM", "Set all areas to program mode.", "",
     Mark::None, false, false, Gate::NoJob,
     {.x = 136, .badge = "PG", .badgeColour = kGreenBadge}},
    {Command::SetAllClr, MenuId::Flash, "Set all areas to &CLR",
     "Set all areas to erase/clear mode.", "", Mark::None, false, false, Gate::NoJob,
     {.x = 160, .badge = "CL", .badgeColour = kOrangeBadge}},
    {Command::SetAllSkip, MenuId::Flash, "Set all areas to &SKIP",
     "Set all areas to skip erasing or programming.", "", Mark::None, false, false, Gate::NoJob,
     {.x = 184, .badge = "SK", .badgeColour = kGreyBadge}},
    {Command::Exit, MenuId::Flash, "Exit", "Exit Quorix interface software.", "", Mark::None, false,
     true, Gate::Always, {}},

    // The whole menu follows the programming state; its entries need not.
    {Command::ReadConfiguration, MenuId::Eeprom, "Read Configuration",
     "Read the configuration Eeprom.", "", Mark::None, false, false, Gate::Always,
     {.x = 296, .icon = Icon::GreyChip, .badge = "R",
      .hint = "Read configuration Eeprom and write to file.", .gate = Gate::Programming}},
    {Command::ViewConfiguration, MenuId::Eeprom, "View Configuration",
     "Read and view configuration Eeprom in hexeditor.", "", Mark::None, false, false, Gate::Always,
     {.x = 224, .icon = Icon::GreyChip, .badge = "V", .gate = Gate::Programming}},
    {Command::WriteConfiguration, MenuId::Eeprom, "Write Configuration",
     "Write configuration Eeprom.", "", Mark::None, false, true, Gate::Always,
     {.x = 248, .icon = Icon::GreyChip, .badge = "W",
      .hint = "Select file and start programming configuration Eeprom.",
      .gate = Gate::Programming}},
    {Command::EraseConfiguration, MenuId::Eeprom, "Erase Configuration",
     "Erase configuration Eeprom.", "", Mark::None, false, false, Gate::Always,
     {.x = 272, .icon = Icon::GreyChip, .badge = "E", .badgeColour = kRedBadge,
      .gate = Gate::Programming}},

    {Command::OnDsx, MenuId::Quorix, "On DSX6071/6072", "Select Quorix connected to DSX devices.",
     "", Mark::Radio, true, false, Gate::Always, {}},
    {Command::OnDsiFirmware, MenuId::Quorix, "On DSI185D (Firmware)",
     "Select Quorix connected to DSI devices.", "", Mark::Radio, false, false, Gate::Always, {}},
    {Command::OnDsiChannelList, MenuId::Quorix, "On DSI185D (Channellist)", "", "", Mark::Radio,
     false, false, Gate::Always, {}},
    {Command::LaptopDriver, MenuId::Quorix, "Use laptop driver", "", "", Mark::Check, false, true,
     Gate::Never, {}},
    {Command::FastProgramming, MenuId::Quorix, "Fast programming",
     "Program the flash through the chips' unlock bypass where they have it.", "", Mark::Check,
     false, false, Gate::Always, {}},
    {Command::ResetInterface, MenuId::Quorix, "Reset Interface",
     "Reset Quorix Interface and device (when RESET connected)", "", Mark::None, false, true,
     Gate::Always, {.x = 584, .icon = Icon::YellowTriangle}},
    {Command::IdlePriority, MenuId::GuardPriority, "Idle priority",
     "Only use Idle CPU time to operate.", "", Mark::Radio, true, false, Gate::Always, {}},
    {Command::HighPriority, MenuId::GuardPriority, "High priority", "Use more CPU time to operate.",
     "", Mark::Radio, false, false, Gate::Always, {}},
    {Command::Diagnostics, MenuId::Quorix, "Diagnostics ...",
     "Supplies some tests to check your hardware.", "", Mark::None, false, true, Gate::Always,
     {.x = 608, .icon = Icon::BlueQuestion}},
    {Command::LoopbackEnabled, MenuId::Quorix, "Loopback enabled",
     "Test hardware through external loopback.", "", Mark::Check, false, false, Gate::LoopbackIdle,
     {}},
    {Command::AckTest, MenuId::LoopbackTests, "Write ACK, Wait for ACK test", "", "", Mark::None,
     false, false, Gate::Always, {}},
    {Command::DataTest, MenuId::LoopbackTests, "DATA FLOW test, DATA checked", "", "", Mark::None,
     false, false, Gate::Always, {}},
    {Command::FlowTest, MenuId::LoopbackTests, "DATA FLOW test, DATA not checked", "", "",
     Mark::None, false, false, Gate::Always, {}},
    {Command::VerifyReads, MenuId::Quorix, "Verify reads",
     "Read every flash word and Eeprom byte twice: slower, but a backup you will flash back is "
     "exact.", "", Mark::Check, false, true, Gate::Always, {}},
    {Command::UploadMicrocode, MenuId::Quorix, "Upload Microcode",
     "Download debugging microcode to device.", "", Mark::None, false, true, Gate::Always, {}},

    {Command::ChannelListEditorDec, MenuId::Tools, "Channel List Editor (Dec)",
     "Make your own channel list ...", "", Mark::None, false, false, Gate::DecimalChannelList, {}},
    {Command::ChannelListEditorHex, MenuId::Tools, "Channel List Editor (Hex)",
     "Make your own channel list ...", "", Mark::None, false, false, Gate::HexadecimalChannelList,
     {}},
    {Command::HexEditor, MenuId::Tools, "Hex Editor", "Easy and quickly view and edit files ...", "",
     Mark::None, false, true, Gate::Always, {}},

    {Command::TimeoutControl, MenuId::Config, "Timeout control",
     "When checked operations have limited time to succeed.", "", Mark::Check, true, false,
     Gate::Always, {}},
    {Command::StopOnError, MenuId::Config, "Stop on error",
     "Stop when an error occured while reading, erasing or programming.", "", Mark::Check, true,
     true, Gate::Always, {}},
    {Command::KeepBackups, MenuId::Config, "Keep backups",
     "Save what a write will overwrite in the folder backups before writing.", "", Mark::Check,
     true, false, Gate::Always, {}},

    {Command::QuorixHelp, MenuId::Help, "Quorix Help", "", "", Mark::None, false, false,
     Gate::Always, {}},
    {Command::WebUpdate, MenuId::Help, "Web update ...",
     "Check for a new update on the World Wide Web.", "", Mark::None, false, true, Gate::Always, {}},
    {Command::About, MenuId::Help, "About ...", "", "", Mark::None, false, true, Gate::Always, {}},

    // Escape anywhere in the window breaks the running job.
    {Command::Break, MenuId::None, "BREAK", "Send break to abort the current running job.", "Esc",
     Mark::None, false, false, Gate::GuardRuns, {.x = 680, .width = 39}},
};
// clang-format on

// The window looks actions up by command: each needs its row, once.
constexpr bool everyCommandHasOneRow() {
  // A missing or extra row changes the table's size, so the build fails here.
  if (std::size(kCommands) != kCommandCount) return false;
  // The size alone can pass with one command doubled and another left out; counting the rows per
  // command catches that. Two rows for Exit give Exit a count of 2 and leave some other command at
  // 0. The rows need not follow enum order, because the form indexes its actions by
  // indexOf(row.id).
  for (int command = 0; command < kCommandCount; ++command) {
    int rows = 0;
    for (const CommandRow& row : kCommands) rows += indexOf(row.id) == command ? 1 : 0;
    if (rows != 1) return false;
  }
  return true;
}
// Evaluated at compile time: any change to the enum or the table that breaks the
// one-row-per-command rule stops the build.
static_assert(everyCommandHasOneRow());

}  // namespace

// Linear search over the few menu rows.
const MenuRow& menuRow(MenuId id) {
  const auto* row = std::find_if(std::begin(kMenus), std::end(kMenus),
                                 [id](const MenuRow& menu) { return menu.id == id; });
  // MenuId::None and any other id without a row land here; the form only asks for menus that some
  // command row or the default files menu names.
  if (row == std::end(kMenus)) throw std::logic_error("no such menu");
  return *row;
}

// The span views the static table and stays valid for the whole program. The form adds entries to
// menus in this order and puts separators before flagged rows; the tool bar is ordered by each
// row's x, not by this order.
std::span<const CommandRow> commandRows() { return kCommands; }

}  // namespace quorix
