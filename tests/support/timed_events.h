#pragma once
// Walks a loaded song for tests: every event of every track, track after track, with its absolute
// tick and its time through the tempo map as the queue times it.
#include <cstdint>

#include "engine/channel_state.h"
#include "engine/tempo_map.h"
#include "formats/midi_file.h"

namespace qvtest {

// fn(const MidiEvent&, int64_t tick, double ms)
template <class Fn>
void forEachTimedEvent(const Midifile& song, const TempoMapTable& map, Fn&& fn) {
  for (const MidiTrack& t : song.tracks()) {
    TempoWalker w(map);
    int64_t tick = 0;
    for (const MidiEvent& e : t.events) {
      tick += e.delta;
      fn(e, tick, w.timeAtTick(tick));
    }
  }
}

}  // namespace qvtest
