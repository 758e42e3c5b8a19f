// SPDX-License-Identifier: GPL-2.0-or-later
#include "ByteSource.h"

#include <system_error>

namespace quorix {

// Zero is success and gets its own text; any other value is read as an errno through the generic
// category.
std::string IoStatus::message() const {
  return ok() ? std::string("no error") : std::generic_category().message(systemError);
}

std::string Transfer::describe(std::size_t asked) const {
  const std::string moved = std::to_string(count) + " of " + std::to_string(asked) + " bytes";
  switch (end) {
    case TransferEnd::Complete: return moved;
    case TransferEnd::EndOfSource: return moved + ", then the end of the data";
    case TransferEnd::Failed: return moved + ", then: " + IoStatus{systemError}.message();
  }
  // Reached only for an end value outside the three named ones; the count alone is reported.
  return moved;
}

}  // namespace quorix
