// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "ReadVerification.h"
#include "SerialBus.h"
#include "TargetSetup.h"

namespace quorix {

// The configuration EEPROM's whole-content transfers, as the EEPROM jobs run
// them: each starts with a link init, reads or writes all 2048 bytes and
// answers with the job's result code. Progress lines go to the target's reply.
namespace EepromCode {
inline constexpr uint32_t ReadBusNotFree = 0x0EE1E001;
inline constexpr uint32_t ReadDeviceNotAcknowledged = 0x0EE1E002;
inline constexpr uint32_t ReadWordAddressFailed = 0x0EE1E003;
inline constexpr uint32_t ReadDeviceReadFailed = 0x0EE1E004;
inline constexpr uint32_t ReadBytesDisagree = 0x0EE1E005;     // verified read: see the address
inline constexpr uint32_t ReadControllerSilent = 0x0EE1E006;  // no frame finished in time
inline constexpr uint32_t ReadInterrupted = 0x0EE1B001;
inline constexpr uint32_t WriteBusNotFree = 0x0EE0E001;
inline constexpr uint32_t WriteNotAnswering = 0x0EE0D000;  // + the page's first address
inline constexpr uint32_t WriteInterrupted = 0x0EE0B001;
inline constexpr uint32_t WriteByteRefused = 0x0EE0A000;       // + the byte's index
inline constexpr uint32_t WritePageNotVerified = 0x0EE0C000;   // + the page's first address
inline constexpr uint32_t WriteControllerSilent = 0x0EE0E006;  // no frame finished in time
inline constexpr uint32_t AllDone = kEepromSize;
}  // namespace EepromCode

struct EepromReadResult {
  uint32_t code = 0;  // meaningful only when count is short
  int count = 0;      // bytes read; kEepromSize when the read succeeded
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kEepromSize, 0);
};

// Reads the whole EEPROM by the board's read method.
EepromReadResult readEeprom(Target& target);

// Reads the whole EEPROM until every byte was read twice alike (see
// ReadVerification.h), counting the re-reads in `verification`. A byte whose
// readings never agree ends the read with ReadBytesDisagree and its address
// as the count.
EepromReadResult readEepromVerified(Target& target, ReadVerification& verification);

// The address of the page whose device address went unanswered, when `code`
// says so.
std::optional<uint32_t> pageNotAnswering(uint32_t code);
// The address of the page that did not read back as written, when `code`
// says so.
std::optional<uint32_t> pageNotVerified(uint32_t code);

// Writes `buffer` (kEepromSize bytes) page by page through the serial
// controller, reading every page back before the next one. A page that does
// not read back as written is written again, up to kPageWriteAttempts times;
// then the write stops there. Returns EepromCode::AllDone or the code of the
// failure; then `stoppedAt` (when given) holds the first byte of the page the
// write stopped in, or -1 when it stopped before the first page.
uint32_t writeEeprom(Target& target, const std::vector<uint8_t>& buffer, int* stoppedAt = nullptr);
inline constexpr int kPageWriteAttempts = 3;

// One 16-byte page from buffer[first] on, on a bus already set up: waits for
// the EEPROM to finish its previous write cycle, then sends the page.
// Returns EepromCode::AllDone or the code of the failure; an EEPROM that
// never acknowledges gives WriteNotAnswering after a bounded wait.
uint32_t writeEepromPage(SerialBus& bus, const std::vector<uint8_t>& buffer, int first);

}  // namespace quorix
