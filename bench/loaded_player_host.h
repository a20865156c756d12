#pragma once
// The playlist's view of a player with a file loaded, so that a load selects its first entry and
// plays nothing; it keeps the chosen file as the player would.
#include <QString>

#include "playlist/playlist_host.h"

struct LoadedPlayerHost : NullPlaylistHost {
  QString chosen;
  QString currentFile() const override { return QStringLiteral("/loaded.mp3"); }
  QString chosenFile() const override { return chosen; }
  void setChosenFile(const QString& file) override { chosen = file; }
};
