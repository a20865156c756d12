#include "playlist/entry_length_update.h"

#include "playlist/playlist_line.h"
#include "playlist/playlist_model.h"

int Set_Entry_Length(PlaylistModel& model, const QString& path, qint64 lengthMs) {
  if (path.isEmpty() || lengthMs <= 0) return 0;
  const QString length = DurationText(lengthMs, true);
  int changed = 0;
  for (int i = 0; i < model.count(); ++i) {
    const QString line = model.line(i);
    if (PlaylistLine::pathOf(line) != path || PlaylistLine::lengthField(line) == length.trimmed()) continue;
    bool ok = false;
    const int number = PlaylistLine::numberOf(line).toInt(&ok);
    if (!ok) continue;
    model.setLine(i, PlaylistLine::build(number, path, length, QStringLiteral("/")));
    ++changed;
  }
  return changed;
}
