#pragma once
// A file record of the search (FileProperties): one file named by its full byte path, answering questions
// about its name, size, times, attributes and volume. Each answer is read from the file system at
// the time it is asked; nothing is cached. The path and time procedures of the search are in `file_search`.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <filesystem>

class FileSystem;

namespace file_search {
// Parts of a path for splitPath, added together.
enum PathPart { NamePart = 1, ExtensionPart = 2, FolderPart = 4 };
// The parts asked for: the folder with its trailing "/", the name without extension, the extension
// (after "." when something stands before it). "README" gives "README." for name and extension.
QString splitPath(const QString& path, int parts);
// The text with `suffix` appended unless it already ends with it.
QString ensureSuffix(const QString& text, const QString& suffix);
// The date-time of a file time in local time, as file managers and `ls -l` show it; whole seconds.
QDateTime fileTimeToDate(std::int64_t secondsSince1970);
// The date-time of a file that cannot be read: 1 January 1601, 00:00:00 UTC.
QDateTime zeroDate();
}  // namespace file_search

// The drive-type codes the search keeps for a volume.
enum DriveType : long {
  DriveUnknown = 0,    // a volume of no known kind (overlay and the like)
  DriveNoRoot = 1,     // no volume found
  DriveRemovable = 2,  // a block device the kernel marks removable
  DriveFixed = 3,      // any other block device
  DriveRemote = 4,     // a network file system
  DriveCdRom = 5,      // iso9660, udf, /dev/sr*
  DriveRamDisk = 6,    // tmpfs, ramfs
};
struct VolumeFacts;
DriveType driveTypeOf(const VolumeFacts& volume);
// A network file system by its type name (nfs, cifs, fuse.sshfs, ...).
bool isNetworkFileSystem(const QString& fileSystemType);

// The Windows attribute bits the record reports, built from what the file system says.
enum FileAttribute : long {
  AttrReadOnly = 0x01, AttrHidden = 0x02, AttrDirectory = 0x10, AttrNormal = 0x80, AttrReparsePoint = 0x400,
};

class FileProperties {
 public:
  FileProperties() = default;
  // The path as bytes (a record costs only these).
  explicit FileProperties(std::string path, const FileSystem* fileSystem = nullptr)
      : path_(std::move(path)), fs_(fileSystem) {}
  explicit FileProperties(const std::filesystem::path& path, const FileSystem* fileSystem = nullptr)
      : FileProperties(path.native(), fileSystem) {}

  // The full path as bytes, as a path, and as text.
  const std::string& pathBytes() const { return path_; }
  std::filesystem::path filePath() const { return path_; }
  void setFilePath(const std::filesystem::path& path) { path_ = path.native(); }
  QString filePathText() const;

  // Names. The file name is the real one ("README", never "README.").
  QString baseName() const;   // without its extension
  QString extension() const;  // without its dot
  QString fileName() const;   // the file's own name
  QString folder() const;     // its folder with a trailing "/"

  // Facts, read afresh each time; a file that cannot be read gives size 0 and the zero date.
  std::int64_t size() const;
  QDateTime lastModified() const;
  QDateTime lastAccessed() const;
  QDateTime created() const;  // the birth time where the file system keeps one, else the last-write time
  long attributes() const;    // -1 when the file cannot be read
  QString shortName() const;  // there are no short names: the path, "" when it does not exist
  QString expandedName() const;

  // Its volume.
  QString driveLetter() const { return QString(); }  // no drive letters here
  QString volumeRoot() const;  // the mount point with a trailing "/", "" when unknown
  bool onNetworkFileSystem() const;
  // A share is reached through its mount point here, never named by a "//server/share" path.
  bool isNetworkSharePath() const { return false; }
  bool isServerPath() const { return false; }
  bool isServerSharePath() const { return false; }
  long volumeType() const;
  bool onFixedDisk() const { return volumeType() == DriveFixed; }
  std::uint32_t volumeSerialNumber() const;  // 0 when the file cannot be read
  QString volumeName() const;

 private:
  const FileSystem& fileSystem() const;
  std::string path_;
  const FileSystem* fs_ = nullptr;  // null: the real one
};
