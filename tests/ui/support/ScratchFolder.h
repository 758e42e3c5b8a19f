// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace quorix {

// A folder of a test's own for its files; it goes, with everything in it,
// when the test ends.
class ScratchFolder {
public:
  bool isValid() const { return dir_.isValid(); }
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }
  // Creates or replaces the file `name`; false when it cannot be written whole.
  bool writeFile(const QString& name, const QByteArray& bytes) const {
    QFile out(file(name));
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
  }
  // Empty when the file cannot be read.
  QByteArray readFile(const QString& name) const {
    QFile in(file(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

private:
  QTemporaryDir dir_;
};

}  // namespace quorix
