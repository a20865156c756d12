/*
 * Opens a file once, keeps the descriptor in an object that reads from it by offset, and builds on
 * that object a reader for whole files up to a byte limit. Because the whole-file reader holds the
 * object as a local, the descriptor is closed on each return path. Failures come back as a status
 * with an errno value beside it.
 */
#include "formats/regular_file.h"

#include <QFile>
#include <algorithm>
#include <unistd.h>

RegularFile::RegularFile(const QString& path) : RegularFile(QFile::encodeName(path)) {}

RegularFile::RegularFile(const QByteArray& native) {
  const OpenedRegularFile opened = openRegularFileToRead(native.constData());
  fd_ = opened.fd;
  status_ = opened.status;
  size_ = qint64(opened.size);
  error_ = opened.error;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

qint64 RegularFile::readInto(char* buffer, qint64 offset, qint64 length) const {
  return readOpenedFileAt(fd_, buffer, offset, length, &error_);
}

QByteArray RegularFile::readAt(qint64 offset, qint64 length) const {
  if (length <= 0) return {};
  QByteArray bytes(qsizetype(length), Qt::Uninitialized);
  const qint64 got = readInto(bytes.data(), offset, length);
  // A failed read gives -1; clamped to 0 it becomes an empty array, so only error() can tell it
  // from the end of the file.
  bytes.truncate(qsizetype(std::max<qint64>(got, 0)));
  return bytes;
}

FileReadStatus checkRegularFile(const QString& path, qint64* size, int* error) {
  int64_t bytes = 0;
  const FileReadStatus status = regularFileStatus(QFile::encodeName(path).constData(), &bytes, error);
  if (size) *size = qint64(bytes);
  return status;
}

FileReadResult readRegularFile(const QString& path, qint64 maxBytes, OverLimit over) {
  FileReadResult out;
  if (maxBytes < 0) maxBytes = 0;
  const RegularFile f(path);
  out.status = f.status();
  out.size = f.size();
  out.error = f.error();
  if (!f.isOpen()) return out;
  // The reported size refuses early, before a buffer is allocated; the count really read is
  // checked again below.
  if (out.size > maxBytes && over == OverLimit::Refuse) {
    out.status = FileReadStatus::TooLarge;
    return out;
  }
  // The size can be 0 for files of the kernel's that still have text; read to the end either way.
  const qint64 want = std::min(maxBytes + 1, std::max<qint64>(out.size, 0) + 1);
  // The buffer has room for one byte more than expected, so growth is noticed. With a limit of 10
  // and a size of 4 it starts at 5 bytes; if the fifth fills, it grows to 11, and an eleventh byte
  // proves the file over the limit.
  QByteArray bytes;
  bytes.resize(qsizetype(std::max<qint64>(want, 1)));
  qint64 got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (got > maxBytes) break;
      bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, std::max<qint64>(got * 2, 4096))));
    }
    const qint64 n = f.readInto(bytes.data() + got, got, bytes.size() - got);
    if (n < 0) {
      out.error = f.error();
      out.status = FileReadStatus::ReadError;
      return out;
    }
    if (n == 0) break;
    got += n;
  }
  if (got > maxBytes) {
    if (over == OverLimit::Refuse) {
      out.status = FileReadStatus::TooLarge;
      return out;
    }
    // The extra byte is dropped here, while out.size keeps the size reported at the open.
    got = maxBytes;
  }
  bytes.resize(qsizetype(got));
  out.bytes = std::move(bytes);
  out.status = FileReadStatus::Ok;
  return out;
}

QString fileReadStatusText(FileReadStatus status) {
  switch (status) {
    case FileReadStatus::Ok: return QStringLiteral("read");
    case FileReadStatus::NotFound: return QStringLiteral("the file does not exist");
    case FileReadStatus::NotRegular: return QStringLiteral("not a regular file");
    case FileReadStatus::AccessDenied: return QStringLiteral("the file cannot be opened");
    case FileReadStatus::TooLarge: return QStringLiteral("the file is too large");
    case FileReadStatus::ReadError: return QStringLiteral("the file could not be read");
  }
  return {};
}
