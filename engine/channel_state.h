#pragma once
// The per-channel song state table and the tempo map: plain data the song engine owns and the
// track panel, the saver and the queue read. Indexed by MIDI channel 1..16 (index 0 unused).
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One channel's state. A fresh one is that of a newly opened song: the channel plays,
// untransposed, with no program, no volume and no row.
struct ChannelState {
  bool muted = false;
  int transposeSemitones = 0;  // channel 10 is never transposed
  std::optional<int> program;      // the current program
  std::optional<int> songProgram;  // the program found in the song
  std::optional<int> volume;       // the current controller-7 value
  std::optional<int> songVolume;   // the first controller-7 value in the song
  std::optional<int> gridRow;      // the track-grid row that shows the channel
  // Which values the user set rather than the song: the picker, the sliders and bars, the
  // switches, and the settings a saved song carries. A new song clears them, and Reset clears
  // them for the values it gives back to the song.
  bool switchSetByUser = false;
  bool transposeSetByUser = false;
  bool programSetByUser = false;
  bool volumeSetByUser = false;
};

struct ChannelStateTable {
  // Channel ch, 1..16; entry 0 stands for no channel and stays as it is made.
  ChannelState& channel(int ch) { return channels[size_t(ch)]; }
  const ChannelState& channel(int ch) const { return channels[size_t(ch)]; }

  std::array<ChannelState, 17> channels{};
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
