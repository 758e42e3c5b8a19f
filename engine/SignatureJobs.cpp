// SPDX-License-Identifier: GPL-2.0-or-later
#include <array>
#include <cstdio>
#include <string>

#include "BoxIdentification.h"
#include "Jobs.h"
#include "Signature.h"
#include "TargetSetup.h"

namespace quorix {

namespace {

// The 3-volt AMD boot-sector chips' unlock bypass: enter with the unlock
// cycles and 0x20, program with 0xA0 at any address, leave with 0x90 then
// 0x00 at any address. The 5-volt AMD chips of hardware type 1 and the ST
// chips have no such mode.
constexpr UnlockBypass kAmdUnlockBypass{
    {{{CommandAddress::First, 0xAA},
      {CommandAddress::Second, 0x55},
      {CommandAddress::First, 0x20}}},
    {CommandAddress::Any, 0xA0},
    {{{CommandAddress::Any, 0x90}, {CommandAddress::Any, 0x00}}},
};

// Within a pass rows are tried in order and the first match wins; the manufacturer must match
// exactly, while the device code is masked first, so type-1 rows compare only its low 16 bits.
constexpr std::array<SignatureEntry, 6> kSignatures{{
    {0, 0x00800001, 0xFFFFFFFF, 0x44DA225B, "AMD", "AM29LV800BB", &kAmdUnlockBypass,
     BootSectors::Bottom},
    {0, 0x00800001, 0xFFFFFFFF, 0x445B22DA, "AMD", "AM29LV800BT", &kAmdUnlockBypass,
     BootSectors::Top},
    {1, 0x00010001, 0x0000FFFF, 0x000022AB, "AMD", "AM29F400BB", nullptr, BootSectors::Bottom},
    {1, 0x00010001, 0x0000FFFF, 0x00002223, "AMD", "AM29F800BT", nullptr, BootSectors::Top},
    {kEitherType, 0x00040020, 0xFFFFFFFF, 0x00DA005B, "SGS-THOMSON", "M29W800AB", nullptr,
     BootSectors::Bottom},
    {kEitherType, 0x00040020, 0xFFFFFFFF, 0x00EB00D7, "SGS-THOMSON", "M29W800AT", nullptr,
     BootSectors::Top},
}};

const SignatureEntry* findSignature(int hardwareType, uint32_t m, uint32_t d) {
  // The hardware type's own rows first, then the rows for either type.
  for (int pass = 0; pass < 2; ++pass) {
    // Pass 0 takes only rows of the given type and pass 1 only kEitherType rows, so a type's own
    // row beats a shared one. For example, type 1 with m 0x00010001 and d 0x123422AB masks d to
    // 0x000022AB and matches AM29F400BB.
    const int wanted = pass == 0 ? hardwareType : kEitherType;
    for (const SignatureEntry& e : kSignatures)
      if (e.hardwareType == wanted && e.manufacturer == m && (d & e.deviceMask) == e.device)
        return &e;
  }
  return nullptr;
}

std::string unknownCode(uint32_t code) {
  char text[24];
  // %8.8X gives eight uppercase hex digits with leading zeros, so 0x00800001 prints as Unknown
  // 00800001; the 24-byte buffer holds those 16 characters and the terminator.
  std::snprintf(text, sizeof text, "Unknown %8.8X", code);
  return text;
}

}  // namespace

std::span<const SignatureEntry> signatureTable() { return kSignatures; }

SignatureNames identifySignature(int hardwareType, uint32_t m, uint32_t d) {
  if (const SignatureEntry* e = findSignature(hardwareType, m, d))
    return {e->maker, e->chip, true, e->unlockBypass, e->bootSectors};
  // Unrecognised codes get no bypass and keep the default bottom boot layout.
  return {unknownCode(m), unknownCode(d), false, nullptr};
}

SignatureNames signatureOfChip(const std::string& chip) {
  for (const SignatureEntry& e : kSignatures)
    if (chip == e.chip) return {e.maker, e.chip, true, e.unlockBypass, e.bootSectors};
  // An unknown name comes back unchanged, with an empty maker.
  return {"", chip, false, nullptr};
}

SignatureNames readChipSignature(Target& target) {
  target.unlock();
  // 0x90 after the unlock cycles enters autoselect, where the chip base yields the manufacturer
  // code and base + 4 the device code.
  target.writeCommand(0x90, target.firstCommandAddress());
  const uint32_t m = target.link().readWord(target.chipBase());
  const uint32_t d = target.link().readWord(target.chipBase() + 4);
  // The chips go back to array reading before the codes are matched, so later reads see flash
  // rather than codes.
  target.readArray();
  return identifySignature(target.board().hardwareType, m, d);
}

void runSignature(GuardCore& core, const GuardMessage&) {
  Target target(core);
  target.linkInit();
  const SignatureNames names = readChipSignature(target);
  // Flag 1 marks an unrecognised chip; recognisedChip is then cleared, so no earlier chip name
  // survives.
  core.notification.flag = names.recognised ? 0 : 1;
  core.recognisedChip = names.recognised ? names.chip : std::string();

  core.notification.setText(names.maker + ": " + names.chip);
  core.notification.code = static_cast<int32_t>(Notification::SignatureResult);
  core.replyRecord(core.notification);
  core.notify(Notification::SignatureResult);
}

void runIdentifyInterface(GuardCore& core, const GuardMessage&) {
  core.link.breakFlag.store(0);
  Link link(core.link);
  core.reply(std::string(identifyBox(link)) + " QUORIX INTERFACE CONNECTED");
}

}  // namespace quorix
