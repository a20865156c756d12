#pragma once
// The tempo map of a loaded song: segments of constant milliseconds per tick, in tick order.
// Entry 0 is the default of 500,000 microseconds per quarter note from tick 0 on. An SMPTE song
// has entry 0 alone, at 1000 / (frames per second x ticks per frame) ms per tick: its Set Tempo
// events do not change its timing.
#include <cstdint>

#include <cstddef>

#include "engine/channel_state.h"

class Midifile;

// Adds the Set Tempo events of `track` (1..trackCount) to the map, in tick order among the
// segments already there (a later one at the same tick wins), and recomputes the start times.
// An empty map first gets entry 0. A Set Tempo of 0 microseconds (or too short to hold a tempo)
// is no tempo and is passed over.
void getTempoChanges(TempoMapTable& map, const Midifile& song, int track);

// The whole map, from every track: it must stand before any track is queued, so that tempo
// changes in later tracks time the earlier tracks too.
void buildTempoMap(TempoMapTable& map, const Midifile& song);

// Converts tick positions to milliseconds through the map. Ticks must not go backwards between
// calls; the segment index only moves forward, so a track is timed in one pass.
// The time (ms) of `tick`, walking the segments forward from `segment`, which is left at the
// tick's segment for the next, later tick.
inline double tempoTimeAtTick(const TempoMapTable& map, int64_t tick, size_t& segment) {
  const auto& s = map.segments;
  if (s.empty()) return 0.0;
  while (segment + 1 < s.size() && s[segment + 1].startTick <= tick) ++segment;
  const TempoSegment& seg = s[segment];
  return seg.tempoStartMs + double(tick - seg.startTick) * seg.tempoMsPerTick;
}

class TempoWalker {
 public:
  explicit TempoWalker(const TempoMapTable& map) : map_(map) {}
  double timeAtTick(int64_t tick) { return tempoTimeAtTick(map_, tick, k_); }

 private:
  const TempoMapTable& map_;
  size_t k_ = 0;
};
