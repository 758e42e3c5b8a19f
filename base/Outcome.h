// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>
#include <string>
#include <utility>

namespace quorix {

// Why something the user asked for did not happen, in words for the user.
struct Failure {
  std::string message;
};

// What an operation that can be refused comes to: success (with a value,
// unless T is void) or a Failure with the message to show. ok() tells which,
// never the message's length, and reading a value that is not there throws.
template <class T = void>
class [[nodiscard]] Outcome {
public:
  Outcome(T value) : value_(std::move(value)) {}
  Outcome(Failure failure) : message_(std::move(failure.message)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Empty when it worked.
  const std::string& message() const { return message_; }

  const T& value() const& { return value_.value(); }
  T&& value() && { return std::move(value_).value(); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }

private:
  std::optional<T> value_;
  std::string message_;
};

template <>
class [[nodiscard]] Outcome<void> {
public:
  // Success.
  Outcome() = default;
  Outcome(Failure failure) : failed_(true), message_(std::move(failure.message)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Empty when it worked.
  const std::string& message() const { return message_; }

private:
  bool failed_ = false;
  std::string message_;
};

// The success of an operation that gives back nothing.
inline Outcome<> succeeded() { return {}; }

}  // namespace quorix
