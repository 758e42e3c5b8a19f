// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration EEPROM jobs (read, view, write, erase) and the bootcode
// upload. The transfers themselves are in EepromTransfer.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "EepromTransfer.h"
#include "FileSave.h"
#include "HexText.h"
#include "JobEnding.h"
#include "JobFiles.h"
#include "Jobs.h"
#include "TargetSetup.h"
#include "WriteBackups.h"

namespace quorix {

namespace {

using namespace EepromCode;

constexpr uint32_t kEraseMark = 0x20000;

constexpr int kBootcodeMinimum = 2;
constexpr int kBootcodeMaximum = 255;

void finishJob(GuardCore& core, const char* sentence, uint32_t style) {
  endJob(core, {sentence, style});
}

// The EEPROM read once, or verified when the guard says so; the verified
// read ends with its count of re-reads.
EepromReadResult readForJob(GuardCore& core, Target& target) {
  ReadVerification verification{core.verifyReads.load()};
  // A verified read reads the EEPROM at least twice.
  core.link.stepsTotal.fetch_add(kEepromSize * (verification.on ? 2 : 1));
  if (!verification.on) return readEeprom(target);
  const EepromReadResult result = readEepromVerified(target, verification);
  core.reportVerifiedRead(verification, "BYTE");
  return result;
}

std::string addressText(int address) {
  char text[32];
  std::snprintf(text, sizeof text, "ADDRESS %4.4X", address);
  return text;
}

// Says what a failure code means for the receiver's EEPROM bus, where the
// code alone would leave the user guessing.
void reportEepromFailure(GuardCore& core, uint32_t result) {
  if (core.breakRaised()) return;
  std::string line;
  if (const std::optional<uint32_t> page = pageNotAnswering(result))
    line = ("EEPROM DOES NOT ANSWER AT " + addressText(static_cast<int>(*page)) +
            " - NONE ON THE RECEIVER'S BUS, OR A DEAD ONE");
  else if (const std::optional<uint32_t> page = pageNotVerified(result))
    line = ("EEPROM PAGE AT " + addressText(static_cast<int>(*page)) +
            " DOES NOT READ BACK AS WRITTEN - THE WRITE STOPPED THERE");
  else if (result == ReadBusNotFree || result == WriteBusNotFree)
    line = "EEPROM BUS NOT FREE - ITS DATA LINE STAYS LOW";
  else if (result == ReadControllerSilent || result == WriteControllerSilent)
    line = "EEPROM BUS FAILURE - THE SERIAL CONTROLLER NEVER FINISHED A FRAME";
  if (!line.empty()) core.reply(line);
}

// A write or erase the user's BREAK, a signal or a broken link cut has no
// failure code of its own to explain: the page it stopped in is said, so the
// technician knows what of the EEPROM holds the new bytes.
void reportEepromCut(GuardCore& core, const char* what, int stoppedAt) {
  if (!core.breakRaised() || stoppedAt < 0) return;
  core.reply(std::string("EEPROM ") + what + " CUT IN THE PAGE AT " + addressText(stoppedAt) +
             " - THE BYTES BEFORE IT ARE DONE, FROM IT ON THEY ARE NOT");
}

void readJob(GuardCore& core, bool openInEditor) {
  const std::string saveFile = core.files.eepromSave();
  Target target(core);
  const EepromReadResult result = readForJob(core, target);
  if (result.count < kEepromSize) {
    finishJob(core, "Reading configuration EEprom failed.", StatusStyle::Failure);
    core.reply("EEPROM READ ERROR (" + hex8(result.code) + ") @ " + std::to_string(result.count));
    if (result.code == ReadBytesDisagree)
      core.reply(readsDisagreeLine("EEPROM " + addressText(result.count)));
    reportEepromFailure(core, result.code);
    return;
  }
  core.reply("EEPROM READ - OK");
  if (const IoStatus saved = quorix::saveFile(saveFile, result.bytes); !saved) {
    finishJob(core, "Saving configuration EEprom to disk failed.", StatusStyle::Failure);
    core.reply("EESaveToFile - " + saveFile + " - ERROR");
    core.reply("The system's reason: " + saved.message());
    return;
  }
  if (!openInEditor) {
    finishJob(core, "Reading configuration EEprom succeeded.", StatusStyle::Success);
    core.reply("EESaveToFile - " + saveFile + " - OK");
    return;
  }
  core.notification.setText(saveFile);
  try {
    core.notify(Notification::OpenInEditor);
  } catch (...) {
    core.reply("Callback 12 failed.");
  }
}

}  // namespace

void runEepromRead(GuardCore& core, const GuardMessage&) { readJob(core, false); }

void runEepromView(GuardCore& core, const GuardMessage&) { readJob(core, true); }

void runEepromWrite(GuardCore& core, const GuardMessage&) {
  const std::string loadFile = core.files.eepromLoad();
  const LoadedFile file = readFileStart(loadFile, kEepromSize);
  if (!file.usable()) {
    core.reply("EELoadFromFile - " + loadFile + " - ERROR");
    core.reply(loadFile + ": " + file.refusal);
    core.raiseBreak();
    return;
  }
  // A shorter file would leave the rest of the EEPROM to chance: refused.
  if (file.bytes.size() < static_cast<size_t>(kEepromSize)) {
    core.reply("EELoadFromFile - " + loadFile + " - ERROR");
    finishJob(core, "Error writing configuration EEprom: the file holds fewer than 2048 bytes.",
              StatusStyle::Failure);
    return;
  }
  const std::vector<uint8_t>& buffer = file.bytes;
  core.reply("EELoadFromFile - " + loadFile + " - OK");
  // As for a flash file of the wrong size: a longer file is most likely the
  // wrong file, and the user must see that only its start goes in.
  std::error_code sizeError;
  const uintmax_t size = std::filesystem::file_size(loadFile, sizeError);
  if (!sizeError && size > static_cast<uintmax_t>(kEepromSize))
    core.reply("EEPROM FILE HOLDS " + std::to_string(size) + " BYTES, THE EEPROM " +
               std::to_string(kEepromSize) + ": ONLY THE FIRST " + std::to_string(kEepromSize) +
               " ARE WRITTEN");
  core.link.beginSteps(kEepromSize);
  Target target(core);
  if (!backUpEepromBeforeWrite(
          core, target,
          "Error writing configuration EEprom: it could not be backed up, nothing was written."))
    return;
  int stoppedAt = -1;
  const uint32_t result = writeEeprom(target, buffer, &stoppedAt);
  if (result == AllDone) {
    finishJob(core, "Writing configuration EEprom succeeded.", StatusStyle::Success);
    core.reply("EEPROM WRITE - OK");
    return;
  }
  if (!core.breakRaised())
    finishJob(core, "Error writing configuration EEprom.", StatusStyle::Failure);
  core.reply("EEPROM WRITE ERROR (" + hex8(result) + ")");
  reportEepromCut(core, "WRITE", stoppedAt);
  reportEepromFailure(core, result);
}

void runEepromErase(GuardCore& core, const GuardMessage&) {
  core.link.beginSteps(kEepromSize);
  Target target(core);
  if (!backUpEepromBeforeWrite(
          core, target,
          "Erasing configuration EEprom failed: it could not be backed up, nothing was erased."))
    return;
  int stoppedAt = -1;
  const uint32_t result = writeEeprom(target, std::vector<uint8_t>(kEepromSize, 0xFF), &stoppedAt);
  if (result == AllDone) {
    finishJob(core, "Erasing configuration EEprom succeeded.", StatusStyle::Success);
    core.reply("EEPROM ERASE - OK");
    return;
  }
  if (!core.breakRaised())
    finishJob(core, "Erasing configuration EEprom failed.", StatusStyle::Failure);
  core.reply("EEPROM ERASE ERROR (" + hex8(result | kEraseMark) + ")");
  reportEepromCut(core, "ERASE", stoppedAt);
  reportEepromFailure(core, result);
}

// The bootcode goes straight through the link, no link init: its size byte
// first, then its bytes, each acknowledged by the box.
void runBootcode(GuardCore& core, const GuardMessage&) {
  const std::string loadFile = core.files.eepromLoad();
  // One byte more than fits tells a program that is too large.
  const LoadedFile file = readFileStart(loadFile, kBootcodeMaximum + 1);
  if (!file.usable()) {
    core.reply("BootCodeLoadFromFile - " + loadFile + " - ERROR");
    core.reply(loadFile + ": " + file.refusal);
    core.raiseBreak();
    return;
  }
  const std::vector<uint8_t>& code = file.bytes;
  if (code.size() < static_cast<size_t>(kBootcodeMinimum)) {
    finishJob(core, "Error uploading MicroCode (bootcode) program too small.",
              StatusStyle::Failure);
    return;
  }
  if (code.size() > static_cast<size_t>(kBootcodeMaximum)) {
    finishJob(core, "Error uploading MicroCode (bootcode) program too large.",
              StatusStyle::Failure);
    return;
  }
  core.reply("BootCodeLoadFromFile - " + loadFile + " - OK");
  core.link.beginSteps(static_cast<uint32_t>(code.size()) + 1);
  Link link(core.link);
  // The acknowledges alone cannot tell a box from an empty port: with nothing
  // behind it (or the box on another base) every status line floats high, so
  // each byte seems acknowledged at once. A box that has not been sent a byte
  // holds both lines low. One status read: no reset, no bus word, and the
  // bytes on the wire stay what they are.
  const uint8_t floating = Status::DataValid | Status::RxAck;
  if ((link.lines().readStatus() & floating) == floating) {
    core.reply("BOOTCODE WRITE - ERROR");
    core.reply("NO QUORIX INTERFACE ANSWERS ON THIS PORT - NOTHING WAS UPLOADED");
    finishJob(core, "Error uploading MicroCode (bootcode) program: no Quorix interface answers.",
              StatusStyle::Failure);
    return;
  }
  auto sendAcknowledged = [&](uint8_t byte) {
    LinkDepthScope depth(core.link);
    link.sendByte(byte);
    link.waitAck();
    core.link.step();
  };
  sendAcknowledged(static_cast<uint8_t>(code.size()));
  for (uint8_t byte : code) {
    if (core.breakRaised()) break;
    sendAcknowledged(byte);
  }
  if (core.breakRaised()) {
    core.reply("BOOTCODE WRITE - ERROR");
    return;
  }
  finishJob(core, "Uploading MicroCode (bootcode) program succeeded.", StatusStyle::Success);
  core.reply("BOOTCODE WRITE - OK");
}

}  // namespace quorix
