#pragma once
// The desktop's trash (freedesktop Trash): files and folders moved there can be restored by the
// user. Real: QFile::moveToTrash, the home trash's folder made first (a new account has none);
// fake: moves into a folder of its own, or refuses, as scripted.
#include <QString>
#include <vector>

class FileTrash {
 public:
  virtual ~FileTrash() = default;
  // Moves the file or folder `path` to the trash. True with `pathInTrash` set (when given) to
  // where it went; false when there is no usable trash, with nothing moved.
  virtual bool moveToTrash(const QString& path, QString* pathInTrash = nullptr) = 0;
  // Puts back what moveToTrash moved from `originalPath` to `pathInTrash`, for an operation that
  // failed after its old file went to the trash. True when it is back in place.
  virtual bool restore(const QString& pathInTrash, const QString& originalPath) = 0;
};

class DesktopTrash : public FileTrash {
 public:
  bool moveToTrash(const QString& path, QString* pathInTrash = nullptr) override;
  bool restore(const QString& pathInTrash, const QString& originalPath) override;
};
