#pragma once
// A song as a listener hears it played through: its tempo map over every track and its channel
// messages in time order. Used by the media player's MIDI path and the song-length reader; the
// song engine has its own queueing with the track panel's changes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/midi_schedule.h"

class Midifile;
class SmfChannelChase;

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

// The song's channel messages in time order, read as they are wanted: simultaneous ones in track
// order, then file order. A long song's first seconds are ready at once, without the rest read.
class SmfMessageCursor {
 public:
  explicit SmfMessageCursor(const Midifile& song);
  // With the song's tempo map made already (smfLengthMs gives it).
  SmfMessageCursor(const Midifile& song, const SmfTempoMap& map);
  bool atEnd() const { return heads_.empty(); }
  // The next message; only while !atEnd().
  const SmfTimedMessage& peek() const { return current_; }
  void pop();
  // Moves on past every message before song time `ms`, handing the ones that set a channel's
  // state to `chase` in time order: as popping them one by one would, without merging the notes
  // of every track on the way (a start in the middle of a long song).
  void skipBefore(double ms, SmfChannelChase& chase);

 private:
  struct Head {
    uint64_t tick;
    uint32_t track;
  };
  // Moves track `t` on to its next channel message and puts it among the heads, if it has one.
  void advance(uint32_t t);
  void takeFront();
  bool isHead(uint32_t track) const;
  const Midifile& song_;
  SmfTempoMap map_;
  std::vector<size_t> next_;     // per track: its next event
  std::vector<uint64_t> ticks_;  // per track: the tick reached
  std::vector<Head> heads_;      // a heap: the earliest first, ties by track
  SmfTimedMessage current_;
};

// Every channel message of the song, by time; simultaneous ones in track order, then file order.
std::vector<SmfTimedMessage> smfChannelMessages(const Midifile& song);
// Milliseconds from the start to the last event (of any kind) of the longest track; a track cut
// short by damage counts only to its last note. `tempoMap`, when given, receives the song's tempo
// map, made on the way.
double smfLengthMs(const Midifile& song, std::optional<SmfTempoMap>* tempoMap = nullptr);

// The state every channel has after the messages taken, in time order: bank and program, each
// controller's last value, the parameter-number selections with their data entries in order,
// pitch bend and channel pressure. messages() puts a channel into that state; notes are left out.
class SmfChannelChase {
 public:
  SmfChannelChase();
  void take(const SmfTimedMessage& m);
  std::vector<SmfTimedMessage> messages() const;

 private:
  struct Channel {
    int program = -1;
    int controller[128];
    std::vector<std::pair<uint8_t, uint8_t>> parameters;
    int bend = -1;
    int pressure = -1;
    Channel();
  };
  std::vector<Channel> channels_;
};

// The song's bank selections and program changes, in time order (stamped 0): what selects the
// instruments it plays, so that a synth can load them before the song starts.
// `channelMessages`, when given, receives the number of the song's channel messages, counted on
// the way.
std::vector<MidiQueuedMessage> smfInstrumentSelections(const Midifile& song, size_t* channelMessages = nullptr);
