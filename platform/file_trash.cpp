#include "platform/file_trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool DesktopTrash::moveToTrash(const QString& path, QString* pathInTrash) {
  QString where;
  if (!QFile::moveToTrash(path, &where)) return false;
  if (pathInTrash) *pathInTrash = where;
  return true;
}

bool DesktopTrash::restore(const QString& pathInTrash, const QString& originalPath) {
  if (!QDir().rename(pathInTrash, originalPath)) return false;
  // The trash's record of the item: <trash>/info/<name>.trashinfo beside <trash>/files/<name>.
  const QFileInfo inTrash(pathInTrash);
  QFile::remove(inTrash.dir().absoluteFilePath(QStringLiteral("../info/") + inTrash.fileName() +
                                               QStringLiteral(".trashinfo")));
  return true;
}

bool FakeTrash::moveToTrash(const QString& path, QString* pathInTrash) {
  if (!available || !QFileInfo::exists(path)) return false;
  QDir().mkpath(folder_);
  const QString where = folder_ + QStringLiteral("/%1-").arg(++serial_) + QFileInfo(path).fileName();
  if (!QDir().rename(path, where)) return false;
  trashed.push_back(path);
  if (pathInTrash) *pathInTrash = where;
  return true;
}

bool FakeTrash::restore(const QString& pathInTrash, const QString& originalPath) {
  return QDir().rename(pathInTrash, originalPath);
}
