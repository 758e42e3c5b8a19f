#pragma once
#include <cstdio>
#include <string>

namespace quorix {

// A port address or register value as the port messages print it: four
// upper-case hex digits.
inline std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  return text;
}

}  // namespace quorix
