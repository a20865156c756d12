// Feeds arbitrary bytes to the playlist reader under each name; whatever it reads, written in each
// of the five formats, must read back the same entries (nested playlists aside, which readers skip).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "playlist/playlist_files.h"
#include "playlist/playlist_line.h"

namespace {
const char* const kNames[] = {"/pl/list.m3u", "/pl/list.pls", "/pl/list.asx", "/pl/list.wpl", "/pl/list.pll"};
const PlaylistKind kKinds[] = {PlaylistKind::PLL, PlaylistKind::M3U, PlaylistKind::PLS, PlaylistKind::ASX,
                               PlaylistKind::WPL};

bool nested(const QString& e) {
  const QString u = e.toUpper();
  return u.endsWith(QLatin1String(".ASX")) || u.endsWith(QLatin1String(".WPL"));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  const PlaylistReadResult r = readPlaylistBytes(bytes, QString::fromLatin1(kNames[data[0] % 5]));
  if (r.status != PlaylistReadStatus::Ok && !r.entries.isEmpty()) abort();
  QStringList entries;
  for (const QString& e : r.entries) {
    if (e.isEmpty() || hasControlCharacter(e)) abort();    // never handed on
    if (!nested(e)) entries << e;
  }
  if (entries.isEmpty()) return 0;
  QList<PlaylistEntry> lines;
  for (int i = 0; i < entries.size(); ++i)
    lines << PlaylistLine::entryFor(i + 1, entries.at(i), durationText(i * 1000, true), QStringLiteral("/"));
  for (PlaylistKind k : kKinds) {
    const QByteArray written = writePlaylist(k, lines, QStringLiteral("list"));
    const PlaylistReadResult back = readPlaylistBytes(written, QStringLiteral("/pl/list.pll"));
    if (back.status != PlaylistReadStatus::Ok || back.entries != entries) abort();
  }
  return 0;
}
