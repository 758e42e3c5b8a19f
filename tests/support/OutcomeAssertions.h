// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// gtest assertions on an Outcome that print the refusal's message when a
// test expected success, and both messages when the refusal is another.
#include <gtest/gtest.h>

#include <string_view>

#include "Outcome.h"

namespace quorix {

template <class T>
::testing::AssertionResult Succeeded(const Outcome<T>& outcome) {
  if (outcome.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "refused: " << outcome.message();
}

template <class T>
::testing::AssertionResult RefusedWith(const Outcome<T>& outcome, std::string_view message) {
  if (outcome.ok()) return ::testing::AssertionFailure() << "succeeded; expected: " << message;
  if (outcome.message() == message) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "refused with: " << outcome.message() << "\n    expected: " << message;
}

template <class T>
::testing::AssertionResult Refused(const Outcome<T>& outcome) {
  if (!outcome.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "succeeded; a refusal was expected";
}

}  // namespace quorix
