/*
 * Answers questions about one file by turning its byte path into names and by asking a FileSystem
 * for facts about it. Name answers are cut from the path text alone, while size, dates and
 * attributes come from fileFacts and the volume answers from volumeFacts. Either call can come
 * back empty, and the method then gives a fallback value instead of an error. Two calls in a row
 * may therefore describe different states of the same file. The record holds a bare pointer to its
 * FileSystem, which must outlive it.
 */
#include "playlist/search/file_properties.h"

#include <QTimeZone>
#include <sys/stat.h>

#include "platform/file_system.h"

namespace file_search {

// Only a dot after the last slash starts an extension: "/a.b/c" has its slash at 4 and its dot at
// 2, so the name is "c" and the extension empty. A leading dot counts too, so "/m/.hid" gives an
// empty name and the extension "hid".
QString splitPath(const QString& path, int parts) {
  const qsizetype slash = path.lastIndexOf('/');
  const qsizetype dot = path.lastIndexOf('.');
  const QString folder = slash >= 0 ? path.left(slash + 1) : QString();
  const QString rest = path.mid(slash + 1);
  QString name = rest, extension;
  if (dot >= 0 && dot > slash) {
    name = path.mid(slash + 1, dot - slash - 1);
    extension = path.mid(dot + 1);
  }
  QString out;
  if (parts & FolderPart) out += folder;
  if (parts & NamePart) out += name;
  if (parts & ExtensionPart) out += out.isEmpty() ? extension : "." + extension;
  return out;
}

QString ensureSuffix(const QString& text, const QString& suffix) {
  return text.endsWith(suffix) ? text : text + suffix;
}

QDateTime fileTimeToDate(std::int64_t secondsSince1970) {
  return QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::LocalTime);
}

QDateTime zeroDate() { return QDateTime(QDate(1601, 1, 1), QTime(0, 0), QTimeZone::utc()); }

}  // namespace file_search

// The comparison is exact and case-sensitive, so a type that is not in the table counts as local.
bool isNetworkFileSystem(const QString& type) {
  static const char* const kinds[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs", "9p",
                                      "ceph", "fuse.ceph", "afs", "coda", "ncpfs", "glusterfs", "fuse.glusterfs",
                                      "davfs", "fuse.davfs2", "lustre", "gfs2", "ocfs2"};
  for (const char* k : kinds)
    if (type == QLatin1String(k)) return true;
  return false;
}

// The order of the tests matters: a disc or a mounted share is settled by its type or device name
// before the block-device test, which would otherwise call a disc fixed or removable.
DriveType driveTypeOf(const VolumeFacts& v) {
  if (v.rootPath.isEmpty()) return DriveNoRoot;
  if (isNetworkFileSystem(v.fileSystemType)) return DriveRemote;
  if (v.fileSystemType == QLatin1String("iso9660") || v.fileSystemType == QLatin1String("udf") ||
      v.device.startsWith(QLatin1String("/dev/sr")))
    return DriveCdRom;
  if (v.fileSystemType == QLatin1String("tmpfs") || v.fileSystemType == QLatin1String("ramfs")) return DriveRamDisk;
  if (v.blockDevice) return v.removable ? DriveRemovable : DriveFixed;
  return DriveUnknown;
}

// ---------------------------------------------------------------- FileProperties

const FileSystem& FileProperties::fileSystem() const { return fs_ ? *fs_ : realFileSystem(); }

QString FileProperties::filePathText() const { return pathTextOfBytes(path_); }

QString FileProperties::baseName() const { return file_search::splitPath(filePathText(), file_search::NamePart); }

QString FileProperties::extension() const { return file_search::splitPath(filePathText(), file_search::ExtensionPart); }

// Cuts the bytes after the last slash directly instead of joining name and extension through
// splitPath, which would add a dot to "README".
QString FileProperties::fileName() const {
  const std::size_t slash = path_.rfind('/');
  return pathTextOfBytes(slash == std::string::npos ? std::string_view(path_) : std::string_view(path_).substr(slash + 1));
}

QString FileProperties::folder() const { return file_search::splitPath(filePathText(), file_search::FolderPart); }

std::int64_t FileProperties::size() const {
  const auto f = fileSystem().fileFacts(path_);
  return f ? f->size : 0;
}

QDateTime FileProperties::lastModified() const {
  const auto f = fileSystem().fileFacts(path_);
  return f ? file_search::fileTimeToDate(f->modified.seconds) : file_search::zeroDate();
}

QDateTime FileProperties::lastAccessed() const {
  const auto f = fileSystem().fileFacts(path_);
  return f ? file_search::fileTimeToDate(f->accessed.seconds) : file_search::zeroDate();
}

QDateTime FileProperties::created() const {
  const auto f = fileSystem().fileFacts(path_);
  if (!f) return file_search::zeroDate();
  return file_search::fileTimeToDate(f->born ? f->born->seconds : f->modified.seconds);
}

long FileProperties::attributes() const {
  const auto f = fileSystem().fileFacts(path_);
  if (!f) return -1;
  long a = 0;
  if (!f->writable) a |= AttrReadOnly;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the first character is tested.
  // The size test keeps a path ending in "/" from being read past its end.
  const std::size_t slash = path_.rfind('/');
  if (path_.size() > slash + 1 && path_[slash + 1] == '.') a |= AttrHidden;
  if (S_ISDIR(f->mode)) a |= AttrDirectory;
  if (f->isLink) a |= AttrReparsePoint;
  // AttrNormal stands alone: it is reported when no other bit is set and is not combined with
  // them.
  return a ? a : AttrNormal;
}

QString FileProperties::shortName() const { return fileSystem().fileFacts(path_) ? filePathText() : QString(); }

QString FileProperties::expandedName() const { return shortName(); }

QString FileProperties::volumeRoot() const {
  const auto v = fileSystem().volumeFacts(path_);
  if (!v || v->rootPath.isEmpty()) return QString();
  return file_search::ensureSuffix(v->rootPath, "/");
}

bool FileProperties::onNetworkFileSystem() const {
  const auto v = fileSystem().volumeFacts(path_);
  return v && isNetworkFileSystem(v->fileSystemType);
}

long FileProperties::volumeType() const {
  const auto v = fileSystem().volumeFacts(path_);
  return v ? driveTypeOf(*v) : DriveNoRoot;
}

std::uint32_t FileProperties::volumeSerialNumber() const {
  const auto v = fileSystem().volumeFacts(path_);
  // Folds the upper 32 bits into the lower ones, so both halves count: 0x0000000100000002 gives 3.
  return v ? static_cast<std::uint32_t>(v->fsid ^ (v->fsid >> 32)) : 0;
}

QString FileProperties::volumeName() const {
  const auto v = fileSystem().volumeFacts(path_);
  return v ? v->label : QString();
}
