#pragma once
// One track written by absolute song times, for songs at division 1000 whose conductor track is
// conductorTrack(): 1 ms per tick until the tempo doubles at 4 s, 0.5 ms per tick after it. Every
// time given in whole milliseconds lands on a whole tick.
#include <cstdint>

#include "support/smf_builder.h"

namespace qvtest {

class TimedTrack {
 public:
  TimedTrack& at(double ms) {
    const uint32_t tick = uint32_t(ms < 4000 ? ms : 4000 + (ms - 4000) * 2);
    delta_ = tick - last_;
    last_ = tick;
    return *this;
  }
  TimedTrack& cc(int ch, int n, int v) { return put(0xB0 + ch - 1, n, v); }
  TimedTrack& program(int ch, int p) { return put(0xC0 + ch - 1, p, -1); }
  TimedTrack& bend(int ch, int v) { return put(0xE0 + ch - 1, v & 0x7F, v >> 7); }
  TimedTrack& pressure(int ch, int v) { return put(0xD0 + ch - 1, v, -1); }
  TimedTrack& on(int ch, int key) { return put(0x90 + ch - 1, key, 100); }
  TimedTrack& off(int ch, int key) { return put(0x80 + ch - 1, key, 0); }
  TimedTrack& note(int ch, int key, double from, double to) { return at(from).on(ch, key).at(to).off(ch, key); }
  TrackBytes bytes;

 private:
  TimedTrack& put(int status, int d1, int d2) {
    bytes.msg(delta_, status, d1, d2);
    delta_ = 0;
    return *this;
  }
  uint32_t last_ = 0, delta_ = 0;
};

// The tempo shape TimedTrack counts on.
inline TrackBytes conductorTrack() {
  TrackBytes t;
  t.tempo(0, 1000000).tempo(4000, 500000).end();
  return t;
}

}  // namespace qvtest
