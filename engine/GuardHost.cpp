// SPDX-License-Identifier: GPL-2.0-or-later
#include "GuardHost.h"

#include <chrono>

namespace quorix {

void QueuedWindowCaller::callOnWindowThread(const std::function<void()>& call) {
  // The record lives on this thread's stack. The queue holds its address only while this call
  // waits, which is why it is removed before throwing on shutdown.
  PendingCall pending{&call, nullptr, false};
  std::unique_lock<std::mutex> lock(mutex_);
  if (shutDown_) throw WindowGoneError();
  queue_.push_back(&pending);
  changed_.notify_all();
  if (wakeUp_) {
    // The lock is released around wakeUp_ so that the wake-up can take it or run the queue itself.
    lock.unlock();
    wakeUp_();
    lock.lock();
  }
  changed_.wait(lock, [&] { return pending.done || shutDown_; });
  if (!pending.done) {
    std::erase(queue_, &pending);
    throw WindowGoneError();
  }
  // An exception thrown by the window-side call is rethrown on the calling thread.
  if (pending.error) std::rethrow_exception(pending.error);
}

int QueuedWindowCaller::runPending() {
  int ran = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!queue_.empty()) {
    PendingCall* pending = queue_.front();
    queue_.pop_front();
    // The call runs without the lock, so other threads can queue meanwhile, and the call itself
    // may queue too.
    lock.unlock();
    try {
      (*pending->call)();
    } catch (...) {
      pending->error = std::current_exception();
    }
    lock.lock();
    pending->done = true;
    changed_.notify_all();
    ++ran;
  }
  return ran;
}

void QueuedWindowCaller::waitForCall(int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns on the timeout, on a queued call, or on shutdown.
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                    [&] { return !queue_.empty() || shutDown_; });
}

void QueuedWindowCaller::shutdown() {
  std::lock_guard<std::mutex> lock(mutex_);
  shutDown_ = true;
  changed_.notify_all();
}

}  // namespace quorix
