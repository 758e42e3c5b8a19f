// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "Boards.h"
#include "GuardClock.h"
#include "GuardHost.h"
#include "GuardMessage.h"
#include "JobBackups.h"
#include "LinkContext.h"
#include "MessageQueue.h"
#include "QuorixThread.h"
#include "ReadVerification.h"

namespace quorix {

class PortIO;

// The file names the window hands over before a job. The window's setters and
// a job's reads meet here under a lock; jobs take a copy when they start.
class GuardFileNames {
public:
  std::string first() const { return get(first_); }
  std::string second() const { return get(second_); }
  std::string eepromLoad() const { return get(eepromLoad_); }
  std::string eepromSave() const { return get(eepromSave_); }
  void setFirst(std::string s) { set(first_, std::move(s)); }
  void setSecond(std::string s) { set(second_, std::move(s)); }
  void setEepromLoad(std::string s) { set(eepromLoad_, std::move(s)); }
  void setEepromSave(std::string s) { set(eepromSave_, std::move(s)); }

private:
  std::string get(const std::string& s) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return s;
  }
  void set(std::string& s, std::string value) {
    std::lock_guard<std::mutex> lock(mutex_);
    s = std::move(value);
  }
  mutable std::mutex mutex_;
  std::string first_, second_, eepromLoad_, eepromSave_;
};

// Everything a job touches: the shared words, the queues, the notification
// record, the link, the selected board, the window's area table and the seam
// to the window. TQuorixThread owns one; the jobs receive it by reference and run
// on the guard thread only.
class GuardCore {
public:
  GuardCore(GuardHost& host, WindowCaller& caller, PortIO& port, GuardClock& clock,
            std::string temporaryImageFile);

  // --- shared with the window ---
  MessageRing commands;
  ReplyQueue replies;
  std::atomic<int32_t> state{static_cast<int32_t>(GuardState::Idle)};
  std::atomic<int32_t> currentArea{0};
  std::atomic<bool> stopOnError{false};
  // Every flash word and EEPROM byte read twice, see ReadVerification.h.
  std::atomic<bool> verifyReads{false};
  // Where writes save what they overwrite; none: no backups.
  std::atomic<JobBackups*> backups{nullptr};
  // The write job programs through the chips' unlock bypass where they have one.
  std::atomic<bool> fastProgramming{false};
  GuardFileNames files;
  // The port, the control shadow, the break flag and the link depth.
  LinkContext link;
  // The window's area table: board().areaCount + 1 start offsets relative to the flash
  // base, and one mode word per area. Owned by the window, handed over by
  // reference before any job runs.
  const uint32_t* areaOffsets = nullptr;
  uint32_t* areaModes = nullptr;

  // --- the guard's own state (guard thread only) ---
  GuardMessage notification{};
  const std::string temporaryImageFile;
  // What the last verified read of the running command found: its unit
  // ("WORD", "BYTE") and how many values it read again; no unit: none ran.
  // Reset before every command; the window reads it inside its handlers.
  std::string verifiedUnit;
  uint64_t verifiedRereads = 0;
  // The flash chip the last signature read recognised; empty when none was.
  std::string recognisedChip;

  const Board& board() const { return *board_; }
  void selectBoard(const Board& board) { board_ = &board; }

  // --- services for the jobs ---
  int32_t reply(std::string_view line);                  // a record built for the line alone
  int32_t replyRecord(const GuardMessage& record);       // any record, e.g. the console echo
  int32_t replyWithNotification(std::string_view line);  // notification record with this text
  // A line longer than a reply holds goes over several, cut at a blank or
  // after a slash where it can; every line after the first starts with
  // `continuation`.
  void replyWhole(const std::string& line, const std::string& continuation = "");
  // The console line that ends a verified read, kept for the window too.
  void reportVerifiedRead(const ReadVerification& verification, const char* unit);
  void notify(Notification code);             // sets `code`, runs the window's handler
  void areaEvent(int area, AreaEvent event);  // sets the current area, runs the handler
  void guardEnded();
  // Drops the cached and needs-update bits of every area: the temporary image
  // may no longer hold what the flash holds (another receiver, a reset, a
  // broken link).
  void dropCachedContent();

  bool breakRaised() const { return link.breakRaised(); }
  void raiseBreak() { link.raiseBreak(); }

  uint8_t portIn(uint16_t address);
  void portOut(uint16_t address, uint8_t value);
  PortIO& port() { return link.port; }
  GuardClock& clock() { return link.clock; }
  GuardHost& host() { return host_; }

private:
  GuardHost& host_;
  WindowCaller& caller_;
  const Board* board_ = &defaultBoard();
};

}  // namespace quorix
