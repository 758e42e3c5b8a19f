// SPDX-License-Identifier: GPL-2.0-or-later
// One quorix per user: a second start wakes the first and ends.
#include <signal.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QLocalServer>
#include <QProcess>
#include <QtTest>

#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "ScratchFolder.h"
#include "SingleInstance.h"

using namespace quorix;

namespace {
// A quorix process with its files in `folder`.
void startProgram(QProcess& process, const QString& folder) {
  process.setProgram(QStringLiteral(QUORIX_GUI_PROGRAM));
  process.setArguments({QStringLiteral("--files-dir"), folder});
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start();
}

// What a crashed instance leaves: a socket file nobody listens on.
bool leaveStaleSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound && QFile::exists(path);
}
}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT
private slots:
  void nameComesFromTheCaptionsDigest();
  void secondStartWakesTheFirstAndExitsZero();
  void staleSocketDoesNotBlockTheNextStart();
  void killedInstanceDoesNotBlockTheNextProgram();
  void longRuntimeFolderStillGivesOneInstance();
};

void SingleInstanceTest::nameComesFromTheCaptionsDigest() {
  // RFC 1321's own example.
  QCOMPARE(SingleInstance::captionDigest(QStringLiteral("abc")),
           QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
  const QString name = SingleInstance::serverName(MainWindow::caption());
  QVERIFY(name.endsWith(QStringLiteral("/quorix-") +
                        SingleInstance::captionDigest(MainWindow::caption())));
  QVERIFY(name.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
}

void SingleInstanceTest::secondStartWakesTheFirstAndExitsZero() {
  SingleInstance first(SingleInstance::serverName(MainWindow::caption()));
  QVERIFY(!first.wakeRunningInstance(500));
  QVERIFY2(first.listen(), qPrintable(first.errorString()));
  QSignalSpy woken(&first, &SingleInstance::wakeUpRequested);

  ScratchFolder folder;
  QProcess second;
  startProgram(second, folder.path());
  QVERIFY(second.waitForFinished(kEventWaitLimitMs));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QVERIFY(woken.count() == 1 || woken.wait(kEventWaitLimitMs));
  // It never got as far as the window: no logbook, no temporary image.
  QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

void SingleInstanceTest::staleSocketDoesNotBlockTheNextStart() {
  const QString name = SingleInstance::serverName(QStringLiteral("stale test"));
  QVERIFY(leaveStaleSocket(name));
  SingleInstance next(name);
  QVERIFY(!next.wakeRunningInstance(500));
  QVERIFY2(next.listen(), qPrintable(next.errorString()));
}

void SingleInstanceTest::killedInstanceDoesNotBlockTheNextProgram() {
  ScratchFolder folder;
  const QString socket = SingleInstance::serverName(MainWindow::caption());
  QProcess first;
  startProgram(first, folder.path());
  QVERIFY(QTest::qWaitFor([&] { return QFile::exists(socket); }, kEventWaitLimitMs));
  ::kill(pid_t(first.processId()), SIGKILL);
  QVERIFY(first.waitForFinished(kEventWaitLimitMs));
  QVERIFY(QFile::exists(socket));  // left behind

  QProcess next;
  startProgram(next, folder.path());
  QVERIFY(next.waitForStarted(kEventWaitLimitMs));
  // It takes the socket over and keeps running as the first instance.
  QVERIFY(!next.waitForFinished(3000));
  SingleInstance probe(socket);
  QVERIFY(probe.wakeRunningInstance(5000));
  next.terminate();
  QVERIFY(next.waitForFinished(kEventWaitLimitMs));
}

// A socket path over the system's 108 bytes cannot be listened on.
void SingleInstanceTest::longRuntimeFolderStillGivesOneInstance() {
  ScratchFolder base;
  const QString deep = base.path() + QStringLiteral("/") + QString(100, u'r');
  QVERIFY(QDir().mkpath(deep));
  // Qt takes a runtime folder only when it is the user's alone.
  QVERIFY(QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
  // An abstract name is the same for every program of this user on the
  // machine: a caption of this test's own keeps another build's test or a
  // running window out of it.
  const QString caption = MainWindow::caption() + QStringLiteral(" test %1").arg(getpid());
  const QString name = SingleInstance::serverName(caption);
  qputenv("XDG_RUNTIME_DIR", saved);

  QVERIFY(SingleInstance::isAbstract(name));
  SingleInstance first(name);
  QVERIFY(!first.wakeRunningInstance(500));
  QVERIFY2(first.listen(), qPrintable(first.errorString()));
  QSignalSpy woken(&first, &SingleInstance::wakeUpRequested);
  SingleInstance second(name);
  QVERIFY(second.wakeRunningInstance(1000));
  QVERIFY(woken.count() == 1 || woken.wait(kEventWaitLimitMs));
}

QTEST_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
