#pragma once
// A file's bytes read or written whole, for tests that set up or look at files.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

// Empty when the file cannot be read.
inline QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file holds `bytes` and nothing else; false when it cannot be written.
inline bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace testsupport
