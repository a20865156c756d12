#pragma once
// The one queue loop: turns the channel events of the engine's song into time-stamped,
// marker-tagged messages for the song port, from the engine's start point, with the channel
// changes applied. The sink must be closed or stopped and its queue empty while a pass runs.
//
// A pass over the song with start point X (StartPointMs; 0: the beginning):
// 1. every channel event before X is folded into the chase (engine/channel_chase.h), nothing of
//    it is queued; with X = 0 there is none;
// 2. with `prelude`, the chase's messages: per channel the state a plain run has at X, the values
//    the user set in their place (ChannelState's marks), and whatever the song sets only after X
//    back to its reset value; with or without it, what earlier songs and the user left on the
//    device (`leftOnDevice`) back to its reset value too, but for a program the song chooses
//    itself at its very start; they carry marker 0 (no report moves the position or lights a row)
//    and lie in the lead-in: spread over 1..140 ms from a start point, at 0 from the beginning;
// 3. the events from X, stamped at their time rounded to the millisecond (from the beginning), or
//    from a start point with the same stamps moved so that X's own millisecond lies 150 ms after
//    the port's start: the song resumes there, each event as far from the next as in a plain run.
//    Notes of a transposed channel other than the drum channel move (a note that would leave
//    0..127 keeps its number and goes out with velocity 0); a program change or a volume (CC 7)
//    of a channel whose program or volume the user set carries the user's value; every other
//    event goes out as the song has it, so a channel the user did not touch keeps every program
//    change and fade of the song.
// The pass goes to the sink in play order (by time; at equal times note-offs first, then the
// prelude, then track by track in song order), as one batch or in slices.
//
// Markers: the stamp (a time marker) for every message but these: a note on of velocity above 0
// gets noteOnMarker, a note off or note on of velocity 0 noteOffMarker (taken from the event as
// read), a program change outside the drum channel programMarker with the program that goes out.
//
// Only channel messages reach the port: meta and system exclusive events are never sent, every
// status is 0x80..0xEF and every data byte 0..127. A switched-off channel stays silent: a port
// that silences channels itself as messages go out (the song port) gets every message and is told
// which channels are off at each pass, so that switching one on again lets its notes sound at
// once; any other sink gets no notes of an off channel and its volume controllers as 0.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/channel_state.h"
#include "platform/midi_devices.h"
#include "platform/midi_schedule.h"

class SongEngine;
class MidiEventSink;

class SongQueue {
 public:
  SongQueue(SongEngine& engine, MidiEventSink& sink);

  struct Request {
    bool prelude = false;  // send the chase and the user's values ahead of the events
    // What the playing device's controllers hold as it powers on: the prelude puts back there what
    // the song sets only after the start point. Null: General MIDI's values.
    const ControllerValues* powerOnControllers = nullptr;
    // What was set on the playing device before this song (earlier songs, the user's immediate
    // messages): put back to the power-on values ahead of the pass. Null: nothing.
    const ChannelValuesSent* leftOnDevice = nullptr;
  };
  // The pass, whole, as one batch: builds the tempo map when none exists, then steps 1-3 above.
  void queueSong(const Request& r);

  // The same pass in slices, each appended to the sink as it is made (the sink may play the first
  // while the rest follows), the messages and their order exactly those of queueSong. begin()
  // hands over the first slice now: the prelude and the song's first kFirstSliceMs from the start
  // point; step() the next one of about `events` events; each is true while slices remain. A
  // slice never splits one millisecond's messages, so the order within it is that of a whole pass.
  // The channel changes are taken as they are when the pass begins. A pass whose song changed, or
  // whose sink was emptied since (MidiEventSink::queueEpoch), ends without another slice.
  static constexpr int64_t kFirstSliceMs = 5000;
  // From a start point, the queue stamp the start point's millisecond gets (the prelude before it).
  static constexpr int64_t kResumeMs = 150;
  bool begin(const Request& r);
  bool step(size_t events);
  // Gives the remaining slices up; the sink hears that none follow, unless it was emptied since.
  void abandon();

  MidiEventSink& sink() const { return sink_; }
  // Messages handed to the sink by this pass.
  int64_t queuedCount() const { return queued_; }

 private:
  bool portSilences();
  // Steps 1 and 2: the chase up to the start point, where the events from it begin, the prelude.
  void start(const Request& r);
  // The events from next_ whose stamp (in the song's time line) lies before `endStamp`.
  void queueBefore(int64_t endStamp);
  void put(int64_t stamp, int status, int d1, int d2, int32_t marker);
  void orderGroup();
  // Hands the slice made so far to the sink; `more`: slices follow.
  void handOver(bool more);
  bool stillValid() const;

  SongEngine& engine_;
  MidiEventSink& sink_;
  int64_t queued_ = 0;
  uint64_t generation_ = 0;  // the engine's song this pass is of
  uint64_t epoch_ = 0;       // the sink's queue it fills
  ChannelStateTable channels_;
  bool silences_ = false;
  bool fromStart_ = true;
  double startMs_ = 0;
  int64_t shift_ = 0;   // queue stamp minus song stamp
  size_t next_ = 0;     // the next timeline event to queue
  bool ended_ = false;  // no slice follows
  // Play order within one stamp: note-offs first, the rest as queued.
  size_t groupStart_ = 0;
  bool groupMixed_ = false;  // a note-off follows another message of the group
};
