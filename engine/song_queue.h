#pragma once
// Turns the channel events of a loaded song into time-stamped, marker-tagged messages queued on
// the song port. The port must be closed or stopped and its queue empty (or filled only by the
// same pass) while a pass runs.
//
// A pass: BuildTempoMap (once per opened song; the whole map before any track), then for every
// track QueueTrack (from the beginning) or QueueTrackVar (from StartPointMs, with the channel
// changes applied), then the prelude (queuePrelude); queueSong is that loop, the only one.
//
// Only channel messages reach the port: meta and system exclusive events are never sent, every
// status is 0x80..0xEF and every data byte 0..127. A switched-off channel stays silent: a port
// that silences channels itself as messages go out (the song port) gets every message and is told
// which channels are off at each pass, so that switching one on again lets its notes sound at
// once; any other sink gets no notes of an off channel and its volume controllers as 0.
#include <functional>

#include "engine/event_marker.h"

class Midifile;
class MidiEventSink;
class Techmod2;

class SongQueue {
 public:
  // Reads and writes tm.TempoMap, tm.ChannelState, tm.StartPointMs and tm.ChannelsMuted.
  SongQueue(Techmod2& tm, const Midifile& song, MidiEventSink& port);

  // Lets the event loop run; called at the start and end of each track's queueing. Empty: never.
  std::function<void()> yieldOnce;
  // Lets the event loop run after every `yieldEveryTracks` tracks of queueSong. Empty: never.
  std::function<void()> yieldBetweenTracks;

  // One pass over the song.
  struct Request {
    bool tracks = true;        // queue the song's tracks (false: the prelude alone)
    bool withChanges = false;  // QueueTrackVar (from StartPointMs, with the channel changes), else QueueTrack
    bool prelude = false;      // then the messages that set each channel up before the events (queuePrelude)
    int yieldEveryTracks = 0;  // 0: no yield between tracks
  };
  // The queue loop: the tempo map when none exists, every track as `r` says, then the prelude.
  void queueSong(const Request& r);
  // The messages that must sound before the events from StartPointMs, so that every channel is as
  // the song and the user's changes have it there: the one place where they are made.
  void queuePrelude() { Risetta_Tracce(); }

  // Makes sure tm.TempoMap holds the Set Tempo events of `track`. The first call on an empty map
  // (the open procedure empties it for each song) builds the whole map from every track, so a
  // caller that alternates GetTempoChanges(t) and QueueTrack(t) still times track 1 by the tempo
  // changes of later tracks; later calls find their segments already there.
  void GetTempoChanges(int track);
  // Rebuilds tm.TempoMap from every track.
  void BuildTempoMap();
  // Queues the track's channel events from the song's beginning, times straight from the map.
  void QueueTrack(int track);
  // Queues the track's channel events from tm.StartPointMs (0: from the beginning), with
  // transposition, program override and volume tracking. Before the start point, program changes
  // set FileProgram and volume controllers set ChannelVolume, and nothing is queued; from it on,
  // messages are stamped 150 ms after the port's start plus their distance from the start point.
  void QueueTrackVar(int track);
  // Queues, ahead of a restarted song, the program and first volume of every channel (when
  // StartPointMs > 0) and the volume 0 of every switched-off channel (when ChannelsMuted); they
  // carry marker 0, so their reports neither move the play position nor light a row.
  void Risetta_Tracce();

  // Every track (QueueTrackVar when `fromStartPoint` or StartPointMs > 0, else QueueTrack), then
  // the prelude: queueSong with those choices.
  void QueueAllTracks(bool fromStartPoint = false);

  // Messages queued by this object so far.
  int64_t queuedCount() const { return queued_; }

 private:
  void ensureMap();
  // True when the port silences off channels itself; it then learns which ones are off.
  bool portSilences();
  void put(int64_t stampMs, int status, int data1, int data2, int32_t marker);
  void yieldNow() {
    if (yieldOnce) yieldOnce();
  }

  Techmod2& tm_;
  const Midifile& song_;
  MidiEventSink& port_;
  int64_t queued_ = 0;
};
