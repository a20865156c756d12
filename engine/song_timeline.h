#pragma once
// A loaded song's channel events in play order with their times, merged from its tracks as far as
// a pass needs them: a pass from the beginning needs only the song's first seconds before it can
// sound, so the open of a long song waits for them alone and the rest is merged as it plays.
//
// Play order: by stamp (the time rounded to the millisecond), the earlier track first at equal
// stamps, each track's events in song order. What is merged is always the play order's first part:
// every event merged lies at or before every event not merged yet.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/channel_state.h"

class Midifile;
struct MidiEvent;

// Nearest integer, halves to the even one (12.5 gives 12, 13.5 gives 14); never negative.
inline int64_t roundStamp(double ms) {
  const double r = std::nearbyint(ms);
  if (!(r > 0)) return 0;  // also NaN
  return r > 9.0e15 ? int64_t(9.0e15) : int64_t(r);
}

class SongTimeline {
 public:
  struct Event {
    double ms;
    uint8_t status, data1, data2;
    int64_t stamp() const { return roundStamp(ms); }  // the millisecond it is queued at
  };
  static constexpr int64_t kEnd = std::numeric_limits<int64_t>::max();

  SongTimeline();
  ~SongTimeline();

  // Nothing merged, no song. The memory merged into is kept for the next song.
  void clear();
  // Starts over for `song` timed by `map`; both must stay as they are until clear() or the next
  // begin().
  void begin(const Midifile& song, const TempoMapTable& map);
  bool begun() const { return song_ != nullptr; }
  // Every channel event of the song is merged.
  bool complete() const { return cursors_.empty(); }

  // Merges on until every event stamped before `stamp` is in (kEnd: the whole song), or until
  // `budget` events more are in; false when the budget ran out first.
  bool mergeBefore(int64_t stamp, size_t budget = std::numeric_limits<size_t>::max());

  const std::vector<Event>& events() const { return events_; }
  size_t size() const { return events_.size(); }
  // The channel events of the whole song (merged or not): the most a pass can queue.
  size_t total() const { return total_; }

 private:
  struct Cursor {
    const MidiEvent* at = nullptr;
    const MidiEvent* end = nullptr;
    int64_t tick = 0;
    double ms = 0;
    int64_t stamp = 0;
    uint32_t track = 0;
    size_t segment = 0;  // of the tempo map, for tempoTimeAtTick
  };
  // Moves `c` to the next channel event from where it stands (counting the ticks of everything
  // passed); false at the end of its track.
  bool seek(Cursor& c) const;
  // Cursors ordered as a heap on (stamp, track): the front one holds the next event in play order.
  static bool later(const Cursor& a, const Cursor& b) {
    return a.stamp != b.stamp ? a.stamp > b.stamp : a.track > b.track;
  }
  void siftDown(size_t i);

  const Midifile* song_ = nullptr;
  const TempoMapTable* map_ = nullptr;
  std::vector<Cursor> cursors_;
  std::vector<Event> events_;
  size_t total_ = 0;
};
