// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QObject>

class QSocketNotifier;

namespace quorix {

// SIGTERM, SIGINT and SIGHUP (kill, Ctrl-C in the starting terminal, a
// logout) as a Qt signal on the event loop, so the program can end through
// its window's own close sequence. The handler only writes the signal's
// number into a pipe (the self-pipe trick); everything else happens when
// the event loop reads it. A second signal of the same kind ends the
// program at once, the way it would without us.
//
// One instance per process; it restores the default handling when destroyed.
class TerminationSignals : public QObject {
  Q_OBJECT
public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;
  // False when the pipe or the handlers could not be set up; the signals
  // then end the program as they would without us.
  bool installed() const { return notifier_ != nullptr; }

signals:
  void received(int signalNumber);

private:
  void readPipe();
  int readEnd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quorix
