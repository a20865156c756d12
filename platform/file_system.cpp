/*
 * Answers questions about folders, files and volumes from POSIX and Linux calls, and converts
 * paths between bytes and text. The queries keep no state between calls and give nothing when
 * their first system call fails. The volume lookup and OpenablePath share one test: a path has a
 * faithful text form when encoding its decoded text gives the same bytes back. A path that fails
 * it is replaced by a parent folder in the first and by an open descriptor in the second.
 */
#include "platform/file_system.h"

#include <QFile>
#include <QStorageInfo>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {
EntryKind kindOfStat(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
  return EntryKind::Other;
}

// A link counts as a file when it leads to one; a link to a folder is never a folder here.
EntryKind kindOfLink(int dirFd, const char* name) {
  struct stat st {};
  // Flags 0 follow the link, so st describes the target; a dangling link fails here and becomes
  // Other.
  if (::fstatat(dirFd, name, &st, 0) != 0) return EntryKind::Other;
  return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
}

FileTime timeOf(const struct statx_timestamp& t) { return {t.tv_sec, t.tv_nsec}; }

bool readFlag(const std::string& file) {
  std::ifstream in(file);
  int v = 0;
  return in && (in >> v) && v != 0;
}
}  // namespace

std::optional<FolderListing> PosixFileSystem::listFolder(const fs::path& folder, bool followLink) const {
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  const int fd = ::open(folder.c_str(), flags);
  if (fd < 0) return std::nullopt;
  struct stat self {};
  if (::fstat(fd, &self) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  // On success the stream owns fd and closedir closes it; until then fd stays usable for looking
  // up entries relative to the folder.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return std::nullopt;
  }
  FolderListing out;
  out.device = self.st_dev;
  out.inode = self.st_ino;
  while (const dirent* e = ::readdir(dir)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    EntryKind kind = EntryKind::Other;
    switch (e->d_type) {
      case DT_REG: kind = EntryKind::File; break;
      case DT_DIR: kind = EntryKind::Folder; break;
      case DT_LNK: kind = kindOfLink(fd, n); break;
      // Some file systems leave the type unfilled. The entry itself is examined first, without
      // following, so that a link to a folder does not pass for a Folder.
      case DT_UNKNOWN: {
        struct stat st {};
        if (::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0)
          kind = S_ISLNK(st.st_mode) ? kindOfLink(fd, n) : kindOfStat(st);
        break;
      }
      default: break;
    }
    out.entries.push_back({n, kind});
  }
  ::closedir(dir);
  return out;
}

std::optional<FileFacts> PosixFileSystem::fileFacts(const fs::path& path) const {
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return std::nullopt;
  FileFacts f;
  f.size = static_cast<std::int64_t>(sx.stx_size);
  f.modified = timeOf(sx.stx_mtime);
  f.accessed = timeOf(sx.stx_atime);
  if (sx.stx_mask & STATX_BTIME) f.born = timeOf(sx.stx_btime);
  f.mode = sx.stx_mode;
  f.links = sx.stx_nlink;
  f.inode = sx.stx_ino;
  // Major number in the upper 32 bits, minor in the lower: 8:1 becomes 0x800000001. This layout
  // differs from that of st_dev.
  f.device = (std::uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  f.writable = ::access(path.c_str(), W_OK) == 0;
  struct stat l {};
  // statx above followed the link, so only a separate lstat can tell that the path itself is one.
  f.isLink = ::lstat(path.c_str(), &l) == 0 && S_ISLNK(l.st_mode);
  return f;
}

std::optional<VolumeFacts> PosixFileSystem::volumeFacts(const fs::path& path) const {
  struct statvfs sv {};
  if (::statvfs(path.c_str(), &sv) != 0) return std::nullopt;
  // The mount table is searched by text; a name without a faithful text form is looked up by the
  // nearest folder above it that has one.
  fs::path at = path;
  QStorageInfo info;
  // Climbs one folder per round and ends at a valid volume, at the root (its own parent) or when a
  // relative path has no parent left.
  for (;;) {
    const QString text = pathText(at);
    if (QFile::encodeName(text).toStdString() == at.native()) {
      info.setPath(text);
      if (info.isValid()) break;
    }
    if (!at.has_parent_path() || at.parent_path() == at) break;
    at = at.parent_path();
  }
  VolumeFacts v;
  v.fsid = sv.f_fsid;
  v.maxNameLength = static_cast<std::uint32_t>(sv.f_namemax);
  v.readOnly = (sv.f_flag & ST_RDONLY) != 0;
  if (info.isValid()) {
    v.rootPath = info.rootPath();
    v.label = info.name();
    v.fileSystemType = QString::fromUtf8(info.fileSystemType());
    v.device = QString::fromUtf8(info.device());
  }
  struct stat dev {};
  if (v.device.startsWith(QLatin1String("/dev/")) && ::stat(QFile::encodeName(v.device).constData(), &dev) == 0 &&
      S_ISBLK(dev.st_mode)) {
    v.blockDevice = true;
    // For /dev/sda1 this is /sys/class/block/sda1, a link into the disk's directory, so "/.." from
    // there reaches sda and its removable flag.
    const std::string block = "/sys/class/block/" + fs::path(QFile::encodeName(v.device).toStdString()).filename().string();
    // A partition has no flag of its own: its disk's flag, one level up, tells.
    v.removable = fs::exists(block + "/removable") ? readFlag(block + "/removable") : readFlag(block + "/../removable");
  }
  return v;
}

FileSystem& realFileSystem() {
  static PosixFileSystem real;
  return real;
}

// ---------------------------------------------------------------- text paths

QString pathText(const fs::path& path) { return pathTextOfBytes(path.native()); }

QString pathTextOfBytes(std::string_view bytes) {
  // fromRawData does not copy, but the decoded QString owns its text, so the bytes need to live
  // only during this call.
  return QFile::decodeName(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
}

fs::path pathOfText(const QString& text) { return fs::path(QFile::encodeName(text).toStdString()); }

OpenablePath::OpenablePath(const fs::path& path) {
  const QString text = pathText(path);
  if (QFile::encodeName(text).toStdString() == path.native()) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) text_ = text;
    return;
  }
  // O_NONBLOCK: opening a FIFO that slipped in must not wait for a writer.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  struct stat st {};
  // Checks the file actually opened, which may no longer be the one the name leads to.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  // With descriptor 7 the text is /proc/self/fd/7, which means this file only within this process
  // and while the descriptor stays open.
  text_ = QStringLiteral("/proc/self/fd/") + QString::number(fd_);
}

OpenablePath::~OpenablePath() {
  if (fd_ >= 0) ::close(fd_);
}
