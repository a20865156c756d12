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

// Which file a path named, and as it was: another file put in its place, or the file written
// since, compares unequal.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct OpenedRegularFile {
  int fd = -1;  // open for reading when status is Ok; the caller closes it
  FileReadStatus status = FileReadStatus::NotFound;
  int64_t size = 0;  // as the system reported it at the open
  int error = 0;     // errno of the failing call, 0 when none
  FileIdentity identity;  // when status is Ok
};

// `nativePath` in the file system's encoding; empty or null: NotFound.
OpenedRegularFile openRegularFileToRead(const char* nativePath);

// Whether `nativePath` names a regular file that can be opened for reading, told without opening
// it (a FIFO is never opened, and a file checked before it is read is opened only once, by its
// reader). `size`, `error` and `identity` may be null.
FileReadStatus regularFileStatus(const char* nativePath, int64_t* size, int* error, FileIdentity* identity = nullptr);

// Up to `length` bytes at `offset` into `buffer`: the count read (fewer at the end of the file),
// -1 when reading fails (`*error` then holds errno).
int64_t readOpenedFileAt(int fd, char* buffer, int64_t offset, int64_t length, int* error);
