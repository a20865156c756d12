/*
 * Builds the segments that turn ticks into milliseconds from the song's division and its Set Tempo
 * events. Segments are collected with a start time of 0, ordered by tick behind entry 0, and then
 * timed in one forward pass, because each start depends on the segment before it.
 */
#include "engine/tempo_map.h"

#include <algorithm>

#include "formats/midi_file.h"

namespace {

double defaultMsPerTick(const Midifile& song) {
  if (song.divisionKind() == 1) {
    // A rate of 29 means 29.97 frames per second. As an example of the result, 25 frames of 40
    // ticks make 1000 ticks a second, 1 ms each.
    const double fps = song.framesPerSecond() == 29 ? 29.97 : double(song.framesPerSecond());
    const double perSecond = fps * song.resolution();
    return perSecond > 0 ? 1000.0 / perSecond : 0.0;
  }
  return song.ticksPerQuarter() > 0 ? 500.0 / song.ticksPerQuarter() : 0.0;
}

void recomputeStarts(TempoMapTable& map) {
  auto& s = map.segments;
  // With 1.25 ms per tick from tick 0, a segment starting at tick 480 starts at 600 ms.
  for (size_t k = 1; k < s.size(); ++k)
    s[k].tempoStartMs = s[k - 1].tempoStartMs + double(s[k].startTick - s[k - 1].startTick) * s[k - 1].tempoMsPerTick;
}

// Appends the Set Tempo segments of one track, in its event order (so in tick order).
void collectTempos(const Midifile& song, int track, std::vector<TempoSegment>& out) {
  const MidiTrack& t = song.tracks()[size_t(track - 1)];
  const double ppq = song.ticksPerQuarter();
  int64_t tick = 0;
  for (const MidiEvent& e : t.events) {
    tick += e.delta;
    if (!e.isMeta() || e.data1 != 0x51 || e.dataLength < 3) continue;
    const auto d = t.payload(e);
    const int tempo = (d[0] << 16) | (d[1] << 8) | d[2];
    if (tempo <= 0) continue;
    // Callers check hasTempoTiming first, so ppq is above 0. A tempo of 600,000 at 480 ticks per
    // quarter gives 600 / 480 = 1.25 ms per tick.
    out.push_back({(tempo / 1000.0) / ppq, 0.0, tick});
  }
}

bool hasTempoTiming(const Midifile& song) { return song.divisionKind() == 0 && song.ticksPerQuarter() > 0; }

bool byTick(const TempoSegment& a, const TempoSegment& b) { return a.startTick < b.startTick; }

}  // namespace

void getTempoChanges(TempoMapTable& map, const Midifile& song, int track) {
  if (map.segments.empty()) map.segments.push_back({defaultMsPerTick(song), 0.0, 0});
  if (track < 1 || track > song.trackCount() || !hasTempoTiming(song)) return;
  std::vector<TempoSegment> added;
  collectTempos(song, track, added);
  if (added.empty()) return;
  auto& s = map.segments;
  // Inserting may move the storage, so the boundary is taken from the result of insert.
  const auto mid = s.insert(s.end(), added.begin(), added.end());
  // Entry 0 stays first; at equal ticks the segments already there come first, so the new one wins.
  std::inplace_merge(s.begin() + 1, mid, s.end(), byTick);
  recomputeStarts(map);
}

void buildTempoMap(TempoMapTable& map, const Midifile& song) {
  map.segments.clear();
  map.segments.push_back({defaultMsPerTick(song), 0.0, 0});
  if (!hasTempoTiming(song)) return;
  for (int t = 1; t <= song.trackCount(); ++t) collectTempos(song, t, map.segments);
  // Being stable, the sort leaves the later track's tempo last at equal ticks, and tempoTimeAtTick
  // walks on to that one.
  std::stable_sort(map.segments.begin() + 1, map.segments.end(), byTick);
  recomputeStarts(map);
}
