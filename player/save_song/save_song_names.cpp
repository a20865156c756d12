#include "player/save_song/save_song_names.h"

#include <QDir>

#include "app/core_paths.h"
#include "app/shared_procs.h"

namespace {
const QString kSavedMark = QStringLiteral("_(V).MID");
}

QString proposedSongName(const QString& chosenFile) {
  const QString name = fileNameOf(chosenFile);
  if (name.contains(kSavedMark)) return name;
  // Most songs have a three-letter extension, whose four characters give way; a longer or
  // missing one must not eat into the name.
  if (name.size() > 4 && name.at(name.size() - 4) == QLatin1Char('.')) return name.left(name.size() - 4) + kSavedMark;
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot > 0 ? name.left(dot) : name) + kSavedMark;
}

SaveNames buildSaveNames(const QString& nameBox, const QString& folderPath, const QString& suffix) {
  SaveNames r;
  const QString folder = withTrailingSlash(folderPath);
  if (nameBox.isEmpty() || nameBox == folderPath || nameBox == folder) return r;
  QString name = nameBox;
  const QString ending = QLatin1Char('.') + suffix;
  // Blanks typed after the extension go before it is looked for: "a.MID " names a.MID.
  auto chopBlanks = [&name] {
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
  };
  chopBlanks();
  if (name.right(ending.size()).toUpper() == ending.toUpper()) name.chop(ending.size());
  chopBlanks();
  name += ending;
  r.lastFolder = folder;
  if (name.contains(QLatin1Char('/'))) {
    if (name.startsWith(QStringLiteral("~/"))) name = QDir::homePath() + name.mid(1);
    else if (!name.startsWith(QLatin1Char('/'))) name = folder + name;
    r.targetPath = QDir::cleanPath(name);
    r.lastFolder = folderOfPath(r.targetPath);
  } else {
    r.targetPath = folder + name;
  }
  r.notesFile = r.targetPath.left(r.targetPath.size() - 4) + QStringLiteral(".txt");
  r.valid = true;
  return r;
}
