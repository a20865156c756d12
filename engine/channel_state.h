#pragma once
// The per-channel song state table and the tempo map: plain data the song engine owns and the
// track panel, the saver and the queue read. Indexed by MIDI channel 1..16 (index 0 unused).
#include <array>
#include <cstdint>
#include <vector>

struct ChannelStateTable {
  using Column = std::array<int16_t, 17>;
  // A fresh table holds the state of a newly opened song: every channel plays, untransposed,
  // with no program, no volume and no row.
  static constexpr Column filled(int16_t v) {
    Column c{};
    c.fill(v);
    return c;
  }
  Column channelOn = filled(-1);       // -1 plays, 0 muted
  Column channelTranspose{};           // semitones; channel 10 is never transposed
  Column channelProgram = filled(-1);  // current program, -1 none
  Column fileProgram = filled(-1);     // program found in the song, -1 none
  Column channelVolume = filled(-1);   // current controller-7 value, -1 none
  Column fileVolume = filled(-1);      // first controller-7 value in the song, -1 none
  Column channelRow = filled(-1);      // track-grid row of the channel, -1 when no row shows it
  // Which values the user set (1) rather than the song (0): the picker, the sliders and bars, the
  // switches, and the settings a saved song carries. A new song clears them, and Reset clears
  // them for the values it gives back to the song.
  Column onByUser{};
  Column transposeByUser{};
  Column programByUser{};
  Column volumeByUser{};
};

struct TempoSegment {
  double tempoMsPerTick = 0.0;
  double tempoStartMs = 0.0;
  int64_t startTick = 0;
};

// A growing list of segments in tick order; entry 0 holds the default 500,000 us per quarter note.
struct TempoMapTable {
  std::vector<TempoSegment> segments;
  int tempoCount() const { return static_cast<int>(segments.size()); }
};
