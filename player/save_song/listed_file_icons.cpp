#include "player/save_song/listed_file_icons.h"

#include <QFileInfo>
#include <QMutexLocker>

ListedFileIcons::ListedFileIcons(Listing listing) : listing_(listing) {}

QIcon ListedFileIcons::icon(IconType type) const { return QAbstractFileIconProvider::icon(type); }

QIcon ListedFileIcons::icon(const QFileInfo& info) const {
  if (info.isDir()) return kept(info.isRoot() ? Root : Folder, info);
  // The file list shows only the songs its name filter lets through, all of one kind.
  if (listing_ == Listing::Songs && info.suffix().compare(QLatin1String("mid"), Qt::CaseInsensitive) == 0)
    return kept(Song, info);
  return QIcon();
}

QString ListedFileIcons::type(const QFileInfo& info) const {
  // Not shown, but never empty: the model takes an entry without a type for one it has not read
  // yet, and would never list it.
  return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
}

QIcon ListedFileIcons::kept(Kind kind, const QFileInfo& first) const {
  QMutexLocker lock(&mutex_);
  if (!looked_[kind]) {
    icons_[kind] = QAbstractFileIconProvider::icon(first);
    looked_[kind] = true;
  }
  return icons_[kind];
}
