// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Shared fixtures for tests that run commands through a real guard thread.
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GuardHost.h"
#include "GuardInternals.h"
#include "HangLimits.h"
#include "PortIO.h"
#include "QuorixThread.h"

namespace quorix {

// Records everything the guard tells the window. Handlers may run on the
// guard thread (InlineWindowCaller), so every access is locked.
class RecordingHost : public GuardHost {
public:
  struct Event {
    bool isNotification;
    GuardMessage record;  // a copy, as the handler saw it
    AreaEvent area;
    int areaIndex;
  };

  void notify(GuardMessage& record) override {
    std::function<void(GuardMessage&)> hook;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back({true, record, AreaEvent::AreaProgress, -1});
      hook = onNotify;
    }
    if (hook) hook(record);
  }
  void areaEvent(int area, AreaEvent event) override {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({false, {}, event, area});
  }
  void guardEnded() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
  }

  std::vector<Event> events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  std::vector<GuardMessage> notifications() const {
    std::vector<GuardMessage> out;
    for (const Event& e : events())
      if (e.isNotification) out.push_back(e.record);
    return out;
  }
  std::vector<std::pair<int, AreaEvent>> areaEvents() const {
    std::vector<std::pair<int, AreaEvent>> out;
    for (const Event& e : events())
      if (!e.isNotification) out.emplace_back(e.areaIndex, e.area);
    return out;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
  }
  bool ended() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
  }

  TQuorixThread* guard = nullptr;               // for the current area index
  std::function<void(GuardMessage&)> onNotify;  // set before the guard runs

private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  bool ended_ = false;
};

inline GuardMessage makeCommand(const std::string& text, int32_t param = 0, uint32_t address = 0,
                                uint32_t value = 0, uint32_t control = 0) {
  GuardMessage m = GuardMessage::withText(text);
  m.param = param;
  m.address = address;
  m.value = value;
  m.control = control;
  return m;
}

// Drains the reply queue into text lines.
inline std::vector<std::string> drainReplies(TQuorixThread& guard) {
  std::vector<std::string> lines;
  GuardMessage m;
  while (guard.fetchReply(m) >= 0) lines.push_back(m.getText());
  return lines;
}

// Posts a command and waits until the guard has finished it (or stopped).
inline bool runCommand(TQuorixThread& guard, const GuardMessage& command,
                       std::chrono::seconds limit = std::chrono::seconds(60)) {
  const uint64_t before = guard.commandsDone();
  if (guard.postCommand(command) < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + hangLimit(limit);
  while (guard.commandsDone() == before && !guard.threadEnded()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The loop turns idle again right after counting; wait for it.
  while (guard.state() == GuardState::Busy && !guard.threadEnded())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// Waits for the startup lines so tests see only their own replies: the guard
// counts as started once it has sent both. The limit only catches a guard
// that never starts.
inline void waitForStartup(TQuorixThread& guard) {
  const auto deadline = std::chrono::steady_clock::now() + hangLimit(std::chrono::seconds(60));
  while (!guard.started() && !guard.threadEnded() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  drainReplies(guard);
}

// Collects replies until one equals `wanted` (or the limit passes).
inline bool waitForReply(TQuorixThread& guard, const std::string& wanted,
                         std::vector<std::string>& lines,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto deadline = std::chrono::steady_clock::now() + hangLimit(limit);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::string& line : drainReplies(guard)) {
      lines.push_back(line);
      if (line == wanted) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// A port with an always-ready box: both handshake status bits read high and
// data reads return `dataByte`. It records every access so tests can check
// exactly what went over the wire.
class RecordingPort : public PortIO {
public:
  struct Access {
    bool isOut;
    uint16_t address;
    uint8_t value;
  };
  uint8_t in(uint16_t address) override {
    std::lock_guard<std::mutex> lock(mutex_);
    uint8_t v = 0xFF;
    if (address == base + 1)
      v = status;
    else if (address == base)
      v = dataByte;
    else if (address == base + 2)
      v = controlRead;
    accesses_.push_back({false, address, v});
    return v;
  }
  void out(uint16_t address, uint8_t value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    accesses_.push_back({true, address, value});
    if (address == base) lastData_ = value;
    // A write strobe rises: bit 2 of the control register (not inverted).
    if (address == base + 2 && (value & 0x04) && !(lastControl_ & 0x04))
      strobed_.push_back(lastData_);
    if (address == base + 2) lastControl_ = value;
  }
  std::vector<Access> accesses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return accesses_;
  }
  std::vector<uint8_t> strobedBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return strobed_;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    accesses_.clear();
    strobed_.clear();
  }

  uint16_t base = 0x378;
  uint8_t status = 0x18;
  uint8_t dataByte = 0x5A;
  uint8_t controlRead = 0xC4;

private:
  mutable std::mutex mutex_;
  std::vector<Access> accesses_;
  std::vector<uint8_t> strobed_;
  uint8_t lastData_ = 0;
  uint8_t lastControl_ = 0;
};

}  // namespace quorix
