#include "platform/file_trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The folder the home trash lives in ($XDG_DATA_HOME, ~/.local/share), made when missing as the
// desktop's base-directory rules ask (each level the user's alone). A new account has none yet,
// and Qt makes the trash only inside an existing one: without it, Qt took the working folder for
// the trash and put files/ and info/ there.
bool haveDataHome() {
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dataHome.isEmpty()) return false;
  QStringList missing;
  for (QFileInfo at(QDir::cleanPath(dataHome)); !at.exists() && !at.isSymLink(); at.setFile(at.absolutePath())) {
    missing.prepend(at.absoluteFilePath());
    if (at.isRoot()) break;
  }
  for (const QString& folder : missing)
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && !QFileInfo(folder).isDir()) return false;
  return QFileInfo(dataHome).isDir();
}

// Where Qt put an item is a trash's files/ folder: the home trash, or the one of the item's
// partition (".Trash-<uid>" or ".Trash/<uid>" at its top).
bool inATrash(const QString& where) {
  const QDir files = QFileInfo(where).dir();
  if (files.dirName() != QStringLiteral("files")) return false;
  const QFileInfo trash(files.absolutePath() + QStringLiteral("/.."));
  const QString uid = QString::number(::getuid());
  const QString home =
      QFileInfo(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"))
          .canonicalFilePath();
  const QString name = QFileInfo(trash.canonicalFilePath()).fileName();
  const QString parentName = QFileInfo(QFileInfo(trash.canonicalFilePath()).absolutePath()).fileName();
  return (!home.isEmpty() && trash.canonicalFilePath() == home) || name == QStringLiteral(".Trash-") + uid ||
         (name == uid && parentName == QStringLiteral(".Trash"));
}
}  // namespace

bool DesktopTrash::moveToTrash(const QString& path, QString* pathInTrash) {
  if (!haveDataHome()) return false;
  QString where;
  if (!QFile::moveToTrash(path, &where)) return false;
  if (!inATrash(where)) {
    // Somewhere that is no trash: put back, and nothing was moved.
    restore(where, path);
    return false;
  }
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
