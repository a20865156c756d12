#pragma once
// The value queued with every MIDI message and handed back by the port when the message sounds.
// Times are 0 and above; notes lie in -1601..-100; programs at -2000 and below.
#include <cmath>
#include <cstdint>
#include <limits>

// The message's own queue time stamp in milliseconds.
constexpr int32_t timeMarker(int64_t stampMs) {
  return stampMs < 0 ? 0
                     : stampMs > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                      : int32_t(stampMs);
}
constexpr int32_t noteOnMarker(int ch) { return -(100 * ch + 1); }
// A note off, or a note on with velocity 0.
constexpr int32_t noteOffMarker(int ch) { return -(100 * ch); }
// A program change outside channel 10.
constexpr int32_t programMarker(int ch, int program) { return -(2000 * ch + program); }

enum class MarkerKind { Time, Zero, NoteOn, NoteOff, Program };

struct DecodedMarker {
  MarkerKind kind = MarkerKind::Zero;
  int timeMs = 0;   // Time
  int channel = 0;  // NoteOn, NoteOff, Program
  int program = 0;  // Program
};

inline DecodedMarker decodeEventMarker(int32_t v) {
  DecodedMarker d;
  if (v > 0) {
    d.kind = MarkerKind::Time;
    d.timeMs = v;
  } else if (v == 0) {
    d.kind = MarkerKind::Zero;
  } else if (v >= -1999) {
    d.channel = int(std::nearbyint(-double(v) / 100.0));
    d.kind = (v + 100 * d.channel < 0) ? MarkerKind::NoteOn : MarkerKind::NoteOff;
  } else {
    d.channel = int(std::nearbyint(-double(v) / 2000.0));
    d.kind = MarkerKind::Program;
    d.program = -(v + 2000 * d.channel);
  }
  return d;
}
