#include "platform/start_song.h"

#include <QFile>
#include <atomic>

#include "start/process_start.h"
#include "start/regular_file_open.h"

bool isTheStartSong(const QString& path) {
  const ProcessStart* start = processStart();
  const StartSong* song = start ? start->song() : nullptr;
  if (!song || !song->midi) return false;
  // The program names the file its own way (made absolute, from an address): the file itself tells.
  FileIdentity now;
  int64_t size = 0;
  return regularFileStatus(QFile::encodeName(path).constData(), &size, nullptr, &now) == FileReadStatus::Ok &&
         now == song->identity;
}

bool takeSongReadAtStart(const QString& path, QByteArray* bytes) {
  // Given once for each start (the program has one; tests make several).
  static std::atomic<const ProcessStart*> takenFrom{nullptr};
  const ProcessStart* start = processStart();
  const StartSong* song = start ? start->song() : nullptr;
  if (!song || song->bytes.empty() || takenFrom.load() == start || !isTheStartSong(path)) return false;
  if (takenFrom.exchange(start) == start) return false;
  *bytes = QByteArray::fromStdString(song->bytes);
  return true;
}
