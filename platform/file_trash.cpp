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
