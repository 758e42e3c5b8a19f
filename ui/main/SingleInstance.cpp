#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace quorix {

namespace {
const QByteArray kWake = "wake\n";
const QByteArray kAwake = "awake\n";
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
  return folder + QStringLiteral("/quorix-") + captionDigest(caption);
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

bool SingleInstance::wakeRunningInstance(int timeoutMs) {
  QLocalSocket socket;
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
