#pragma once
// The icons of the save-song window's folder tree and file list. A file system model asks its
// icon provider for an icon and a type of every entry of every folder it reads, hidden and
// filtered-out ones too, on the GUI thread: through the desktop's theme each is a MIME database
// lookup (the file opened and sniffed where its name does not tell) and an icon theme search. A
// folder of a few thousand songs and their notes then held the window frozen for a second.
//
// The lists show only folders and MIDI songs, and every folder, and every song, has the same icon:
// the theme's, looked up once for the first one met and kept. Entries the list does not show get
// none, and every entry the plain type "Folder" or "File" (no column shows it).
#include <QAbstractFileIconProvider>
#include <QIcon>
#include <QMutex>

class ListedFileIcons : public QAbstractFileIconProvider {
 public:
  enum class Listing { Folders, Songs };
  explicit ListedFileIcons(Listing listing);

  QIcon icon(IconType type) const override;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;

 private:
  enum Kind { Root, Folder, Song, KindCount };
  QIcon kept(Kind kind, const QFileInfo& first) const;

  const Listing listing_;
  mutable QMutex mutex_;  // the model may ask from its reading thread
  mutable QIcon icons_[KindCount];
  mutable bool looked_[KindCount] = {};
};
