#pragma once
#include <cstdint>

#include "GuardCore.h"
#include "Link.h"

namespace quorix {

// The receiver side of a job: link init, the memory-interface set-up and the
// flash command sequences, for the current hardware type.
class Target {
public:
  explicit Target(GuardCore& core) : core_(core), link_(core) {}

  void linkInit();              // port init, reset pulse, memory-interface init
  void memoryInterfaceInit();   // writes the hardware type's register table

  uint32_t chipBase() const;    // where the chips sit, whatever the flash base alias
  uint32_t firstCommandAddress() const { return chipBase() + 0x1554; }
  uint32_t secondCommandAddress() const { return chipBase() + 0x2AA8; }
  // The 32-bit word that carries one command byte to both chips.
  uint32_t commandWord(uint8_t command) const;

  void writeCommand(uint8_t command, uint32_t address);
  void unlock();
  void readArray();
  bool isSectorProtected(uint32_t sectorAddress);

  Link& link() { return link_; }

private:
  GuardCore& core_;
  Link link_;
};

// Sets type, flash base and area count from SETHARDWARE's param (0, 1, 2);
// any other value changes nothing. Returns the type in force.
int applyHardwareSelection(GuardCore& core, int32_t param);

}  // namespace quorix
