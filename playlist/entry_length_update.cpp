/*
 * Writes a newly found length into the matching playlist entries, gathering the changes first and
 * handing them to the model in one call.
 */
#include "playlist/entry_length_update.h"

#include "playlist/playlist_line.h"
#include "playlist/playlist_model.h"

int setEntryLength(PlaylistModel& model, const QString& path, qint64 lengthMs) {
  if (path.isEmpty() || lengthMs <= 0) return 0;
  const QString length = durationText(lengthMs, true);
  QList<std::pair<int, QString>> changed;
  for (int i = 0; i < model.count(); ++i) {
    const PlaylistEntry& e = model.entry(i);
    // Padding around the text is no difference.
    if (e.path == path && e.length.trimmed() != length.trimmed()) changed.push_back({i, length});
  }
  model.setLengths(changed);
  return int(changed.size());
}
