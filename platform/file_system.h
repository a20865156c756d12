#pragma once
// Files, folders and volumes as the search sees them: folder listings with each entry's kind, a
// file's facts (size, times, links, identity) and the facts of the volume it lies on. Paths are
// byte paths (std::filesystem::path), so names that are not valid UTF-8 are listed and reached.
// Real backend: POSIX (openat, fdopendir, statx, statvfs) and QStorageInfo. Fake: an in-memory tree.
#include <QString>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class EntryKind {
  File,    // a regular file, or a link to one
  Folder,  // a folder itself (a link to a folder is Other: links to folders are never entered)
  Other,   // a link to a folder, a dangling link, a FIFO, a device, a socket
};

struct FolderEntry {
  std::string name;  // the raw bytes of the name
  EntryKind kind = EntryKind::Other;
};

struct FolderListing {
  std::uint64_t device = 0;  // the folder's file system and its identity on it
  std::uint64_t inode = 0;
  std::vector<FolderEntry> entries;  // without "." and ".."; in the order the system gives
};

// Seconds since 1970-01-01 UTC and nanoseconds.
struct FileTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
};

struct FileFacts {
  std::int64_t size = 0;
  FileTime modified, accessed;
  std::optional<FileTime> born;  // when the file system records the creation time
  std::uint32_t mode = 0;        // st_mode: type and permission bits
  std::uint64_t links = 0, inode = 0, device = 0;
  bool writable = false;   // the user may write it
  bool isLink = false;     // the path itself is a symbolic link (the other facts are its target's)
};

struct VolumeFacts {
  QString rootPath;        // the mount point, without a trailing "/" (except "/" itself)
  QString label;           // the file system's name for itself, "" when it has none
  QString fileSystemType;  // "ext4", "nfs4", "tmpfs", ...
  QString device;          // "/dev/sda1", "server:/share", "tmpfs", ...
  std::uint64_t fsid = 0;
  std::uint32_t maxNameLength = 0;
  bool readOnly = false;
  bool removable = false;  // a block device the kernel marks removable
  bool blockDevice = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Lists a folder. `followLink`: the folder may be reached through a symbolic link (a folder the
  // user typed); false refuses one (a subfolder found in a listing). Nothing when it cannot be
  // listed (missing, refused, not a folder).
  virtual std::optional<FolderListing> listFolder(const std::filesystem::path& folder, bool followLink) const = 0;
  // The facts of a file (of a link's target); nothing when they cannot be read.
  virtual std::optional<FileFacts> fileFacts(const std::filesystem::path& path) const = 0;
  // The volume a path lies on; nothing for a path that does not exist.
  virtual std::optional<VolumeFacts> volumeFacts(const std::filesystem::path& path) const = 0;
};

class PosixFileSystem : public FileSystem {
 public:
  std::optional<FolderListing> listFolder(const std::filesystem::path& folder, bool followLink) const override;
  std::optional<FileFacts> fileFacts(const std::filesystem::path& path) const override;
  std::optional<VolumeFacts> volumeFacts(const std::filesystem::path& path) const override;
};

// The program's file system.
FileSystem& realFileSystem();

// The text of a byte path for showing and for the program's text paths.
QString pathText(const std::filesystem::path& path);
QString pathTextOfBytes(std::string_view bytes);
// The byte path of a text path.
std::filesystem::path pathOfText(const QString& text);

// A text path through which the file can be opened by any part of the program, also when its name
// is not valid UTF-8 (and so has no faithful text form): while this object lives such a file is
// held open and reached through its /proc/self/fd entry. Empty when the file cannot be opened.
// Only regular files are opened (a FIFO or a device would block a reader).
class OpenablePath {
 public:
  explicit OpenablePath(const std::filesystem::path& path);
  ~OpenablePath();
  OpenablePath(const OpenablePath&) = delete;
  OpenablePath& operator=(const OpenablePath&) = delete;
  const QString& text() const { return text_; }
  bool isOpen() const { return !text_.isEmpty(); }

 private:
  int fd_ = -1;
  QString text_;
};
