/*
 * Opens a path only if a regular file stands there, and reads byte ranges from the descriptor.
 * Each refusal after the open closes the descriptor and leaves fd at -1; on Ok it belongs to the
 * caller, who passes it to readOpenedFileAt.
 */
#include "platform/regular_file_open.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
FileReadStatus statusOfErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return FileReadStatus::NotFound;
    case EISDIR:
      return FileReadStatus::NotRegular;
    // Other causes land here too, such as too many open files; the exact errno stays in the
    // result's error.
    default:
      return FileReadStatus::AccessDenied;
  }
}
}  // namespace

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
    out.error = errno;
    out.status = FileReadStatus::ReadError;
    ::close(fd);
    return out;
  }
  // Asked of the descriptor, not the path, so the file checked is the very one that will be read.
  if (!S_ISREG(st.st_mode)) {
    out.status = FileReadStatus::NotRegular;
    ::close(fd);
    return out;
  }
  out.size = int64_t(st.st_size);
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
  while (got < length) {
    // pread may return less than asked: after 60 of 100 bytes, the next round asks for 40 at
    // offset + 60.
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
