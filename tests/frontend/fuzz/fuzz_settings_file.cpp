// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any bytes read as the settings file give settings
// without a crash, and writing ours back keeps theirs. Build with
// CXX=clang++ -DQUORIX_FUZZ=ON, then e.g.
//   ./settings_fuzz -max_total_time=60 corpus/
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "IniInvariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string violation = quorix::iniInvariantViolation(input, size);
  if (!violation.empty()) {
    std::fprintf(stderr, "invariant broken: %s\n", violation.c_str());
    std::abort();
  }
  return 0;
}
