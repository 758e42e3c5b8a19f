// SPDX-License-Identifier: GPL-2.0-or-later
// quorix-cli: the guard without windows, for scripting and the bench.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "AreaTable.h"
#include "BackupFile.h"
#include "BackupFolder.h"
#include "BlockBounds.h"
#include "ChannelCsvTools.h"
#include "ChannelDump.h"
#include "CliHost.h"
#include "CliInterrupts.h"
#include "CommandArgument.h"
#include "CommandSequence.h"
#include "ConsoleOutput.h"
#include "FileByteSource.h"
#include "FileTools.h"
#include "FilesFolder.h"
#include "GuardClock.h"
#include "HexField.h"
#include "PortOpening.h"
#include "ProgramFiles.h"
#include "SameFile.h"
#include "QuorixThread.h"
#include "SimOptionsHelp.h"
#include "TracingPort.h"
#include "WorkingImageLock.h"

namespace quorix {

namespace {

// Holds the value of every command-line option as CLI11 stores it. Hex addresses stay text here
// and are parsed later by hexOption, so a bad address surfaces as std::invalid_argument and exit
// 2. Vectors bound with expected(N) hold exactly N entries when given, which is why callers index
// them without checking size.
struct Options {
  std::vector<std::string> commands;
  std::string port = "sim";
  bool plain = false;
  bool verbose = false;
  std::string firmwareOut, firmwareIn, blockOut, blockIn, eepromOut, eepromIn;
  std::string areas;
  bool stopOnError = false;
  bool verifyRead = false;
  bool fastProgram = false;
  bool noTimeoutControl = false;
  std::string traceFile;
  bool yes = false;
  bool noBackup = false;
  std::string filesDir;
  std::string dumpChannels;
  // Only "dec" or "hex" can reach here, because addOptions restricts it with IsMember.
  std::string numberMode = "dec";
  std::vector<std::string> findText, findHex, compare;
  // `base` defaults to "0", so runFileTools always has hex text to parse. An empty `from` or `to`
  // means the default from runFileTools.
  std::string base = "0", from, to;
  std::vector<std::string> exportChannels, applyChannels;
  std::string restore, restoreAreas;
  bool listBackups = false;
  // 0 keeps every backup. NonNegativeNumber rejects negative counts during parsing, which gives
  // exit 2.
  int keepBackups = 0;
  // main hands only the first character onward. IsMember limits it to "," or ";", so that
  // character is the whole value.
  std::string csvSeparator = ",";
};

// Binds each option to its Options field. Options marked expected(N) with allow_extra_args(false)
// take exactly N values.
void addOptions(CLI::App& app, Options& o) {
  // The positional option collects the arguments that are not options. Each one becomes a
  // GuardMessage only later, in parseCommands.
  app.add_option("commands", o.commands,
                 "Guard commands, each TEXT[;param=N][;address=HEX][;value=HEX][;control=N]");
  app.add_option(
      "--port", o.port,
      "Port: sim, sim:OPTIONS, ppdev:/dev/parportN[@BASE], direct, plugin:/path/lib.so[?OPTS]");
  app.add_flag("--plain", o.plain, "Console lines without time stamps");
  app.add_flag("--verbose", o.verbose,
               "Also print every notification, loopback round and area result, including those "
               "that repeat a console line");
  app.add_option("--firmware-out", o.firmwareOut, "Output file of READ FIRMWARE");
  app.add_option("--firmware-in", o.firmwareIn, "Programming file of WRITE/PREVIEW FIRMWARE");
  app.add_option("--block-out", o.blockOut, "Output file of RBB");
  app.add_option("--block-in", o.blockIn, "Input file of WBB");
  app.add_option("--eeprom-out", o.eepromOut, "EEPROM save file (EEREAD, EEVIEW)");
  app.add_option("--eeprom-in", o.eepromIn, "EEPROM load file (EEWRITE, BOOTCODE)");
  app.add_option("--areas", o.areas,
                 "Area modes for areas 0..19, comma-separated PGM/CLR/SKIP (default all PGM)");
  // One field serves both spellings: --stop-on-error sets it true and --no-stop-on-error sets it
  // false.
  app.add_flag("--stop-on-error,!--no-stop-on-error", o.stopOnError,
               "Stop a write at the first failed area (default off)");
  app.add_flag(
      "--verify-read", o.verifyRead,
      "Read every flash word (RFW, the check pass of PFW/WFW) and EEPROM byte (EEREAD, EEVIEW) "
      "twice, "
      "again up to five more times where two reads differ; fail where they never agree. Doubles "
      "the "
      "read time: use it for a backup you will flash back, or over a cable you do not trust");
  app.add_flag("--fast-program", o.fastProgram,
               "WRITE FIRMWARE programs through the flash chips' unlock bypass where the "
               "signature table says they have it (about half the port traffic per word); other "
               "chips get the standard algorithm. Not for unknown or counterfeit chips");
  app.add_flag("--no-timeout-control", o.noTimeoutControl,
               "Never break off a stalled link transfer");
  app.add_flag("--no-backup", o.noBackup,
               "Write without a backup first. By default WFW and --restore save every flash area "
               "they are about to erase, and EEWRITE and EEERASE the whole EEPROM, in the backups "
               "folder (backups/ under --files-dir when given, else under the per-user data "
               "folder); the write does not run when that fails");
  app.add_option("--restore", o.restore,
                 "Restore BACKUP (a flash or EEPROM backup file) onto the receiver it came from: "
                 "selects its receiver, checks the flash chip, backs up what it overwrites, "
                 "writes, verifies; refused for a receiver of another kind (nothing written)");
  app.add_option("--restore-areas", o.restoreAreas,
                 "With --restore: only these areas of the backup, e.g. 1,2,3 (default: all it "
                 "holds)");
  app.add_flag("--list-backups", o.listBackups,
               "List the backups (date, board, chip, firmware, what they hold, size, file) and "
               "the folder they are in, then exit");
  app.add_option("--keep-backups", o.keepBackups,
                 "Keep at most N backups per board, removing the oldest beyond N after a new "
                 "one is saved (and saying so); 0, the default, keeps all")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--trace-port", o.traceFile, "Write every port access to FILE");
  app.add_flag("--yes", o.yes, "Answer the loopback test's confirmation with yes");
  app.add_option(
      "--files-dir", o.filesDir,
      "Folder for the program's own files (temporary image, backups/); by default the "
      "program's folder in a build, the per-user data folder when installed");
  app.add_option("--dump-channels", o.dumpChannels,
                 "Print the channel and transponder lines of IMAGE and exit");
  app.add_option("--number-mode", o.numberMode, "Numbers in the channel dump: dec or hex")
      ->check(CLI::IsMember({"dec", "hex"}));
  app.add_option("--export-channels", o.exportChannels,
                 "IMAGE CSV: write the channel list of IMAGE to CSV and its transponders beside "
                 "it (CSV's name with -transponders before the extension); exit 0 when written, 1 "
                 "when IMAGE holds no tables or a file cannot be written, 2 when IMAGE cannot be "
                 "read")
      ->expected(2)
      ->allow_extra_args(false);
  app.add_option("--csv-separator", o.csvSeparator,
                 "The cell separator --export-channels writes: , (the default) or ; (what "
                 "spreadsheets in many languages expect); the import tells it by itself")
      ->check(CLI::IsMember({",", ";"}));
  app.add_option("--apply-channels", o.applyChannels,
                 "IMAGE CSV OUT: apply the channel CSV to IMAGE's channel list and write the image "
                 "with the edited list to OUT; exit 0 when written, 1 when the CSV or the list is "
                 "refused (nothing written), 2 when IMAGE or CSV cannot be read")
      ->expected(3)
      ->allow_extra_args(false);
  app.add_option("--find-text", o.findText,
                 "TEXT FILE: search FILE for TEXT as the File Editor does; print the result "
                 "lines, then the status line; exit 0 when found, 1 when not")
      ->expected(2)
      ->allow_extra_args(false);
  app.add_option("--find-hex", o.findHex,
                 "HEX FILE: the same for hexadecimal bytes ('41 42-43' is 41 42 43)")
      ->expected(2)
      ->allow_extra_args(false);
  app.add_option("--base", o.base, "Base address (hex) of --find-text, --find-hex and --compare");
  app.add_option("--compare", o.compare,
                 "REF WORK: the integrity check of WORK against REF: a line per differing byte, "
                 "then 'Integrity Check Done' or 'Read Error N M' when the files end apart; exit 0 "
                 "when nothing differs and the files end together, 1 otherwise")
      ->expected(2)
      ->allow_extra_args(false);
  app.add_option("--from", o.from, "First address (hex) of --compare (default: the base)");
  app.add_option("--to", o.to,
                 "Address (hex) below which --compare's last 4096-byte step begins (default: the "
                 "end of the longer file)");
}

// The option name goes into the message, so main's catch can print "--from: …" and exit 2.
std::uint32_t hexOption(const char* name, const std::string& text) {
  const auto value = parseHexField(text);
  if (!value) throw std::invalid_argument(std::string(name) + ": " + notHexadecimalText(text));
  return *value;
}

int runFileTools(const Options& o) {
  // The low four bits are cleared, so the base is always a multiple of 16. Example: "1234" gives
  // 0x1230.
  const std::uint32_t base = hexOption("--base", o.base) & ~0xFu;
  // Only one tool runs per call. --find-text wins over --find-hex, and both win over --compare.
  if (!o.findText.empty())
    return findInFile(PatternMode::Text, o.findText[0], o.findText[1], base, std::cout, std::cerr);
  if (!o.findHex.empty())
    return findInFile(PatternMode::Hexadecimal, o.findHex[0], o.findHex[1], base, std::cout,
                      std::cerr);
  // Without --from, the comparison starts at the base, which is file offset 0.
  const std::uint32_t from = o.from.empty() ? base : hexOption("--from", o.from);
  std::uint64_t to;
  if (!o.to.empty()) {
    to = hexOption("--to", o.to);
  } else {
    // The error_code overloads keep a missing file from throwing here. Such a file counts as 0
    // bytes, and compareInFiles then reports the failed open itself.
    std::error_code e1, e2;
    const std::uintmax_t a = std::filesystem::file_size(o.compare[0], e1);
    const std::uintmax_t b = std::filesystem::file_size(o.compare[1], e2);
    // Example: base 0x1000 with files of 0x8000 and 0x9000 bytes gives to = 0xA000, so the steps
    // cover the longer file.
    to = std::uint64_t{base} + std::max<std::uint64_t>(e1 ? 0 : a, e2 ? 0 : b);
  }
  return compareInFiles(o.compare[0], o.compare[1], from, to, base, std::cout, std::cerr);
}

std::string programPath() {
  char path[4096];
  // readlink writes no terminator. One byte is held back so `path[n] = '\0'` stays inside the
  // buffer.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // Falls back to the bare name when the link cannot be read.
  if (n <= 0) return "quorix-cli";
  path[n] = '\0';
  return path;
}

// The files folder when --files-dir is not given, made when it is missing
// (the per-user data folder may not exist yet); throws std::invalid_argument.
std::string defaultFilesFolderMade(const std::string& program) {
  const std::string folder = defaultFilesFolder(program, userDataFolder());
  // An empty result from defaultFilesFolder means there is no folder to use. The user is sent to
  // --files-dir.
  if (folder.empty())
    throw std::invalid_argument("no home folder for the program's files: give --files-dir DIR");
  std::error_code error;
  // create_directories reports no error when the folder already exists, so only a real failure
  // throws.
  std::filesystem::create_directories(folder, error);
  if (error)
    throw std::invalid_argument("cannot make the files folder " + folder + ": " + error.message() +
                                " (or give --files-dir DIR)");
  return folder;
}

// Backups live where a clean rebuild of a build folder cannot take them:
// backups/ under --files-dir when it is given, else under the per-user data
// folder; under the files folder only when there is no per-user folder.
std::string backupsFolder(const Options& o, const std::string& filesFolder) {
  return backupFolderFor(o.filesDir, userDataFolder(), filesFolder);
}

int listBackupsAndExit(const Options& o) {
  // Listing makes no files folder, so o.filesDir also serves as the files-folder argument. It is
  // empty when --files-dir is not given.
  const std::string folder = backupsFolder(o, o.filesDir);
  std::printf("Backups in %s\n", folder.c_str());
  const std::vector<BackupListEntry> entries = listBackups(folder);
  for (const BackupListEntry& entry : entries) std::printf("%s\n", backupListLine(entry).c_str());
  // An empty folder still prints its header line, then "(none)", and exits 0.
  if (entries.empty()) std::printf("(none)\n");
  return 0;
}

// Bit k of the RESTORE command's value chooses area k; 0 chooses all.
uint32_t restoreAreaMask(const std::string& text) {
  // Empty text leaves the mask at 0, meaning every area. Example: "1,2,3" sets bits 1, 2 and 3,
  // giving 0xE.
  uint32_t mask = 0;
  size_t at = 0;
  while (at < text.size()) {
    // find returns npos after the last comma, and min caps that at size, so the last item runs to
    // the end. A trailing comma ends the loop without an empty item.
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    int area = -1;
    try {
      size_t used = 0;
      // stoi throws on text that is no number, and a used count short of the item's length catches
      // tails like "2x". Both cases leave -1, so an empty item such as the one in "1,,2" is
      // rejected too.
      area = std::stoi(item, &used);
      if (used != item.size()) area = -1;
    } catch (const std::exception&) {
    }
    // Areas must lie in 0 to kMaxAreaCount - 1.
    if (area < 0 || area >= kMaxAreaCount)
      throw std::invalid_argument("--restore-areas: \"" + item + "\" is no area number (0-18)");
    mask |= 1u << area;
    at = comma + 1;
  }
  return mask;
}

// The receiver selection of the backup, then the restore itself; throws
// std::invalid_argument when the file is no usable backup.
std::vector<GuardMessage> restoreCommands(const Options& o) {
  // A restore builds its own two-command sequence, so extra commands are refused instead of merged
  // into it.
  if (!o.commands.empty())
    throw std::invalid_argument("--restore runs on its own: give no commands with it");
  const Outcome<Backup> backup = readBackupFile(o.restore);
  // This read is what makes the later `*readBackupFile(o.restore)` in runJobs rely on a readable
  // backup.
  if (!backup) throw std::invalid_argument("--restore " + backup.message());
  // SETHARDWARE comes first with the backup's board selection, so RESTORE runs on the receiver the
  // backup came from.
  GuardMessage select = GuardMessage::withText("SETHARDWARE");
  select.param = backup->boardSelection;
  GuardMessage restore = GuardMessage::withText("RESTORE");
  restore.value = restoreAreaMask(o.restoreAreas);
  return {select, restore};
}

int dumpChannels(const Options& o) {
  // Any value other than "hex" means decimal. The IsMember check allows only dec and hex.
  const NumberMode mode = o.numberMode == "hex" ? NumberMode::Hexadecimal : NumberMode::Decimal;
  return dumpChannelTables(o.dumpChannels, mode, std::cout, std::cerr);
}

std::vector<GuardMessage> parseCommands(const std::vector<std::string>& arguments) {
  std::vector<GuardMessage> commands;
  // Commands keep the order given on the command line, which is the order the sequence runs them
  // in.
  for (const std::string& argument : arguments) commands.push_back(parseCommandArgument(argument));
  return commands;
}

FlashAreaTable areaTableFromOptions(const Options& o) {
  FlashAreaTable areas;  // every area PGM unless --areas says otherwise
  // Without --areas, the table stays at its default of every area PGM.
  if (o.areas.empty()) return areas;
  try {
    applyAreaModesText(areas.modes, o.areas);
  } catch (const std::invalid_argument& error) {
    // The parse error is rethrown with the option's name in front, for main's "quorix-cli: " line.
    throw std::invalid_argument(std::string("--areas: ") + error.what());
  }
  return areas;
}

// The block names are set unconditionally. A firmware name replaces one only when it is non-empty,
// so an empty firmware option never wipes a block name given for the shared slot.
void handOverFiles(GuardSession& session, const Options& o) {
  // A block file shares its slot with a firmware file; the firmware file wins.
  session.setJobFile("RBB", o.blockOut);
  session.setJobFile("WBB", o.blockIn);
  if (!o.firmwareIn.empty()) session.setJobFile("WFW", o.firmwareIn);
  if (!o.firmwareOut.empty()) session.setJobFile("RFW", o.firmwareOut);
  TQuorixThread& guard = session.guard();
  if (!o.eepromIn.empty()) guard.setEepromLoadFile(o.eepromIn);
  if (!o.eepromOut.empty()) guard.setEepromSaveFile(o.eepromOut);
  guard.setStopOnError(o.stopOnError);
  // Verify-read is only ever switched on here. Stop-on-error and fast programming are set either
  // way.
  if (o.verifyRead) guard.setVerifyReads(true);
  guard.setFastProgramming(o.fastProgram);
}

// Compares each command's text exactly with each word. Callers therefore list both the short and
// the long form of a command.
bool anyCommandIs(const std::vector<GuardMessage>& commands,
                  std::initializer_list<const char*> words) {
  for (const GuardMessage& command : commands)
    for (const char* word : words)
      if (command.getText() == word) return true;
  return false;
}

// What can be told wrong before anything runs; throws std::invalid_argument.
void checkBeforeRunning(const Options& o, const std::vector<GuardMessage>& commands) {
  // Unlike the default folder, a --files-dir folder is not created. It must already be a folder.
  if (!o.filesDir.empty() && !std::filesystem::is_directory(o.filesDir))
    throw std::invalid_argument("--files-dir " + o.filesDir + ": not a folder");
  // A bad RBB range stops the run with exit 2 before the lock is taken or the port is opened.
  for (const GuardMessage& command : commands)
    if (command.getText() == "RBB")
      if (const std::string why = blockRangeRefusal(command.address, command.value); !why.empty())
        throw std::invalid_argument("RBB: " + why);
  if (o.firmwareOut.empty() && anyCommandIs(commands, {"RFW", "READ FIRMWARE"}))
    throw std::invalid_argument("READ FIRMWARE needs its output file: give --firmware-out FILE");
  // `name` is a reference into Options, so the `&input.name == &o.firmwareIn` tests below pick out
  // the firmware entry by identity.
  struct InputFile {
    const char* option;
    const std::string& name;
    std::initializer_list<const char*> commands;
  };
  const InputFile inputs[] = {
      {"--firmware-in", o.firmwareIn, {"PFW", "PREVIEW FIRMWARE", "WFW", "WRITE FIRMWARE"}},
      {"--eeprom-in", o.eepromIn, {"EEWRITE", "BOOTCODE"}},
      {"--block-in", o.blockIn, {"WBB"}},
  };
  const std::initializer_list<const std::string*> outputs = {&o.firmwareOut, &o.eepromOut,
                                                             &o.blockOut};
  for (const InputFile& input : inputs) {
    if (!anyCommandIs(commands, input.commands)) continue;
    // A file an earlier command of the run writes is checked by its job.
    const bool writtenByTheRun = std::any_of(
        outputs.begin(), outputs.end(),
        [&](const std::string* out) { return !input.name.empty() && *out == input.name; });
    if (writtenByTheRun) continue;
    // A missing input name is an error only when a command of this run needs that file.
    if (input.name.empty())
      throw std::invalid_argument(std::string("a command needs its input file: give ") +
                                  input.option + " FILE");
    if (const std::string why = unreadableFileReason(input.name); !why.empty())
      throw std::invalid_argument(std::string(input.option) + " " + input.name + ": " + why);
    // Only the firmware input is tested for being a backup file. The message points to --restore.
    if (&input.name == &o.firmwareIn && isBackupFile(input.name))
      throw std::invalid_argument("--firmware-in " + input.name + ": " + kBackupIsNoFirmware +
                                  " (quorix-cli --restore " + input.name + ")");
    std::error_code error;
    // The `!error` test keeps a size that could not be read from being taken as an empty file.
    if (&input.name == &o.firmwareIn && std::filesystem::file_size(input.name, error) == 0 &&
        !error)
      throw std::invalid_argument("--firmware-in " + input.name +
                                  ": the file is empty, there is nothing to program");
  }
}

// An input that is a file the run itself writes while the jobs run would be
// read back changed: the working image takes every flash read (a programming
// file that is the image turns into the flash before it is compared with it),
// the trace grows with every port access. Outputs of a command (RFW, EEREAD,
// RBB) are saved whole before a later command of the run reads them, so they
// stay allowed. Throws std::invalid_argument.
void refuseRunFilesAsInputs(const Options& o, const std::string& imageFile,
                            const std::string& lockFile) {
  struct RunFile {
    std::string name;
    std::string what;
  };
  const RunFile written[] = {
      {imageFile, "the working image of this run, which every flash read overwrites"},
      {lockFile, "the lock of this run's working image"},
      {o.traceFile, "the port trace this run writes (--trace-port)"},
  };
  // isSameFile is used rather than string equality, so a different path that reaches one of the
  // run's files is also refused.
  const std::pair<const char*, const std::string*> inputs[] = {
      {"--firmware-in", &o.firmwareIn}, {"--eeprom-in", &o.eepromIn}, {"--block-in", &o.blockIn}};
  for (const auto& [option, name] : inputs)
    for (const RunFile& file : written)
      if (isSameFile(*name, file.name))
        throw std::invalid_argument(std::string(option) + " " + *name + ": the file is " +
                                    file.what + "; give another file");
}

// A trace that could not be written in full makes the run a failure: the
// trace was asked for to find a fault.
bool traceComplete(PortIO& port) {
  // Only a TracingPort has a trace to flush; any other port counts as complete. A flush failure is
  // printed and turns the exit status to 1.
  auto* tracing = dynamic_cast<TracingPort*>(&port);
  if (tracing == nullptr) return true;
  try {
    tracing->flush();
    return true;
  } catch (const PortAccessError& error) {
    std::fprintf(stderr, "quorix-cli: %s\n", error.what());
    return false;
  }
}

// Everything that can throw std::invalid_argument runs before the lock, the port and the session
// exist: command parsing, the area table, the files folder, the run-file refusals and
// checkBeforeRunning. A refused run therefore exits 2 with nothing opened.
int runJobs(const Options& o) {
  const std::vector<GuardMessage> commands =
      o.restore.empty() ? parseCommands(o.commands) : restoreCommands(o);
  FlashAreaTable areas = areaTableFromOptions(o);
  const std::string program = programPath();
  const std::string filesFolder = o.filesDir.empty() ? defaultFilesFolderMade(program) : o.filesDir;
  const std::string imageFile = temporaryImageNameIn(filesFolder, program);
  // The lock file's name is derived from the image name. Both are checked before the lock exists.
  refuseRunFilesAsInputs(o, imageFile, workingImageLockName(imageFile));
  checkBeforeRunning(o, commands);
  // Refused rather than waited for: a run that waits behind another write
  // could sit there for minutes without the user seeing why.
  Outcome<std::unique_ptr<WorkingImageLock>> imageLock = WorkingImageLock::take(imageFile);
  // A held lock ends the run with exit 1 and the lock's message. Nothing is run.
  if (!imageLock) {
    std::fprintf(stderr, "quorix-cli: %s\n", imageLock.message().c_str());
    return 1;
  }

  std::unique_ptr<PortIO> port = openPortByName(o.port, o.traceFile);
  // The progress bar is drawn only when stdout is a terminal.
  ConsoleOutput output(o.plain, isatty(STDOUT_FILENO) != 0);
  output.infoLine("Port: " + portDisplayName(o.port));
  // A port that is not ready only gets a warning and the run goes on. The jobs then report their
  // own failures.
  if (!port->isReady())
    std::fprintf(stderr, "quorix-cli: port not usable: %s\n", port->failureReason().c_str());

  // --yes wins. Otherwise the loopback question is asked only when stdin is a terminal, and in
  // scripts the answer is No.
  const LoopbackAnswer answer = o.yes                  ? LoopbackAnswer::Yes
                                : isatty(STDIN_FILENO) ? LoopbackAnswer::AskOnTerminal
                                                       : LoopbackAnswer::No;
  CliHost host(output, answer, o.verbose ? Chatter::Verbose : Chatter::Quiet);
  SystemClock clock;
  // Locals are destroyed in reverse order, so `backups`, declared before `session`, is still alive
  // while the session and its guard shut down.
  BackupFolder backups(backupsFolder(o, filesFolder));  // outlives the guard
  backups.setKeepPerBoard(o.keepBackups);

  GuardSession session(*port, clock, imageFile, host);
  host.attach(&session);
  // Without --no-backup, the guard gets the folder for the backups it saves before WFW, --restore,
  // EEWRITE and EEERASE.
  if (!o.noBackup) session.guard().setJobBackups(&backups);
  session.setTimeoutControl(!o.noTimeoutControl);
  session.useAreaTable(areas);
  handOverFiles(session, o);
  if (!o.restore.empty()) {
    session.setJobFile("RESTORE", o.restore);
    // The backup's summary lines are printed before any command runs. restoreCommands already read
    // this file successfully.
    for (const std::string& line : backupSummaryLines(*readBackupFile(o.restore)))
      output.infoLine(line);
  }

  // The handler is installed before the sequence starts, so a signal during any job is counted.
  CliInterrupts::install();
  CliInterrupts interrupts;
  CommandSequence sequence(session);
  sequence.requireRecognisedChip = true;
  sequence.note = [&output](const std::string& text) { output.infoLine(text); };
  // Only the first new signal prints the line and asks the session for a break. The lambda returns
  // true whenever any signal has arrived, so later commands are skipped.
  sequence.interrupted = [&] {
    if (interrupts.newInterrupt()) {
      output.infoLine(std::string("Interrupted by ") + signalName(CliInterrupts::firstSignal()) +
                      ": break requested (a second signal quits at once)");
      session.requestBreak();
    }
    return CliInterrupts::count() > 0;
  };
  // The progress bar needs the areas of the receiver the guard addresses;
  // the session itself drops the write-protected marks after SETHARDWARE.
  int areaCount = kMaxAreaCount;
  sequence.beforePost = [&](const GuardMessage& command) {
    if (command.getText() == "SETHARDWARE") areaCount = areaCountOf(command.param);
    host.jobStarting(command, areas, areaCount);
  };
  const bool allSucceeded = sequence.run(commands);
  // The session is finished before the trace is flushed and the protected areas are reported.
  session.finish();
  const bool traceWritten = traceComplete(*port);
  const bool protectedAreasDiffer = host.reportAreasLeftDifferent();
  // A signal's status wins over every other outcome.
  if (CliInterrupts::count() > 0) return CliInterrupts::exitStatus();
  // Exit 0 needs three things together: every command succeeded, the trace is complete, and no
  // write-protected area was left different.
  return allSucceeded && traceWritten && !protectedAreasDiffer ? 0 : 1;
}

}  // namespace

}  // namespace quorix

