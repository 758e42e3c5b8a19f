#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "GuardClock.h"
#include "GuardHost.h"
#include "GuardMessage.h"
#include "MessageQueue.h"
#include "QuorixThread.h"

namespace quorix {

class PortIO;


// Hardware type 0 is the DSX6071/6072 family, type 1 the DSI185D.
inline constexpr uint32_t kFlashBaseType0 = 0x7FE00000;
inline constexpr uint32_t kFlashBaseType1 = 0x7FF00000;
inline constexpr uint32_t kFlashBaseChannelList = 0xC0000000;
inline constexpr uint16_t kDefaultPortBase = 0x378;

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
// record, the hardware state, the window's area table and the seam to the
// window. TQuorixThread owns one; the jobs receive it by reference and run
// on the guard thread only.
class GuardCore {
public:
  GuardCore(GuardHost& host, WindowCaller& caller, PortIO& port, GuardClock& clock,
            std::string temporaryImageFile);

  // --- shared with the window ---
  MessageRing commands;
  ReplyQueue replies;
  std::atomic<int32_t> state{static_cast<int32_t>(GuardState::Idle)};
  std::atomic<int32_t> breakFlag{0};
  std::atomic<int32_t> linkDepth{0};
  std::atomic<int32_t> currentArea{0};
  std::atomic<bool> stopOnError{false};
  GuardFileNames files;
  // The window's area table: areaCount + 1 start offsets relative to the flash
  // base, and one mode word per area. Owned by the window, handed over by
  // reference before any job runs.
  const uint32_t* areaOffsets = nullptr;
  uint32_t* areaModes = nullptr;

  // --- the guard's own state (guard thread only) ---
  GuardMessage notification{};
  int hardwareType = 0;
  uint32_t flashBase = kFlashBaseType0;
  int areaCount = 19;
  uint16_t portBase = kDefaultPortBase;
  uint8_t controlShadow = 0;
  bool laptopDriver = false;
  const std::string temporaryImageFile;

  // --- services for the jobs ---
  int32_t reply(std::string_view line);               // a record built for the line alone
  int32_t replyRecord(const GuardMessage& record);    // any record, e.g. the console echo
  int32_t replyWithNotification(std::string_view line);  // notification record with this text
  void notify(Notification code);                     // sets `code`, runs the window's handler
  void areaEvent(int area, AreaEvent event);          // sets the current area, runs the handler
  void guardEnded();
  // Drops the cached and needs-update bits of every area: the temporary image
  // may no longer hold what the flash holds (another receiver, a reset, a
  // broken link).
  void dropCachedContent();

  bool breakRaised() const { return breakFlag.load() != 0; }
  void raiseBreak() { breakFlag.store(1); }

  uint8_t portIn(uint16_t address);
  void portOut(uint16_t address, uint8_t value);
  PortIO& port() { return port_; }
  GuardClock& clock() { return clock_; }
  GuardHost& host() { return host_; }

private:
  GuardHost& host_;
  WindowCaller& caller_;
  PortIO& port_;
  GuardClock& clock_;
};

}  // namespace quorix
