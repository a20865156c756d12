#include "formats/whole_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kStagedTag = QStringLiteral(".quavermoor-");
const QString kReplacedTag = QStringLiteral(".quavermoor-replaced-");

QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Whether the process `pid` still runs (as far as this system can tell).
bool processRuns(qint64 pid) {
  if (pid <= 0 || pid > 0x7FFFFFFF) return false;
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// A name's leftover can go when the process that made it has ended; this process's own names may
// belong to a write going on now on another thread.
bool writerEnded(const QString& pidText) {
  bool ok = false;
  const qint64 pid = pidText.toLongLong(&ok);
  return ok && pid != ::getpid() && !processRuns(pid);
}

bool ownedRegularFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// A folder in which a replaced song waited: it goes with what it holds when that is only the
// user's regular files (each a second name or a copy of a song kept at its name or in the trash).
void clearReplacedFolder(const QString& path) {
  QDir dir(path);
  const QFileInfoList inside = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& f : inside) {
    struct stat st {};
    if (::lstat(QFile::encodeName(f.absoluteFilePath()).constData(), &st) != 0 || !ownedRegularFile(st))
      return;
  }
  for (const QFileInfo& f : inside) QFile::remove(f.absoluteFilePath());
  QDir().rmdir(path);
}

}  // namespace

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

QString replacedSongFolderName() {
  return kReplacedTag + QString::number(QDateTime::currentMSecsSinceEpoch(), 36) + QLatin1Char('-') +
         QString::number(::getpid());
}

void clearInterruptedSaves(const QString& folder) {
  if (folder.isEmpty()) return;
  // ".<name>.quavermoor-<pid>-<six letters>" and ".quavermoor-replaced-<time>-<pid>".
  static const QRegularExpression staged(QStringLiteral("^\\..*\\.quavermoor-([0-9]+)-[A-Za-z0-9]{6}$"));
  static const QRegularExpression replaced(QStringLiteral("^\\.quavermoor-replaced-[0-9a-z]+-([0-9]+)$"));
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral(".*quavermoor-*")},
                                           QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const QString path = dir.filePath(name);
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != ::geteuid()) continue;
    if (const QRegularExpressionMatch m = replaced.match(name); m.hasMatch()) {
      if (S_ISDIR(st.st_mode) && writerEnded(m.captured(1))) clearReplacedFolder(path);
      continue;
    }
    if (const QRegularExpressionMatch m = staged.match(name); m.hasMatch())
      if (ownedRegularFile(st) && writerEnded(m.captured(1))) QFile::remove(path);
  }
}

StagedFile::StagedFile(const QString& path) {
  const QString link = symbolicLinkTarget(path);
  final_ = link.isEmpty() ? path : link;
}

StagedFile::~StagedFile() { cancel(); }

bool StagedFile::fail(int err, const QString& text) {
  errno_ = err;
  error_ = text;
  return false;
}

bool StagedFile::open() {
  cancel();
  error_.clear();
  errno_ = 0;
  folderRefused_ = false;
  const QFileInfo target(final_);
  const QByteArray finalName = QFile::encodeName(final_);
  struct stat old {};
  const bool exists = ::stat(finalName.constData(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return fail(EISDIR, QStringLiteral("Filename refers to a directory"));
  if (exists && ::access(finalName.constData(), W_OK) != 0)
    return fail(errno, QStringLiteral("Existing file %1 is not writable").arg(final_));

  // The file's own name in the copy's, shortened where the whole would pass the longest name a
  // folder takes.
  QString name = target.fileName();
  const QString tail = kStagedTag + QString::number(::getpid()) + QLatin1Char('-');
  while (!name.isEmpty() && QFile::encodeName(QLatin1Char('.') + name + tail + QStringLiteral("XXXXXX")).size() > 255)
    name.chop(1);
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Until the old file's permissions are given to it, the copy is the user's alone.
  const mode_t mode = exists ? 0600 : 0666;
  for (int attempt = 0; attempt < 100; ++attempt) {
    QString random;
    for (int i = 0; i < 6; ++i) random += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    const QString staged = target.absolutePath() + QStringLiteral("/.") + name + tail + random;
    const int fd = ::open(QFile::encodeName(staged).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_ = fd;
      staged_ = staged;
      if (exists) ::fchmod(fd_, old.st_mode & 07777);
      return true;
    }
    if (errno == EEXIST) continue;
    const int err = errno;
    folderRefused_ = err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT;
    return fail(err, systemText(err));
  }
  return fail(EEXIST, systemText(EEXIST));
}

bool StagedFile::write(const QByteArray& bytes) {
  if (fd_ < 0) return fail(EBADF, QStringLiteral("The file is not open"));
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing and says nothing is a full disk.
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC, systemText(n < 0 ? errno : ENOSPC));
    p += n;
    left -= n;
  }
  return true;
}

bool StagedFile::flush() {
  if (fd_ < 0) return fail(EBADF, QStringLiteral("The file is not open"));
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return fail(errno, systemText(errno));
  return true;
}

bool StagedFile::commit() {
  if (fd_ < 0) return fail(EBADF, QStringLiteral("The file is not open"));
  if (!flush()) {
    cancel();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    const int err = errno;
    ::unlink(QFile::encodeName(staged_).constData());
    staged_.clear();
    return fail(err, systemText(err));
  }
  if (::rename(QFile::encodeName(staged_).constData(), QFile::encodeName(final_).constData()) != 0) {
    const int err = errno;
    ::unlink(QFile::encodeName(staged_).constData());
    staged_.clear();
    return fail(err, systemText(err));
  }
  staged_.clear();
  return true;
}

void StagedFile::cancel() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!staged_.isEmpty()) ::unlink(QFile::encodeName(staged_).constData());
  staged_.clear();
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error, WriteFailure* failure) {
  StagedFile f(path);
  clearInterruptedSaves(QFileInfo(f.finalPath()).absolutePath());
  if (f.open() && f.write(bytes) && f.commit()) return true;
  if (error) *error = f.errorString();
  if (failure) *failure = f.failure();
  return false;
}

QString symbolicLinkTarget(const QString& path) {
  QFileInfo at(path);
  if (!at.isSymLink()) return {};
  // Followed one link at a time, as far as a loop of links allows.
  for (int depth = 0; depth < 40 && at.isSymLink(); ++depth) at.setFile(at.symLinkTarget());
  return at.absoluteFilePath();
}
