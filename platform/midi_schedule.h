#pragma once
// The timing core of the song port, free of threads and devices so that tests drive it with a
// virtual clock: message checks, the play order, and the playhead that maps wall time to queue time.
#include <cstdint>
#include <vector>

struct MidiQueuedMessage {
  int64_t timeMs = 0;     // after Start, at normal speed
  uint32_t seq = 0;       // queue order, to keep ties stable
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  int32_t userValue = 0;
};

// Latest time stamp a queue takes (about 115 days), so that no clock arithmetic can overflow.
constexpr int64_t kMidiMaxTimeMs = 10'000'000'000;

// Data bytes a channel message carries (1 or 2); 0 for anything that is not a channel message.
inline int midiDataByteCount(uint8_t status) {
  if (status < 0x80 || status >= 0xF0) return 0;
  const uint8_t kind = status & 0xF0;
  return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}
// A channel message (0x80..0xEF) whose data bytes are 0..127. Everything else (system, sysex,
// meta, a "none" value cast to a byte) must never reach a device.
inline bool midiShortMessageValid(uint8_t status, uint8_t data1, uint8_t data2) {
  const int n = midiDataByteCount(status);
  if (n == 0 || data1 > 127) return false;
  return n == 1 || data2 <= 127;
}
// Note off, or note on with velocity 0.
inline bool midiIsNoteOff(uint8_t status, uint8_t data2) {
  const uint8_t kind = status & 0xF0;
  return kind == 0x80 || (kind == 0x90 && data2 == 0);
}
// Play order: by time; at equal times note-offs first, so that a note repeated on the same key is
// not cut by its own predecessor's release; otherwise queue order.
void midiSortQueue(std::vector<MidiQueuedMessage>& messages);

// Wall time (ns, any monotonic origin) to queue time (ns), anchored once per start, speed change
// and resume: every due time is computed from the anchor, so rounding never accumulates.
class MidiPlayhead {
 public:
  void start(int64_t nowNs, int centiFactor);
  void setSpeed(int64_t nowNs, int centiFactor);
  void pause(int64_t nowNs);
  void resume(int64_t nowNs);
  bool paused() const { return paused_; }
  int centiFactor() const { return centi_; }
  int64_t queueNsAt(int64_t nowNs) const;
  // Wall time at which queue time `timeMs` is reached; INT64_MAX while paused.
  int64_t dueWallNs(int64_t timeMs) const;
  bool isDue(int64_t timeMs, int64_t nowNs) const { return queueNsAt(nowNs) >= timeMs * 1000000; }

 private:
  int64_t anchorWallNs_ = 0;
  int64_t anchorQueueNs_ = 0;
  int centi_ = 100;
  bool paused_ = false;
};
