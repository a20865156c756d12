/*
 * Answers whether a path names a readable regular file, opens such a file, and reads ranges from
 * the descriptor. The status check and the open share one mapping from errno to status and one way
 * of building the identity, so a file checked earlier can be compared with the one opened later.
 * Reads carry their own offset, so they may be made in any order on one descriptor.
 */
#include "start/regular_file_open.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Codes without a case here, EIO or EMFILE for example, come out as AccessDenied.
FileReadStatus statusOfErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return FileReadStatus::NotFound;
    case EISDIR:
      return FileReadStatus::NotRegular;
    default:
      return FileReadStatus::AccessDenied;
  }
}
// The time is folded into one count of nanoseconds: 2 s and 5 ns become 2000000005.
FileIdentity identityOf(const struct stat& st) {
  return FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                      int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}
}  // namespace

FileReadStatus regularFileStatus(const char* nativePath, int64_t* size, int* error, FileIdentity* identity) {
  if (size) *size = 0;
  if (error) *error = 0;
  if (!nativePath || !*nativePath) return FileReadStatus::NotFound;
  struct stat st {};
  if (::stat(nativePath, &st) != 0) {
    if (error) *error = errno;
    return statusOfErrno(errno);
  }
  if (!S_ISREG(st.st_mode)) return FileReadStatus::NotRegular;
  if (::access(nativePath, R_OK) != 0) {
    if (error) *error = errno;
    return statusOfErrno(errno);
  }
  if (size) *size = int64_t(st.st_size);
  if (identity) *identity = identityOf(st);
  return FileReadStatus::Ok;
}

OpenedRegularFile openRegularFileToRead(const char* nativePath) {
  OpenedRegularFile out;
  if (!nativePath || !*nativePath) return out;  // NotFound
  // Without waiting: a FIFO with no writer would wait for ever, a device might.
  const int fd = ::open(nativePath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    out.error = errno;
    out.status = statusOfErrno(out.error);
    return out;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // errno is saved before close, which may overwrite it.
    out.error = errno;
    out.status = FileReadStatus::ReadError;
    ::close(fd);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.status = FileReadStatus::NotRegular;
    ::close(fd);
    return out;
  }
  out.size = int64_t(st.st_size);
  out.identity = identityOf(st);
  // Regular files ignore the flag, but reads should wait for the disk as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  out.fd = fd;
  out.status = FileReadStatus::Ok;
  return out;
}

int64_t readOpenedFileAt(int fd, char* buffer, int64_t offset, int64_t length, int* error) {
  if (fd < 0 || offset < 0) return -1;
  int64_t got = 0;
  // pread may deliver less than asked: of 100 bytes 60 may come first, then 40 are asked for at
  // offset + 60.
  while (got < length) {
    const ssize_t n = ::pread(fd, buffer + got, size_t(length - got), off_t(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = errno;
      return -1;
    }
    if (n == 0) break;
    got += n;
  }
  return got;
}
