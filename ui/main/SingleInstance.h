// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace quorix {

// One running program per user: the first start listens on a local socket
// named from the MD5 digest of the main window's caption; a second start
// connects, asks the first to come forward, and ends.
class SingleInstance : public QObject {
  Q_OBJECT
public:
  // "<per-user runtime folder>/quorix-<32 upper-case hex digits>", or, when
  // that path is too long for a socket, "quorix-<user id>-<digits>" in the
  // abstract namespace.
  static QString serverName(const QString& caption);
  static bool isAbstract(const QString& name);
  static QString captionDigest(const QString& caption);

  explicit SingleInstance(QString name, QObject* parent = nullptr);

  // True when a running instance answered and was asked to wake up.
  bool wakeRunningInstance(int timeoutMs = 3000);
  // Listens, after removing a socket a crashed instance left behind. False
  // (with errorString) when the socket cannot be made.
  bool listen();
  QString errorString() const { return server_.errorString(); }
  const QString& name() const { return name_; }

signals:
  void wakeUpRequested();

private:
  void answer();
  QString name_;
  QLocalServer server_;
};

}  // namespace quorix
