// SPDX-License-Identifier: GPL-2.0-or-later
#include "TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace quorix {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The one word a signal handler may touch: the pipe's write end. It is set
// before the handlers are installed and cleared after they are removed.
volatile sig_atomic_t writeEnd = -1;

void onSignal(int number) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // Non-blocking: with the pipe full, one more signal changes nothing.
  [[maybe_unused]] const ssize_t ignored = ::write(writeEnd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  int ends[2];
  if (writeEnd != -1 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd_ = ends[0];
  writeEnd = ends[1];
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the next signal of that kind takes the default way out,
  // should the close sequence itself hang.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
  notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
  ::close(writeEnd);
  writeEnd = -1;
  ::close(readEnd_);
}

void TerminationSignals::readPipe() {
  unsigned char byte;
  while (::read(readEnd_, &byte, 1) == 1) emit received(byte);
}

}  // namespace quorix