// The modes are tried in a fixed order: channel dump, CSV export, CSV apply, file tools, backup
// list, then jobs. The first mode given runs and the rest are ignored. Any std::exception thrown
// here ends with exit 2.
int main(int argc, char** argv) {
  using namespace quorix;
  CLI::App app{
      "quorix-cli: reads and writes a receiver's flash and EEPROM through the Quorix interface"};
  app.footer(
      "Exit status: 0 when every command ended well; 1 when a job reported a failure or an\n"
      "abort, the link broke, a command was rejected or unknown, the guard died, or another\n"
      "run holds the files folder's working image (its pid is named; nothing is run); 2 for bad\n"
      "options or command fields (nothing is run then); 128 + the signal's number after Ctrl-C\n"
      "(130), SIGTERM (143) or SIGHUP (129). A write into a write-protected area that differs\n"
      "from the file ends with 1 and a line naming the areas that still differ.\n"
      "A command STOP raises the break flag while the command before it runs, as the console\n"
      "does. Ctrl-C, SIGTERM or SIGHUP request a break the first time (the job ends, says what\n"
      "was cut, and the simulator's image files are saved) and quit at once the second.\n\n"
      "RFW, EEREAD, EEVIEW, PFW, WFW, EEWRITE and EEERASE run only after a signature read that\n"
      "recognised the flash chip (read first when the run has none); SIGNATURE exits 1 when\n"
      "it recognises no chip. After a broken link they run only after a new SIGNATURE.\n"
      "BOOTCODE goes to the box straight (2 to 255 bytes), without link set-up or reset.\n\n" +
      std::string(kSimOptionsHelp));
  Options options;
  addOptions(app, options);
  app.set_version_flag("--version", "quorix-cli " QUORIX_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    // CLI::Success is how CLI11 ends on --help or --version. app.exit prints the text and returns
    // its status.
    return app.exit(done);  // --help
  } catch (const CLI::ParseError& error) {
    app.exit(error);  // prints the message
    // The parse error is printed by app.exit, but the status is fixed at 2 to match the footer.
    return 2;
  }
  try {
    if (!options.dumpChannels.empty()) return dumpChannels(options);
    if (!options.exportChannels.empty())
      return exportChannelsCsv(options.exportChannels[0], options.exportChannels[1],
                               options.csvSeparator[0], std::cout, std::cerr);
    if (!options.applyChannels.empty())
      return applyChannelsCsv(options.applyChannels[0], options.applyChannels[1],
                              options.applyChannels[2], std::cout, std::cerr);
    if (!options.findText.empty() || !options.findHex.empty() || !options.compare.empty())
      return runFileTools(options);
    if (options.listBackups) return listBackupsAndExit(options);
    // --restore-areas without --restore is refused, not ignored.
    if (!options.restoreAreas.empty() && options.restore.empty())
      throw std::invalid_argument("--restore-areas goes with --restore BACKUP");
    if (options.commands.empty() && options.restore.empty()) {
      std::fprintf(stderr,
                   "quorix-cli: no command given; for example: quorix-cli VERSION SIGNATURE\n"
                   "Run quorix-cli --help for the commands and options.\n");
      return 2;
    }
    // Each pair names one of the guard's two file slots, so giving both would let one silently
    // replace the other in handOverFiles.
    if (!options.firmwareIn.empty() && !options.blockOut.empty())
      throw std::invalid_argument(
          "--firmware-in and --block-out both name the guard's first file; give one");
    if (!options.firmwareOut.empty() && !options.blockIn.empty())
      throw std::invalid_argument(
          "--firmware-out and --block-in both name the guard's second file; give one");
    return runJobs(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quorix-cli: %s\n", error.what());
    return 2;
  }
}
