// SPDX-License-Identifier: GPL-2.0-or-later
#include "FirmwareIdentification.h"

#include <array>
#include <string_view>

#include "FileByteSource.h"
#include "GuardMessage.h"

namespace quorix {

namespace {

constexpr std::string_view kMarker = kFirmwareIdMarker;
constexpr size_t kChunk = 4096;
static_assert(kMarker.find(kMarker[0], 1) == std::string_view::npos,
              "the matcher below relies on the marker's first byte not repeating");

// Feeds the file byte by byte through two stages: matching the marker, then
// collecting the text after it. The stages keep their state between chunks,
// which is what lets a marker split across two chunks be found.
class IdentificationScanner {
public:
  // Returns true once the text is complete.
  bool feed(uint8_t byte) {
    if (matched_ == kMarker.size()) return collect(byte);
    advanceMatch(static_cast<char>(byte));
    return false;
  }
  const std::string& text() const { return text_; }

private:
  // The marker's only 'B' is its first byte, so after a mismatch a new match
  // can start at the mismatching byte itself and nowhere earlier.
  void advanceMatch(char c) {
    if (c == kMarker[matched_])
      ++matched_;
    else
      matched_ = (c == kMarker[0]) ? 1 : 0;
  }
  bool collect(uint8_t byte) {
    if (byte == 0) return true;
    if (text_.size() < GuardMessage::kMaxText) text_.push_back(static_cast<char>(byte));
    return false;
  }

  size_t matched_ = 0;
  std::string text_;
};

}  // namespace

std::optional<std::string> findFirmwareIdentification(const std::string& imagePath) {
  FileByteSource file;
  if (!file.openForReading(imagePath)) return std::nullopt;
  IdentificationScanner scanner;
  std::array<uint8_t, kChunk> chunk;
  uint64_t position = 0;
  while (true) {
    const size_t n = file.readAt(position, chunk.data(), chunk.size()).count;
    if (n == 0) return std::nullopt;
    for (size_t i = 0; i < n; ++i)
      if (scanner.feed(chunk[i])) return scanner.text();
    position += n;
  }
}

std::optional<std::string> findFirmwareIdentificationIn(std::span<const uint8_t> bytes) {
  IdentificationScanner scanner;
  for (uint8_t byte : bytes)
    if (scanner.feed(byte)) return scanner.text();
  return std::nullopt;
}

void reportFirmwareIdentification(GuardCore& core, const std::string& imagePath) {
  const std::optional<std::string> id = findFirmwareIdentification(imagePath);
  core.notification.setText(id ? *id : "Unknown Firmware");
  core.notification.code = static_cast<int32_t>(Notification::FirmwareId);
  core.replyRecord(core.notification);
  core.notify(Notification::FirmwareId);
}

}  // namespace quorix
