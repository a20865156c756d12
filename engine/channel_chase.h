#pragma once
// The state of every channel at a point of a song, as a listener would have it had the song played
// from its beginning, and the short messages that re-create it on a port that was reset (all notes
// off, all sound off and Reset All Controllers on every channel, as MidiOutput::reset does). A
// restart sends them ahead of the song from that point, so that a seek or an Apply sounds like
// playing through: the instrument, the volume, the pan, the pedals and the bend range in force.
//
// Folding. `apply` takes every channel event that lies before the start point, with its tick. The
// tracks may come one after the other, as the queue walks them, or interleaved; within a track the
// events come in order. For each value the event with the latest tick wins, and at equal ticks the
// one applied last (the later track: the port plays equal time stamps in queue order). Events whose
// meaning depends on the ones before them (bank select and program, parameter selection and data
// entry, Reset All Controllers) are kept in song order and folded when the state is first read, so
// a channel spread over several tracks folds as it sounds. Nothing is allocated per event but for
// those few; a note costs one comparison. One thread at a time: reading the state folds it.
//
// Chased per channel (1..16):
// - the program with the bank select (CC0/CC32) in force when it was chosen, and the bank select
//   the song left pending after it;
// - every controller 0..119 by its last value (volume, pan, expression, modulation, the pedals,
//   reverb, chorus, and all others), but for bank select, data entry, data increment and decrement
//   (devices disagree on their step) and the parameter selections;
// - every RPN and NRPN given a value through data entry (pitch-bend range, fine and coarse tuning,
//   any NRPN), each with its MSB and LSB, and the parameter selection the song left;
// - pitch bend and channel pressure.
// Not chased: notes and poly pressure (a restart does not replay the notes they belong to), and
// channel mode messages (120..127); but Reset All Controllers returns modulation, expression, the
// pedals (64..67), pitch bend, channel pressure and the parameter selection to their reset state,
// as a device does.
//
// Output, per channel in rising order: bank select MSB and LSB as at the program, the program, the
// bank select left pending when it differs; the controllers in rising number (an MSB before its
// LSB); each parameter as its selection (MSB, LSB), data entry MSB, data entry LSB; then the
// selection the song left where the port's differs (null RPN 127/127 when the song left none);
// pitch bend; channel pressure. A value the song never set before the point, or that a controller
// reset returned to its reset state, sends nothing: the reset port already holds it, and a channel
// that set nothing gets no message at all. A pedal the song set goes out by its last value, so a
// sustain released before the point goes out as released. Every data byte is 0..127.
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "formats/midi_file.h"
#include "platform/midi_devices.h"

struct TempoMapTable;

struct ChaseMessage {
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;  // 0 for a program change or channel pressure
  bool operator==(const ChaseMessage&) const = default;
};

// The user's own choices, which replace the song's in the chase output; indexed by channel 1..16,
// none keeps the song's value. A muted channel is the caller's: give it volume 0 when the port does
// not silence it itself.
struct ChaseOverrides {
  std::array<std::optional<int>, 17> program{};  // replaces the program; the song's bank select stays
  std::array<std::optional<int>, 17> volume{};   // replaces controller 7, also where the song set none
};

class ChannelChase {
 public:
  // A tick after every event of any song: chaseSongToTick(song, kWholeSong) folds the whole song.
  static constexpr int64_t kWholeSong = std::numeric_limits<int64_t>::max();

  ChannelChase();

  // Forgets every event applied; keeps its memory for the next pass.
  void clear();

  // Folds one event of the song at absolute `tick`. Meta and system exclusive events, notes and
  // anything that is not a whole channel message are passed over.
  void apply(const MidiEvent& e, int64_t tick) {
    if (e.status >= 0xB0 && e.status < 0xF0) applyMessage(e.status, e.data1, e.data2, tick);
  }
  void applyMessage(uint8_t status, uint8_t data1, uint8_t data2, int64_t tick);

  // The song's own values at the point (no override): none when the song set none before it.
  std::optional<int> programAt(int ch) const;
  std::optional<int> volumeAt(int ch) const;
  // Any controller 0..119 (bank select included); none when unset, reset, or not a plain value
  // (data entry, increment and decrement, the parameter selections).
  std::optional<int> controllerAt(int ch, int controller) const;
  // The channel has state to re-create (messages() gives it at least one message).
  bool hasState(int ch) const;

