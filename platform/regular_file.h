#pragma once
// Reading a file the user named, safely: only a regular file is read (a FIFO, a device or a
// socket in its place would block the program or never end), never more than a size limit, and
// never for longer than a time limit (a hung network share or a dying disk). Every reader of the
// program's inputs — songs, playlists, the message file, tips, settings, notes — goes through here.
#include <QByteArray>
#include <QString>

enum class FileReadStatus {
  Ok,
  NotFound,      // no such file or folder on the way
  NotRegular,    // a folder, FIFO, device or socket stands at the path
  AccessDenied,  // no permission, no medium, the device is gone
  TooLarge,      // larger than the caller's limit (only when the caller refuses larger files)
  ReadError,     // the file was opened but reading it failed
  TimedOut,      // opening or reading it took longer than the time limit
};

struct FileReadResult {
  FileReadStatus status = FileReadStatus::ReadError;
  QByteArray bytes;  // the bytes read; empty unless Ok
  qint64 size = 0;   // the file's size as the system reports it (0 when unknown)
  int error = 0;     // errno of the failing call, 0 when none
  explicit operator bool() const { return status == FileReadStatus::Ok; }
};

// What to do with a file beyond the size limit: refuse it, or read its first `maxBytes` only.
enum class OverLimit { Refuse, ReadPrefix };

// Generous enough for a slow disk spinning up, short enough that a user does not give up.
constexpr int kFileReadTimeoutMs = 10'000;

// Checks, without reading, that `path` is a regular file that can be opened for reading; the
// open cannot block (a FIFO is opened non-blocking and refused). `size` and `error` may be null.
FileReadStatus Check_Regular_File(const QString& path, qint64* size = nullptr, int* error = nullptr);

// Reads the regular file at `path` whole (or its first `maxBytes`, see OverLimit), within
// `timeoutMs`. A file that grows while read past the limit is refused or cut the same way.
FileReadResult Read_Regular_File(const QString& path, qint64 maxBytes, OverLimit over = OverLimit::Refuse,
                                 int timeoutMs = kFileReadTimeoutMs);

// A short English reason for a log or a detail text ("not a regular file", ...).
QString File_Read_Status_Text(FileReadStatus status);
