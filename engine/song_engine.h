#pragma once
// The song engine: the one owner of the loaded song and its channels. It holds the song (the MIDI
// file as read), its tempo map, the 16 channels' state (ChannelStateTable: on, transposition,
// program and volume as the song has them and as the user set them, with the user's marks), the
// start point, the speed, and the flags the track panel and the transport share about the song
// (songReady, channelsMuted, tracksModified, programChanged). No widgets.
//
// It queues the song on the song port from any start point in one loop (SongQueue), restarts,
// changes speed, silences, and reports what the port played through typed signals.
//
// A restart from a start point X sounds as the song played through to X: the pass first sends,
// per channel, the state a plain run has at X (the chase: bank and program, every controller,
// RPN/NRPN data, pitch bend, pressure), with the values the user set in their place, then the
// song's events from X (see SongQueue). A value the user did not set keeps every change the song
// makes to it.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/channel_chase.h"
#include "engine/channel_state.h"
#include "engine/midi_ports.h"
#include "engine/song_queue.h"
#include "engine/song_saver.h"
#include "engine/song_timeline.h"
#include "formats/midi_file.h"
#include "platform/midi_schedule.h"

class MidiOutput;
class MidiEventSink;
class Services;

class SongEngine : public QObject {
  Q_OBJECT
 public:
  // `ports` holds the song port the engine plays on; both outlive the engine.
  SongEngine(Services& services, MidiPorts& ports, QObject* parent = nullptr);
  ~SongEngine() override;

  Services& services() const { return services_; }
  // The program's MIDI ports and devices.
  MidiPorts& ports() const { return ports_; }

  // --- the song ---
  // The song the song port plays.
  Midifile& song() { return song_; }
  const Midifile& song() const { return song_; }
  bool loaded() const { return song_.loaded(); }
  // Which song this is: changed by every load and every emptying, for what holds on to a song.
  uint64_t generation() const { return generation_; }
  int trackCount() const { return song_.trackCount(); }
  const TempoMapTable& tempoMap() const { return tempoMap_; }
  // The program's song port (MidiPorts::songPort, made or replaced by the device code); may be null.
  MidiOutput* port() const;

  // The song's lyric and copyright texts, gathered by gatherSongTexts or the song scan
  // (engine/song_texts.h); emptied for each song opened.
  QString lyricsText;
  QString copyrightText;

  // True while a command is on its way and the event loop runs between its steps (an open, a
  // restart): the queue's later slices wait until it is done. Empty: they never wait.
  std::function<bool()> fillWaits;

  // Loads `path` into the song and builds its tempo map. False when it could not be read
  // (song().error() says why).
  bool load(const QString& path);
  // The same from bytes in memory (tests, benchmarks, renders).
  bool loadBytes(const QByteArray& bytes);
  // The same with a song already read (the media player read it to measure it): taken over, not
  // read again. False when `song` holds no song.
  bool adopt(Midifile&& song);
  // Empties the song (the file control's release) or closes it after a stop.
  void release();
  void close();

  // --- the channels ---
  ChannelStateTable& channels() { return channels_; }
  const ChannelStateTable& channels() const { return channels_; }
  // The state of a newly opened song: every channel plays, untransposed, with no program and no
  // volume, no value set by the user; speed normal; nothing modified or muted. Its passes on the
  // song port put back what earlier songs and the user left on the device (queue()).
  void resetForNewSong();
  // The user's choices, each marked as the user's (the picker, the volume slider): they replace
  // the song's own values in every later restart and in a saved copy. What is heard at once is
  // the caller's (the track panel sends them on the song port). A program is never set on the
  // drum channel; values outside 0..127 are refused.
  void setProgramByUser(int ch, int program);
  void setVolumeByUser(int ch, int volume);
  // The channel follows the song's own program or volume again.
  void clearProgramByUser(int ch);
  void clearVolumeByUser(int ch);
  // Any value of any channel set by the user that a restart puts in place of the song's own.
  bool hasUserValues() const;
  // The user's values as the chase takes them; a switched-off channel gets volume 0 for a sink
  // that does not silence it itself.
  ChaseOverrides userOverrides(bool sinkSilencesMutedChannels) const;

  // What a saved copy takes from the song and its channels: the switches, the transpositions, the
  // speed, and a program or volume only where the user set it (an untouched channel keeps its own
  // changes and fades). The keyboard's values are the caller's; `song` is null with no song loaded.
  SongSaveInput songToSave() const;

  // The song's own state of every channel at `ms` of its time line (its events before `ms`).
  ChannelChase songStateAt(double ms) const;

  // --- the shared state of the song's playback ---
  // Where the next pass starts, in ms of the song (0: its beginning; never negative or NaN).
  double startPointMs() const { return startPointMs_; }
  void setStartPointMs(double ms);
  // The speed value (-300..300) and the factor it gives (the one speed rule).
  int speedValue() const { return speedValue_; }
  double speedFactor() const { return speedFactor_; }
  // The speed value, its factor and the port's speed, at once.
  void setSpeed(int value);
  // The song scan has filled the channel state and the grid: reports are decoded from now on.
  bool songReady() const { return songReady_; }
  void setSongReady(bool ready) { songReady_ = ready; }
  // A channel was switched off since the song was opened.
  bool channelsMuted() const { return channelsMuted_; }
  void setChannelsMuted(bool muted) { channelsMuted_ = muted; }
  // A change (transposition, kept settings) waits for the next queueing; an instrument was chosen.
  bool tracksModified() const { return tracksModified_; }
  void setTracksModified(bool modified) { tracksModified_ = modified; }
  bool programChanged() const { return programChanged_; }
  void setProgramChanged(bool changed) { programChanged_ = changed; }

