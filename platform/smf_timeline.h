#pragma once
// A song as a listener hears it played through: its tempo map over every track and its channel
// messages in time order. Used by the media player's MIDI path and the song-length reader; the
// song engine has its own queueing with the track panel's changes.
#include <cstdint>
#include <utility>
#include <vector>

class Midifile;

// Tick to milliseconds: Set Tempo events of every track in tick order (at equal ticks the later
// one wins), SMPTE songs at their frame rate with tempo events ignored.
class SmfTempoMap {
 public:
  explicit SmfTempoMap(const Midifile& song);
  // Set Tempo events (tick, microseconds per quarter note) in tick order, equal ticks in the order
  // of their tracks and events.
  SmfTempoMap(const Midifile& song, const std::vector<std::pair<uint64_t, uint32_t>>& tempos);
  double msAt(uint64_t tick) const;

 private:
  struct Segment {
    uint64_t tick;
    double ms;
    double msPerTick;
  };
  std::vector<Segment> segments_;
};

struct SmfTimedMessage {
  double ms = 0;
  uint8_t status = 0, data1 = 0, data2 = 0;
};

// Every channel message of the song, by time; simultaneous ones in track order, then file order.
std::vector<SmfTimedMessage> SmfChannelMessages(const Midifile& song);
// Milliseconds from the start to the last event (of any kind) of the longest track; a track cut
// short by damage counts only to its last note.
double SmfLengthMs(const Midifile& song);
// The messages that put every channel into the state the song has at `ms` had it played from the
// start: bank and program, each controller's last value, the parameter-number selections with
// their data entries in order, pitch bend and channel pressure. Notes are left out.
std::vector<SmfTimedMessage> SmfChannelStateAt(const std::vector<SmfTimedMessage>& messages, double ms);
