/*
 * Merges a song's tracks into one list of timed channel events, using a heap with one cursor for
 * each track that still has some. begin places the cursors and orders the heap; mergeBefore then
 * takes the front cursor's event, moves that cursor on and restores the order, so merging can stop
 * and resume between calls.
 */
#include "engine/song_timeline.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/tempo_map.h"
#include "formats/midi_file.h"

SongTimeline::SongTimeline() = default;
SongTimeline::~SongTimeline() = default;

bool SongTimeline::seek(Cursor& c) const {
  for (; c.at != c.end; ++c.at) {
    c.tick += c.at->delta;
    if (!c.at->isChannel()) continue;
    // The cursor keeps its own segment, so each track walks the tempo map forward just once.
    c.ms = tempoTimeAtTick(*map_, c.tick, c.segment);
    c.stamp = roundStamp(c.ms);
    return true;
  }
  return false;
}

void SongTimeline::clear() {
  song_ = nullptr;
  map_ = nullptr;
  cursors_.clear();
  events_.clear();
  total_ = 0;
}

void SongTimeline::begin(const Midifile& song, const TempoMapTable& map) {
  clear();
  song_ = &song;
  map_ = &map;
  uint32_t index = 0;
  for (const MidiTrack& track : song.tracks()) {
    total_ += track.events.size();
    Cursor c;
    c.at = track.events.data();
    c.end = c.at + track.events.size();
    c.track = index++;
    if (seek(c)) cursors_.push_back(c);
  }
  // Reserved, never touched until written: the memory of a long song is only taken as it is merged.
  events_.reserve(total_);
  // Starts at the last parent and works back to the root: with 5 cursors, index 1 and then 0.
  for (size_t i = cursors_.size() / 2; i-- > 0;) siftDown(i);
}

void SongTimeline::siftDown(size_t i) {
  const size_t n = cursors_.size();
  for (;;) {
    const size_t l = 2 * i + 1;
    if (l >= n) return;
    size_t m = l;
    if (l + 1 < n && later(cursors_[l], cursors_[l + 1])) m = l + 1;
    if (!later(cursors_[i], cursors_[m])) return;
    std::swap(cursors_[i], cursors_[m]);
    i = m;
  }
}

bool SongTimeline::mergeBefore(int64_t stamp, size_t budget) {
  while (!cursors_.empty() && cursors_.front().stamp < stamp) {
    // Tested only while an event is still due, so a budget of 2 with exactly 2 events due returns
    // true.
    if (budget-- == 0) return false;
    Cursor& c = cursors_.front();
    events_.push_back(Event{c.ms, c.at->status, c.at->data1, c.at->data2});
    ++c.at;
    if (!seek(c)) {
      cursors_.front() = cursors_.back();
      cursors_.pop_back();
    }
    if (!cursors_.empty()) siftDown(0);
  }
  return true;
}
