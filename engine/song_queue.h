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
//    back to its reset value; they carry marker 0 (no report moves the position or lights a row)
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
// prelude, then track by track in song order), as one batch.
//
// Markers: the stamp (a time marker) for every message but these: a note on of velocity above 0
// gets NoteOnMarker, a note off or note on of velocity 0 NoteOffMarker (taken from the event as
// read), a program change outside the drum channel ProgramMarker with the program that goes out.
//
// Only channel messages reach the port: meta and system exclusive events are never sent, every
// status is 0x80..0xEF and every data byte 0..127. A switched-off channel stays silent: a port
// that silences channels itself as messages go out (the song port) gets every message and is told
// which channels are off at each pass, so that switching one on again lets its notes sound at
// once; any other sink gets no notes of an off channel and its volume controllers as 0.
#include <cstdint>
#include <functional>

class SongEngine;
class MidiEventSink;

class SongQueue {
 public:
  SongQueue(SongEngine& engine, MidiEventSink& sink);

  struct Request {
    bool prelude = false;  // send the chase and the user's values ahead of the events
  };
  // The pass: builds the tempo map when none exists, then steps 1-3 above.
  void queueSong(const Request& r);

  // Messages handed to the sink by this pass.
  int64_t queuedCount() const { return queued_; }

 private:
  bool portSilences();
  // The song's channel events merged across its tracks in play order, once per loaded song; false
  // when the song changed while the event loop ran.
  bool buildTimeline();

  SongEngine& engine_;
  MidiEventSink& sink_;
  int64_t queued_ = 0;
};
