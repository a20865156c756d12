#pragma once
// The names of the save-song window: the name it proposes for the copy and the target path and
// notes file it builds from the name box.
#include <QString>

// The song's file name with its extension replaced by "_(V).MID"; a name that already holds
// "_(V).MID" (exact case) is kept. A name with no extension gets the suffix added.
QString proposedSongName(const QString& chosenFile);

struct SaveNames {
  bool valid = false;   // false: empty, or the folder itself; the target stays as it was
  QString targetPath;   // always ends in "." + suffix
  QString notesFile;    // the target with ".txt" for its last four characters
  QString lastFolder;   // the folder the target lies in
};

// The target built from the name box's text: trailing blanks, then a trailing "." + suffix (any
// case) and the blanks before it go and "." + suffix is added; a name holding "/" is a path as typed ("~/" the home
// folder, a relative one below `folderPath`), any other name lies in `folderPath`.
SaveNames buildSaveNames(const QString& nameBox, const QString& folderPath, const QString& suffix = QStringLiteral("MID"));
