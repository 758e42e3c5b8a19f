// SPDX-License-Identifier: GPL-2.0-or-later
#include "ReadVerification.h"

#include <algorithm>

namespace quorix {

bool Readings::add(uint32_t value) {
  // Once two readings agree, or once all seven slots are full, a further reading is ignored and
  // the current verdict returned.
  if (agreed_ || count_ == static_cast<int>(values_.size())) return agreed_;
  const auto earlier = values_.begin() + count_;
  // Agreement means the new reading equals any earlier one, not just the last: readings 5, 7, 5
  // agree on 5 at the third.
  if (std::find(values_.begin(), earlier, value) != earlier) {
    agreed_ = true;
    value_ = value;
  }
  values_[static_cast<size_t>(count_++)] = value;
  return agreed_;
}

std::string ReadVerification::summaryLine(const char* unit) const {
  return "VERIFIED READ - EVERY " + std::string(unit) + " READ TWICE, " + std::to_string(rereads) +
         " RE-READ(S)";
}

std::string readsDisagreeLine(const std::string& where) {
  return "*** VERIFIED READ ERROR: " + where + " - " +
         std::to_string(kReadsPerValue + kMostRereads) + " READS, NO TWO AGREE";
}

}  // namespace quorix
