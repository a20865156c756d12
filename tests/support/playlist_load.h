#pragma once
// A playlist file's load run to its end, for tests and benchmarks that look at the list it made:
// the events run until the load's own step is over.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <optional>

#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"

namespace qvtest {
// How the load of `file` ended (nothing when it had not ended within a minute).
inline std::optional<PlaylistLoadEnd> loadPlaylistToEnd(PlaylistModel& m, const QString& file, const QString& flag) {
  std::optional<PlaylistLoadEnd> ended;
  loadPlaylist(m, file, flag, [&ended](PlaylistLoadEnd end) { ended = end; });
  QElapsedTimer t;
  t.start();
  while (!ended && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return ended;
}
// True when the load of `file` added its entries.
inline bool loadPlaylistNow(PlaylistModel& m, const QString& file, const QString& flag) {
  return loadPlaylistToEnd(m, file, flag) == PlaylistLoadEnd::Loaded;
}
}  // namespace qvtest
