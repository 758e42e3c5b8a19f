// SPDX-License-Identifier: GPL-2.0-or-later
#include "SingleInstance.h"

#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

namespace quorix {

namespace {
const QByteArray kWake = "wake\n";
const QByteArray kAwake = "awake\n";

// A socket's path must fit into the address the system gives it (108 bytes
// with the closing zero); a longer one fails to listen with "Name error".
constexpr qsizetype kLongestSocketPath = sizeof(sockaddr_un::sun_path) - 1;
}  // namespace

QString SingleInstance::captionDigest(const QString& caption) {
  return QString::fromLatin1(
      QCryptographicHash::hash(caption.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

QString SingleInstance::serverName(const QString& caption) {
  // The runtime folder belongs to the user alone, so two users each get
  // their own instance.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  const QString path = folder + QStringLiteral("/quorix-") + captionDigest(caption);
  if (QFile::encodeName(path).size() <= kLongestSocketPath) return path;
  // Too long for a socket file: a name in the abstract namespace, which has
  // no folder, so the user's id keeps two users apart.
  return QStringLiteral("quorix-%1-").arg(::getuid()) + captionDigest(caption);
}

bool SingleInstance::isAbstract(const QString& name) { return !name.startsWith(u'/'); }

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

bool SingleInstance::wakeRunningInstance(int timeoutMs) {
  QLocalSocket socket;
  if (isAbstract(name_)) socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  socket.connectToServer(name_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(kWake);
  socket.waitForBytesWritten(timeoutMs);
  // Wait for the answer so the first instance has the request before we go;
  // a connection alone already proves it runs.
  while (!socket.canReadLine() && socket.waitForReadyRead(timeoutMs)) {
  }
  return true;
}

bool SingleInstance::listen() {
  if (isAbstract(name_)) {
    // Nothing is left behind in the abstract namespace: the name goes with
    // the process.
    server_.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    return server_.listen(name_);
  }
  if (server_.listen(name_)) return true;
  // Nobody answered on it (wakeRunningInstance came first): a socket file
  // left by an instance that did not end cleanly.
  QLocalServer::removeServer(name_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  return server_.listen(name_);
}

void SingleInstance::answer() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine()) {
        if (socket->readLine() == kWake) {
          emit wakeUpRequested();
          socket->write(kAwake);
          socket->flush();
        }
      }
    });
  }
}

}  // namespace quorix
