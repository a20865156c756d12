#pragma once
// The rule for opening a file the user named, without the toolkit: the process start reads the
// command line's song with it before the toolkit's libraries are loaded, and RegularFile is built
// on it. Only a regular file is opened, and the open cannot block: it is made without waiting
// (O_NONBLOCK) and what was opened is checked (fstat) before a byte is read.
#include <cstdint>

enum class FileReadStatus {
  Ok,
  NotFound,      // no such file or folder on the way
  NotRegular,    // a folder, FIFO, device or socket stands at the path
  AccessDenied,  // no permission, no medium, the device is gone
  TooLarge,      // larger than the caller's limit (only when the caller refuses larger files)
  ReadError,     // the file was opened but reading it failed
};

struct OpenedRegularFile {
  int fd = -1;  // open for reading when status is Ok; the caller closes it
  FileReadStatus status = FileReadStatus::NotFound;
  int64_t size = 0;  // as the system reported it at the open
  int error = 0;     // errno of the failing call, 0 when none
};

// `nativePath` in the file system's encoding; empty or null: NotFound.
OpenedRegularFile openRegularFileToRead(const char* nativePath);

// Up to `length` bytes at `offset` into `buffer`: the count read (fewer at the end of the file),
// -1 when reading fails (`*error` then holds errno).
int64_t readOpenedFileAt(int fd, char* buffer, int64_t offset, int64_t length, int* error);
