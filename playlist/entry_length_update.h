#pragma once
// The playlist learns a file's real length once the player has played it through.
#include <QString>

class PlaylistModel;

// Every entry of `path` whose length text differs from `lengthMs` takes the new length. Returns how
// many entries changed.
int setEntryLength(PlaylistModel& model, const QString& path, qint64 lengthMs);
