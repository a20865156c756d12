#pragma once
// The song engine: the loaded song (the MIDI file), its tempo map and the channels' state, the one
// loop that queues the song on the song port from any start point, restarts, speed, silencing,
// and what the port reports as each message sounds, as typed signals. No widgets.
//
// The channel state table, the tempo map and the start point still sit in Techmod2 (ChannelState,
// TempoMap, StartPointMs, SpeedValue, SpeedFactor, TrackCount, ChannelsMuted); the engine is the
// one that changes them while a song plays, the track panel the one the user changes them through.
//
// A queue pass (queue()) is: every track, from the beginning or, with the channel changes, from
// StartPointMs, then the prelude: the messages that must sound before the events from the start
// point so that each channel is as it would be there (today the program, the first volume and the
// silence of the switched-off channels; see SongQueue::Risetta_Tracce). The prelude is made in one
// place, SongQueue::queuePrelude.
#include <QObject>
#include <QString>
#include <functional>

#include "engine/song_queue.h"
#include "platform/midi_file.h"

class MidiOutput;
class MidiEventSink;
class Techmod2;

class SongEngine : public QObject {
  Q_OBJECT
 public:
  explicit SongEngine(Techmod2& tm, QObject* parent = nullptr);
  ~SongEngine() override;

  Techmod2& techmod() const { return tm_; }
  // The song the song port plays.
  Midifile& song() { return song_; }
  const Midifile& song() const { return song_; }
  bool loaded() const { return song_.loaded(); }
  // The program's song port (Techmod2::SongPort, made or replaced by the device code); may be null.
  MidiOutput* port() const;

  // Lets the event loop run between tracks of a long pass; empty: never.
  std::function<void()> yieldOnce;

  // Loads `path` into the song, sets TrackCount and builds the tempo map. False when it could not
  // be read (song().error() says why).
  bool load(const QString& path);
  // Empties the song (the file control's release) or closes it after a stop.
  void release() { song_.Release(); }
  void close() { song_.Close(); }

  // The one queue loop, on the song port (nothing without one): builds the tempo map when none
  // exists, then every track and the prelude as `request` says.
  void queue(const SongQueue::Request& request);
  // The same pass on any sink (tests, renders, benchmarks).
  static void QueueSong(Techmod2& tm, const Midifile& song, MidiEventSink& sink, const SongQueue::Request& request,
                        const std::function<void()>& yield = {});

  // Stops the port when it plays or is paused, empties its queue and closes it.
  void stopAndClosePort();
  // 2048 immediate note-offs, channel by channel, on the song port (or `port`).
  void allNotesOff();
  static void AllNotesOff(MidiEventSink& port);
  // The speed value (-300..300): SpeedValue, SpeedFactor and the port's speed, at once.
  void setSpeed(int value);
  // Keeps channel ch (1..16) silent on the song port while `muted`.
  void setChannelMuted(int ch, bool muted);

  // What the port reported for one sounded message (its marker); ignored until `reporting`.
  void report(int marker);
  // Reports are decoded only once the song scan has run (Techmod2::SongReady).
  bool reporting() const;

 signals:
  // A time marker sounded: the song has reached `ms` (of the queue's own time line).
  void positionReached(double ms);
  // A note of channel `ch` sounded: `lit` for a note on of a channel that plays, else a note off
  // (never sent for a note off on the drum channel).
  void channelLamp(int ch, bool lit);
  // The song changed the program of channel `ch` to `program` while it played.
  void instrumentChanged(int ch, int program);

 private:
  Techmod2& tm_;
  Midifile song_;
};
