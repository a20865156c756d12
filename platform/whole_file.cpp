#include "platform/whole_file.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

bool writeAll(QIODevice& device, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qint64 left = bytes.size();
  while (left > 0) {
    const qint64 n = device.write(p, left);
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile f(path);
  // Never written in place: a failure would leave the old file cut.
  f.setDirectWriteFallback(false);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  // A short write the buffer hid shows at the flush; commit() would otherwise rename a cut copy.
  if (!writeAll(f, bytes) || !f.flush() || f.error() != QFileDevice::NoError) {
    if (error) *error = f.errorString();
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

QString symbolicLinkTarget(const QString& path) {
  QFileInfo at(path);
  if (!at.isSymLink()) return {};
  // Followed one link at a time, as far as a loop of links allows.
  for (int depth = 0; depth < 40 && at.isSymLink(); ++depth) at.setFile(at.symLinkTarget());
  return at.absoluteFilePath();
}
