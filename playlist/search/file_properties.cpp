#include "playlist/search/file_properties.h"

#include <QTimeZone>
#include <sys/stat.h>

#include "platform/file_system.h"

namespace ts {

QString Split_Path(const QString& path, int parts) {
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

QString Ensure_Suffix(const QString& text, const QString& suffix) {
  return text.endsWith(suffix) ? text : text + suffix;
}

QDateTime File_Time_To_Date(std::int64_t secondsSince1970) {
  return QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::LocalTime);
}

QDateTime Zero_Date() { return QDateTime(QDate(1601, 1, 1), QTime(0, 0), QTimeZone::utc()); }

}  // namespace ts

bool Is_Network_File_System(const QString& type) {
  static const char* const kinds[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs", "9p",
                                      "ceph", "fuse.ceph", "afs", "coda", "ncpfs", "glusterfs", "fuse.glusterfs",
                                      "davfs", "fuse.davfs2", "lustre", "gfs2", "ocfs2"};
  for (const char* k : kinds)
    if (type == QLatin1String(k)) return true;
  return false;
}

DriveType Drive_Type_Of(const VolumeFacts& v) {
  if (v.rootPath.isEmpty()) return DriveNoRoot;
  if (Is_Network_File_System(v.fileSystemType)) return DriveRemote;
  if (v.fileSystemType == QLatin1String("iso9660") || v.fileSystemType == QLatin1String("udf") ||
      v.device.startsWith(QLatin1String("/dev/sr")))
    return DriveCdRom;
  if (v.fileSystemType == QLatin1String("tmpfs") || v.fileSystemType == QLatin1String("ramfs")) return DriveRamDisk;
  if (v.blockDevice) return v.removable ? DriveRemovable : DriveFixed;
  return DriveUnknown;
}

// ---------------------------------------------------------------- clsFile

const FileSystem& clsFile::fileSystem() const { return fs_ ? *fs_ : Real_File_System(); }

QString clsFile::sFilenameText() const { return Path_Text_Of_Bytes(path_); }

QString clsFile::sName() const { return ts::Split_Path(sFilenameText(), ts::NamePart); }

QString clsFile::sExtension() const { return ts::Split_Path(sFilenameText(), ts::ExtensionPart); }

QString clsFile::sNameAndExtension() const {
  const std::size_t slash = path_.rfind('/');
  return Path_Text_Of_Bytes(slash == std::string::npos ? std::string_view(path_) : std::string_view(path_).substr(slash + 1));
}

QString clsFile::sPath() const { return ts::Split_Path(sFilenameText(), ts::FolderPart); }

std::int64_t clsFile::lSize() const {
  const auto f = fileSystem().fileFacts(path_);
  return f ? f->size : 0;
}

QDateTime clsFile::dLastModified() const {
  const auto f = fileSystem().fileFacts(path_);
  return f ? ts::File_Time_To_Date(f->modified.seconds) : ts::Zero_Date();
}

QDateTime clsFile::dLastAccessed() const {
  const auto f = fileSystem().fileFacts(path_);
  return f ? ts::File_Time_To_Date(f->accessed.seconds) : ts::Zero_Date();
}

QDateTime clsFile::dCreated() const {
  const auto f = fileSystem().fileFacts(path_);
  if (!f) return ts::Zero_Date();
  return ts::File_Time_To_Date(f->born ? f->born->seconds : f->modified.seconds);
}

long clsFile::eAttributes() const {
  const auto f = fileSystem().fileFacts(path_);
  if (!f) return -1;
  long a = 0;
  if (!f->writable) a |= AttrReadOnly;
  const std::size_t slash = path_.rfind('/');
  if (path_.size() > slash + 1 && path_[slash + 1] == '.') a |= AttrHidden;
  if (S_ISDIR(f->mode)) a |= AttrDirectory;
  if (f->isLink) a |= AttrReparsePoint;
  return a ? a : AttrNormal;
}

QString clsFile::sShortName() const { return fileSystem().fileFacts(path_) ? sFilenameText() : QString(); }

QString clsFile::sExpandedName() const { return sShortName(); }

QString clsFile::sPathRoot() const {
  const auto v = fileSystem().volumeFacts(path_);
  if (!v || v->rootPath.isEmpty()) return QString();
  return ts::Ensure_Suffix(v->rootPath, "/");
}

bool clsFile::bNetworkPath() const {
  const auto v = fileSystem().volumeFacts(path_);
  return v && Is_Network_File_System(v->fileSystemType);
}

long clsFile::eVolumeType() const {
  const auto v = fileSystem().volumeFacts(path_);
  return v ? Drive_Type_Of(*v) : DriveNoRoot;
}

std::uint32_t clsFile::lVolumeSerialNo() const {
  const auto v = fileSystem().volumeFacts(path_);
  return v ? static_cast<std::uint32_t>(v->fsid ^ (v->fsid >> 32)) : 0;
}

QString clsFile::sVolumeName() const {
  const auto v = fileSystem().volumeFacts(path_);
  return v ? v->label : QString();
}
