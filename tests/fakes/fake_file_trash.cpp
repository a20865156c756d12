/*
 * Trashes a file by renaming it into a folder on disk, so restoring is the rename back.
 */
#include "fakes/fake_file_trash.h"

#include <QDir>
#include <QFileInfo>

bool FakeTrash::moveToTrash(const QString& path, QString* pathInTrash) {
  if (!available || !QFileInfo::exists(path)) return false;
  QDir().mkpath(folder_);
  // The serial keeps two files of one name apart: "1-a.mid", then "2-a.mid".
  const QString where = folder_ + QStringLiteral("/%1-").arg(++serial_) + QFileInfo(path).fileName();
  if (!QDir().rename(path, where)) return false;
  trashed.push_back(path);
  if (pathInTrash) *pathInTrash = where;
  return true;
}

bool FakeTrash::restore(const QString& pathInTrash, const QString& originalPath) {
  return QDir().rename(pathInTrash, originalPath);
}
