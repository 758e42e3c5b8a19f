// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "Boards.h"
#include "GuardCore.h"
#include "Link.h"

namespace quorix {

// The receiver side of a job: link init, the memory-interface set-up and the
// flash command sequences, for one board.
class Target {
public:
  // Takes the lines a job reports on the way ("EMI Initialization OK").
  using ReplyLine = std::function<void(std::string_view)>;

  Target(LinkContext& link, const Board& board, ReplyLine reply = {})
      : board_(board), link_(link), reply_(std::move(reply)) {}
  // The guard's link and selected board; replies go to the window.
  explicit Target(GuardCore& core);

  void linkInit();             // port init, reset pulse, memory-interface init
  void memoryInterfaceInit();  // writes the board's register table

  uint32_t chipBase() const { return board_.chipBase; }  // whatever the flash base alias
  uint32_t firstCommandAddress() const { return chipBase() + 0x1554; }
  uint32_t secondCommandAddress() const { return chipBase() + 0x2AA8; }
  // The 32-bit word that carries one command byte to both chips.
  uint32_t commandWord(uint8_t command) const { return board_.upperHalf(command) | command; }

  void writeCommand(uint8_t command, uint32_t address);
  void unlock();
  void readArray();
  bool isSectorProtected(uint32_t sectorAddress);

  void reply(std::string_view line) {
    if (reply_) reply_(line);
  }

  const Board& board() const { return board_; }
  Link& link() { return link_; }

private:
  const Board& board_;
  Link link_;
  ReplyLine reply_;
};

// Selects the board row for SETHARDWARE's param (0, 1, 2); any other value
// changes nothing. Returns the hardware type in force.
int applyHardwareSelection(GuardCore& core, int32_t param);

}  // namespace quorix
