#include "platform/smf_length.h"

#include <QFile>
#include <algorithm>
#include <map>

#include "platform/midi_constants.h"
#include "platform/midi_file.h"
#include "platform/regular_file.h"

namespace {
bool isNote(const MidiEvent& e) {
  const uint8_t kind = e.status & 0xF0;
  return e.isChannel() && (kind == midi::kNoteOn || kind == midi::kNoteOff);
}
}  // namespace

std::optional<double> smfLengthMs(const QByteArray& bytes) {
  qsizetype at = 0;
  // A RIFF MIDI file (RMID) carries the song in its "data" chunk.
  if (bytes.size() >= 20 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "RMID") {
    at = bytes.indexOf("MThd", 12);
    if (at < 0) return std::nullopt;
  }
  Midifile song;
  if (!song.LoadBytes(bytes.constData() + at, bytes.size() - at)) return std::nullopt;

  // Tempo changes of every track, in tick order (file order at equal ticks), and the last tick.
  std::multimap<uint64_t, uint32_t> tempos;
  uint64_t lastTick = 0;
  for (const MidiTrack& track : song.tracks()) {
    uint64_t tick = 0;
    for (const MidiEvent& e : track.events) {
      tick += e.delta;
      // A track read to its own end of track lasts to it. One cut short lasts only as far as the
      // notes read before the cut: the times of what follows them may come from the damage itself
      // (a cut-off track of 47 bytes would last six hours), and nothing after them sounds.
      if (!track.cutShort || isNote(e)) lastTick = std::max(lastTick, tick);
      if (e.isMeta() && e.data1 == 0x51 && e.dataLength >= 3) {
        const auto p = track.payload(e);
        tempos.emplace(tick, uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      }
    }
  }

  // A damaged song that never gets past its first tick has no length to tell: unknown, not 0.
  if (lastTick == 0 && song.damaged()) return std::nullopt;

  if (song.DivisionKind() == 1) {
    const int fps = song.FramesPerSecond();
    const double rate = fps == 29 ? 29.97 : fps;  // code 29 is 30 drop-frame
    return double(lastTick) * 1000.0 / (rate * song.Resolution());
  }
  const double division = song.TicksPerQuarter();
  double ms = 0;
  uint64_t from = 0;
  double usPerQuarter = 500000;
  for (const auto& [tick, tempo] : tempos) {
    if (tick >= lastTick) break;
    ms += double(tick - from) * usPerQuarter / 1000.0 / division;
    from = tick;
    if (tempo > 0) usPerQuarter = tempo;  // a tempo of 0 would stop time: ignored
  }
  ms += double(lastTick - from) * usPerQuarter / 1000.0 / division;
  return ms;
}

std::optional<double> smfLengthMs(const QString& path) {
  // A file far beyond any song is not read whole; a FIFO is never opened.
  const FileReadResult r = Read_Regular_File(path, Midifile::kMaxFileBytes, OverLimit::ReadPrefix);
  if (!r) return std::nullopt;
  return smfLengthMs(r.bytes);
}