  // --- queueing ---
  // The one queue loop, on the song port (nothing without one), in slices (see SongQueue): the
  // first one (the song's first seconds from the start point) now, so that the port can start at
  // once, the rest appended while it plays, from the event loop, a slice at a time.
  void queue(const SongQueue::Request& request);
  // The same on any sink (tests), which must outlive the pass or see it replaced first.
  void queueInSlices(MidiEventSink& sink, const SongQueue::Request& request);
  // The slices of a pass are still to come; finishFilling() appends them all now.
  bool filling() const { return fill_ != nullptr; }
  void finishFilling();
  // The whole pass at once, on any sink (tests, renders, benchmarks).
  void queueTo(MidiEventSink& sink, const SongQueue::Request& request);

  // Where the song port has got to in the song (ms of the song's time line), read from the port's
  // own clock: none unless the port plays or is paused on a pass of the loaded song.
  std::optional<double> portSongPositionMs() const;

  // Stops the port when it plays or is paused, empties its queue and closes it.
  void stopAndClosePort();
  // 2048 immediate note-offs, channel by channel, on the song port (or `port`).
  void allNotesOff();
  static void allNotesOffOn(MidiEventSink& port);

  // What the port reported for one sounded message (its marker); ignored until songReady().
  void report(int marker);
  bool reporting() const { return songReady_; }

 signals:
  // A time marker sounded: the song has reached `ms` (of the queue's own time line).
  void positionReached(double ms);
  // A note of channel `ch` sounded: `lit` for a note on of a channel that plays, else a note off
  // (never sent for a note off on the drum channel).
  void channelLamp(int ch, bool lit);
  // The program of channel `ch` is now `program`: the song changed it while it played, or a
  // restart put the channel where the song has it at the start point.
  void instrumentChanged(int ch, int program);

 private:
  friend class SongQueue;
  void songChanged();
  // The next slice of the pass being filled, from the event loop.
  void fillStep();
  // Appends one slice of the pass being filled; false when none remains or its port is gone.
  bool fillOneSlice();
  // Gives up the slices still to come.
  void cancelFill();
  // What selects the instruments a pass of the song plays: the song's own selections (read once
  // per song) and the user's instruments, for the port to load before the pass starts.
  std::vector<MidiQueuedMessage> instrumentsToLoad();
  // The chase of the whole song, folded once per loaded song.
  const ChannelChase& wholeSongChase();
  // The channels (bit ch-1) whose program the song chooses at its very start, read once per song.
  uint16_t programsChosenAtStart();
  // After a pass from a start point: the channels the user left alone show the song's program and
  // volume in force there.
  void takeStateAt(const ChannelChase& chase);

  Services& services_;
  MidiPorts& ports_;
  Midifile song_;
  uint64_t generation_ = 0;  // a new song loaded, or the song emptied
  bool passRunning_ = false;
  TempoMapTable tempoMap_;
  ChannelStateTable channels_;
  double startPointMs_ = 0.0;
  int speedValue_ = 0;
  double speedFactor_ = 1.0;
  bool songReady_ = false;
  bool channelsMuted_ = false;
  bool tracksModified_ = false;
  bool programChanged_ = false;

  // The song's channel events in play order with their times, merged as far as the passes over
  // the loaded song have needed them: every later pass starts from its place in it.
  SongTimeline timeline_;
  // The pass whose slices are still to come, and whether its sink is the song port.
  std::unique_ptr<SongQueue> fill_;
  bool fillOnPort_ = false;
  QTimer fillTimer_;

  // Kept between passes so that a pass allocates nothing once warm.
  ChannelChase chase_;
  ChannelChase noChase_;                     // stays empty: the prelude of a pass that sends no chase
  std::unique_ptr<ChannelChase> wholeSong_;  // null until folded for the loaded song
  std::vector<MidiQueuedMessage> pass_;
  std::vector<MidiQueuedMessage> group_;
  std::vector<ChaseMessage> prelude_;
  std::vector<MidiQueuedMessage> songInstruments_;
  ControllerValues powerOn_{};  // of the song port's device, for the pass on it
  // What the song port had sent to each device before the song's first pass there: what earlier
  // songs and the user left, which every pass of the song puts back. Emptied for a new song.
  std::map<int, ChannelValuesSent> leftOnDevice_;
  uint16_t programsAtStart_ = 0;
  uint64_t programsAtStartOf_ = UINT64_MAX;  // the song (generation_) they are of
  // The pass last queued on the song port: its song, its start point and its queue stamp minus
  // the song's.
  uint64_t portPassOf_ = UINT64_MAX;
  double portPassStartMs_ = 0;
  double portPassShiftMs_ = 0;
  uint64_t songInstrumentsOf_ = UINT64_MAX;  // the song (generation_) they are of
};