  // Appends the messages that re-create every channel's state, with the overrides on top.
  // `wholeSong`, the chase of the whole song, also returns to their General MIDI reset values the
  // things the song sets only after the point, which a seek backwards would otherwise leave on a
  // device: a controller reset keeps volume, pan, program, effects and parameter values. A
  // controller goes back to its value in `powerOn`, the playing device's own as it powers on
  // (null: General MIDI's), so that the restart sounds as a plain run does on that device.
  // `leftOnDevice`, what earlier songs and the user set on the device, goes back there in the same
  // way where the state at the point does not set it (a program to the reset instrument, a
  // parameter given data to the reset values of the pitch-bend range and the tunings), so that a
  // song that follows another sounds as in a fresh program.
  void appendMessages(std::vector<ChaseMessage>& out, const ChaseOverrides& overrides = {},
                      const ChannelChase* wholeSong = nullptr, const ControllerValues* powerOn = nullptr,
                      const ChannelValuesSent* leftOnDevice = nullptr) const;
  std::vector<ChaseMessage> messages(const ChaseOverrides& overrides = {}, const ChannelChase* wholeSong = nullptr,
                                     const ControllerValues* powerOn = nullptr,
                                     const ChannelValuesSent* leftOnDevice = nullptr) const;

 private:
  // Value slots of a channel: controllers 0..127, then pitch bend and channel pressure.
  static constexpr int kBendSlot = 128;
  static constexpr int kPressureSlot = 129;
  static constexpr int kSlots = 130;
  static constexpr uint16_t kUnset = 0xFFFF;
  static constexpr uint16_t kReset = 0xFFFE;  // returned to its reset value by a controller reset
  // The order-dependent events of a channel; `what` is a controller number or kProgramEntry.
  static constexpr uint8_t kProgramEntry = 0xFF;
  struct OrderedEvent {
    int64_t tick;
    uint8_t what;
    uint8_t value;
  };
  struct Parameter {
    bool nrpn;
    uint8_t msb, lsb;
    int16_t dataMsb, dataLsb;  // -1: not set
  };
  // A channel's order-dependent state, folded from its ordered events.
  struct Folded {
    int16_t program = -1, programBankMsb = -1, programBankLsb = -1;
    int16_t bankMsb = -1, bankLsb = -1;  // the bank select registers as the song left them
    std::array<uint8_t, 4> selection{127, 127, 127, 127};  // RPN MSB, LSB, NRPN MSB, LSB
    bool nrpnActive = false;
    std::vector<Parameter> parameters;  // in the order the song first gave them a value
    const Parameter* find(bool nrpn, int msb, int lsb) const;
  };
  struct Channel {
    std::array<int64_t, kSlots> tick;
    std::array<uint16_t, kSlots> value;
    // Put back in song order when first folded.
    mutable std::vector<OrderedEvent> ordered;
    mutable bool outOfOrder = false;  // an ordered event came with a tick below the one before it
  };

  void set(Channel& c, int slot, uint16_t value, int64_t tick) {
    if (tick >= c.tick[size_t(slot)]) {
      c.tick[size_t(slot)] = tick;
      c.value[size_t(slot)] = value;
    }
  }
  void record(Channel& c, uint8_t what, uint8_t value, int64_t tick);
  void resetControllers(Channel& c, int64_t tick);
  const Folded& folded(int ch) const;
  void fold(int index) const;
  static bool isValue(uint16_t v) { return v < kReset; }
  void appendChannel(std::vector<ChaseMessage>& out, int ch, const ChaseOverrides& overrides,
                     const ChannelChase* wholeSong, const ControllerValues* powerOn,
                     const ChannelValuesSent* leftOnDevice) const;

  std::array<Channel, 16> channels_;
  mutable std::array<Folded, 16> folded_;
  mutable uint16_t stale_ = 0xFFFF;  // a bit per channel whose ordered events are not folded yet
};

// Folds every channel event of `song` before `startTick` (absolute ticks, per track in order);
// the second form into `into`, emptied first, keeping its memory.
ChannelChase chaseSongToTick(const Midifile& song, int64_t startTick);
void chaseSongToTick(const Midifile& song, int64_t startTick, ChannelChase& into);
// Folds every channel event of `song` that lies before `startMs` through `map`, by the same
// comparison of its time as the queue makes: an event exactly at the point is not before it.
ChannelChase chaseSongTo(const Midifile& song, const TempoMapTable& map, double startMs);
// The first tick whose time through `map` is `ms` or later; an event lies before `ms` exactly when
// its tick lies below. 0 for `ms` of 0 or less.
int64_t firstTickAtOrAfter(const TempoMapTable& map, double ms);
