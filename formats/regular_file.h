#pragma once
// Reading a file the user named, safely: only a regular file is read (a FIFO, a device or a
// socket in its place would block the program or never end), and never more than a size limit.
// The open itself cannot block: it is made without waiting (O_NONBLOCK) and what was opened is
// checked (fstat) before a byte is read. Every reader of the program's inputs — songs, playlists,
// the message file, tips, settings, notes, tags — goes through here.
#include <QByteArray>
#include <QString>

#include "start/regular_file_open.h"

struct FileReadResult {
  FileReadStatus status = FileReadStatus::ReadError;
  QByteArray bytes;  // the bytes read; empty unless Ok
  qint64 size = 0;   // the file's size as the system reports it (0 when unknown)
  int error = 0;     // errno of the failing call, 0 when none
  explicit operator bool() const { return status == FileReadStatus::Ok; }
};

// What to do with a file beyond the size limit: refuse it, or read its first `maxBytes` only.
enum class OverLimit { Refuse, ReadPrefix };

// A regular file held open for reading at given offsets, for readers that take only parts of a
// file (a tag at its start, another at its end). Anything else at the path is refused as
// readRegularFile refuses it. Closed when the object goes.
class RegularFile {
 public:
  explicit RegularFile(const QString& path);
  explicit RegularFile(const QByteArray& nativePath);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  FileReadStatus status() const { return status_; }
  bool isOpen() const { return fd_ >= 0; }
  qint64 size() const { return size_; }  // as the system reported it at the open
  int error() const { return error_; }   // errno of the last failing call, 0 when none
  // Up to `length` bytes from `offset`: fewer at the end of the file, none when reading fails.
  QByteArray readAt(qint64 offset, qint64 length) const;
  // The same into `buffer`: the count read (0 at the end), -1 when reading fails (see error()).
  qint64 readInto(char* buffer, qint64 offset, qint64 length) const;

 private:
  int fd_ = -1;
  FileReadStatus status_ = FileReadStatus::NotFound;
  qint64 size_ = 0;
  mutable int error_ = 0;
};

// Checks, without opening it, that `path` is a regular file that can be opened for reading
// (regularFileStatus). `size` and `error` may be null.
FileReadStatus checkRegularFile(const QString& path, qint64* size = nullptr, int* error = nullptr);

// Reads the regular file at `path` whole (or its first `maxBytes`, see OverLimit). A file that
// grows while read past the limit is refused or cut the same way.
FileReadResult readRegularFile(const QString& path, qint64 maxBytes, OverLimit over = OverLimit::Refuse);

// A short English reason for a log or a detail text ("not a regular file", ...).
QString fileReadStatusText(FileReadStatus status);
