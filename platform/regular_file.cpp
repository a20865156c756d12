#include "platform/regular_file.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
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
    default:
      return FileReadStatus::AccessDenied;
  }
}

// Opens without blocking (a FIFO with no writer would wait for ever) and refuses anything that is
// not a regular file. Returns the descriptor, or -1 with `out` filled in.
int openRegular(const QByteArray& native, FileReadResult& out) {
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    out.error = errno;
    out.status = statusOfErrno(out.error);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.error = errno;
    out.status = FileReadStatus::ReadError;
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    out.status = FileReadStatus::NotRegular;
    ::close(fd);
    return -1;
  }
  out.size = qint64(st.st_size);
  // Regular files ignore the flag, but reads should wait for the disk as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

FileReadResult readNow(const QByteArray& native, qint64 maxBytes, OverLimit over) {
  FileReadResult out;
  const int fd = openRegular(native, out);
  if (fd < 0) return out;
  if (out.size > maxBytes && over == OverLimit::Refuse) {
    ::close(fd);
    out.status = FileReadStatus::TooLarge;
    return out;
  }
  // The size can be 0 for files of the kernel's that still have text; read to the end either way.
  const qint64 want = std::min(maxBytes + 1, std::max<qint64>(out.size, 0) + 1);
  QByteArray bytes;
  bytes.resize(qsizetype(std::max<qint64>(want, 1)));
  qint64 got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (got > maxBytes) break;
      bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, std::max<qint64>(got * 2, 4096))));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
    if (n < 0) {
      if (errno == EINTR) continue;
      out.error = errno;
      out.status = FileReadStatus::ReadError;
      ::close(fd);
      return out;
    }
    if (n == 0) break;
    got += n;
  }
  ::close(fd);
  if (got > maxBytes) {
    if (over == OverLimit::Refuse) {
      out.status = FileReadStatus::TooLarge;
      return out;
    }
    got = maxBytes;
  }
  bytes.resize(qsizetype(got));
  out.bytes = std::move(bytes);
  out.status = FileReadStatus::Ok;
  return out;
}

// What the reading thread hands back; shared, so that a thread that outlives its caller's wait
// still has somewhere to write.
struct PendingRead {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  FileReadResult result;
};
}  // namespace

FileReadStatus Check_Regular_File(const QString& path, qint64* size, int* error) {
  FileReadResult r;
  if (path.isEmpty()) return FileReadStatus::NotFound;
  const int fd = openRegular(QFile::encodeName(path), r);
  if (fd >= 0) {
    ::close(fd);
    r.status = FileReadStatus::Ok;
  }
  if (size) *size = r.size;
  if (error) *error = r.error;
  return r.status;
}

FileReadResult Read_Regular_File(const QString& path, qint64 maxBytes, OverLimit over, int timeoutMs) {
  if (path.isEmpty()) {
    FileReadResult r;
    r.status = FileReadStatus::NotFound;
    return r;
  }
  if (maxBytes < 0) maxBytes = 0;
  const QByteArray native = QFile::encodeName(path);
  if (timeoutMs <= 0) return readNow(native, maxBytes, over);
  auto pending = std::make_shared<PendingRead>();
  try {
    std::thread([pending, native, maxBytes, over] {
      FileReadResult r = readNow(native, maxBytes, over);
      std::lock_guard<std::mutex> g(pending->lock);
      pending->result = std::move(r);
      pending->finished = true;
      pending->done.notify_one();
    }).detach();
  } catch (const std::system_error&) {
    return readNow(native, maxBytes, over);  // no thread to be had: read here, without a limit
  }
  std::unique_lock<std::mutex> g(pending->lock);
  if (!pending->done.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return pending->finished; })) {
    // The thread stays blocked in the system; it frees its share when it ever returns.
    FileReadResult r;
    r.status = FileReadStatus::TimedOut;
    return r;
  }
  return std::move(pending->result);
}

QString File_Read_Status_Text(FileReadStatus status) {
  switch (status) {
    case FileReadStatus::Ok: return QStringLiteral("read");
    case FileReadStatus::NotFound: return QStringLiteral("the file does not exist");
    case FileReadStatus::NotRegular: return QStringLiteral("not a regular file");
    case FileReadStatus::AccessDenied: return QStringLiteral("the file cannot be opened");
    case FileReadStatus::TooLarge: return QStringLiteral("the file is too large");
    case FileReadStatus::ReadError: return QStringLiteral("the file could not be read");
    case FileReadStatus::TimedOut: return QStringLiteral("reading the file took too long");
  }
  return {};
}
