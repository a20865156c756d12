#pragma once
// The per-channel song state table and the tempo map: plain data shared by the song engine,
// the player and the companion windows. Indexed by MIDI channel 1..16 (index 0 unused).
#include <array>
#include <cstdint>
#include <vector>

struct ChannelStateTable {
  using Column = std::array<int16_t, 17>;
  Column ChannelOn{};         // -1 plays, 0 muted
  Column ChannelTranspose{};  // semitones; channel 10 is never transposed
  Column ChannelProgram{};    // current program, -1 none
  Column FileProgram{};       // program found in the song, -1 none
  Column ChannelVolume{};     // current controller-7 value, -1 none
  Column FileVolume{};        // first controller-7 value in the song, -1 none
  Column ChannelRow{};        // track-grid row of the channel, -1 when no row shows it
};

struct TempoSegment {
  double TempoMsPerTick = 0.0;
  double TempoStartMs = 0.0;
  int64_t startTick = 0;
};

// A growing list of segments in tick order; entry 0 holds the default 500,000 us per quarter note.
struct TempoMapTable {
  std::vector<TempoSegment> segments;
  int TempoCount() const { return static_cast<int>(segments.size()); }
};
