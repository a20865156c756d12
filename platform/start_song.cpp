#include "platform/start_song.h"

#include <QFile>
#include <atomic>

#include "start/process_start.h"
#include "start/regular_file_open.h"

bool takeSongReadAtStart(const QString& path, QByteArray* bytes) {
  // Given once for each start (the program has one; tests make several).
  static std::atomic<const ProcessStart*> takenFrom{nullptr};
  const ProcessStart* start = processStart();
  const StartSong* song = start ? start->song() : nullptr;
  if (!song || !song->midi || song->bytes.empty() || takenFrom.load() == start) return false;
  // The program names the file its own way (made absolute, from an address): the file itself tells.
  FileIdentity now;
  int64_t size = 0;
  if (regularFileStatus(QFile::encodeName(path).constData(), &size, nullptr, &now) != FileReadStatus::Ok ||
      !(now == song->identity))
    return false;
  if (takenFrom.exchange(start) == start) return false;
  *bytes = QByteArray::fromStdString(song->bytes);
  return true;
}
