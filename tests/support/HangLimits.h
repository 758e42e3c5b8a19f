// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How long a test waits for the event it needs before it calls the wait a
// hang. Every such limit is written as the time a healthy run on a busy
// Release build could take, and goes through hangLimit(): a sanitizer build
// runs the same code five to fifteen times slower, so there the limits are
// stretched by one factor, here and nowhere else. A real hang still ends:
// the stretched limits stay under CTest's own per-test timeout.
#include <chrono>

namespace quorix {

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

inline constexpr int kHangLimitFactor = kSanitizedBuild ? 5 : 1;

template <typename Rep, typename Period>
constexpr std::chrono::duration<Rep, Period> hangLimit(std::chrono::duration<Rep, Period> healthy) {
  return healthy * kHangLimitFactor;
}

// For the tests whose point is a full-size result (whole-image writes and
// verified reads, long loops): the full size in a Release build; under a
// sanitizer a smaller one that still runs every thread and path.
template <typename T>
constexpr T fullOrSanitizedSize(T full, T sanitized) {
  return kSanitizedBuild ? sanitized : full;
}

}  // namespace quorix
