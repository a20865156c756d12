#include "platform/smf_length.h"

#include <QFile>

#include "formats/midi_file.h"
#include "formats/regular_file.h"
#include "platform/smf_timeline.h"

std::optional<double> smfLengthMs(const QByteArray& bytes) {
  Midifile song;
  if (!song.loadBytes(bytes.constData(), bytes.size())) return std::nullopt;
  // A damaged song that never gets past its first tick has no length to tell: unknown, not 0.
  const double ms = smfLengthMs(song);
  if (ms <= 0 && song.damaged()) return std::nullopt;
  return ms;
}

std::optional<double> smfLengthMs(const QString& path) {
  // A file far beyond any song is not read whole; a FIFO is never opened.
  const FileReadResult r = readRegularFile(path, Midifile::kMaxFileBytes, OverLimit::ReadPrefix);
  if (!r) return std::nullopt;
  return smfLengthMs(r.bytes);
}
