/*
 * Sorts queued messages into play order and maps wall time to queue time along a straight line
 * from an anchor pair, which speed changes, pauses and resumes move so that time already played
 * keeps its value.
 */
#include "platform/midi_schedule.h"

#include <algorithm>
#include <limits>

void midiSortQueue(std::vector<MidiQueuedMessage>& messages) {
  std::sort(messages.begin(), messages.end(), [](const MidiQueuedMessage& a, const MidiQueuedMessage& b) {
    if (a.timeMs != b.timeMs) return a.timeMs < b.timeMs;
    const bool offA = midiIsNoteOff(a.status, a.data2), offB = midiIsNoteOff(b.status, b.data2);
    if (offA != offB) return offA;
    return a.seq < b.seq;
  });
}

void MidiPlayhead::start(int64_t nowNs, int centiFactor) {
  anchorWallNs_ = nowNs;
  anchorQueueNs_ = 0;
  centi_ = centiFactor > 0 ? centiFactor : 100;
  paused_ = false;
}

int64_t MidiPlayhead::queueNsAt(int64_t nowNs) const {
  if (paused_) return anchorQueueNs_;
  return anchorQueueNs_ + (nowNs - anchorWallNs_) * centi_ / 100;
}

void MidiPlayhead::setSpeed(int64_t nowNs, int centiFactor) {
  if (centiFactor <= 0) return;
  if (!paused_) {
    // Taken before centi_ changes, so that time already elapsed counts at the old speed.
    anchorQueueNs_ = queueNsAt(nowNs);
    anchorWallNs_ = nowNs;
  }
  centi_ = centiFactor;
}

void MidiPlayhead::pause(int64_t nowNs) {
  if (paused_) return;
  anchorQueueNs_ = queueNsAt(nowNs);
  anchorWallNs_ = nowNs;
  paused_ = true;
}

void MidiPlayhead::resume(int64_t nowNs) {
  if (!paused_) return;
  anchorWallNs_ = nowNs;
  paused_ = false;
}

int64_t MidiPlayhead::dueWallNs(int64_t timeMs) const {
  if (paused_) return std::numeric_limits<int64_t>::max();
  const int64_t ahead = timeMs * 1000000 - anchorQueueNs_;
  if (ahead <= 0) return anchorWallNs_ + ahead;  // already due
  // Rounded up, so that at the returned time isDue() holds.
  return anchorWallNs_ + (ahead * 100 + centi_ - 1) / centi_;
}
