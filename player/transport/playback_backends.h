#pragma once
// The three back ends of the transport: the song engine on its port, the media player, and the
// MCI control (a CD track, or a file when no media player exists).
#include <functional>
#include <utility>

#include "player/transport/playback_backend.h"

class MciControl;
class MediaPlayer;
class SongEngine;

// The media player: MP3, WMA, WAV, and MIDI songs outside track mode. It reports its own end.
class MediaPlayerBackend : public PlaybackBackend {
 public:
  explicit MediaPlayerBackend(std::function<MediaPlayer*()> player) : player_(std::move(player)) {}
  bool available() const override { return player_() != nullptr; }
  void open(const QString& file, OpenDone done) override;
  bool play(const StartPoint& from) override;
  void pauseOrContinue(double positionMs) override;
  bool playFrom(double positionMs) override;
  void stop() override;
  std::optional<double> position(const ClockReading& clock) const override;
  bool clockEndsMedium() const override { return false; }
  EndSource endSource() const override { return EndSource::MediaPlayer; }
  const Midifile* songRead() const override;
  std::shared_ptr<Midifile> takeSongRead() override;
  void release() override;

 private:
  std::function<MediaPlayer*()> player_;
};

// The MCI control, for files or for the tracks of an audio CD. Positions of a track count from
// its start; the control's own count from the start of the disc.
class MciBackend : public PlaybackBackend {
 public:
  MciBackend(bool cd, std::function<MciControl*()> control) : cd_(cd), control_(std::move(control)) {}
  // The disc's track the next open measures and plays.
  void setTrack(int track) { track_ = track; }
  bool available() const override { return control_() != nullptr; }
  void open(const QString& file, OpenDone done) override;
  bool play(const StartPoint& from) override;
  void pauseOrContinue(double positionMs) override;
  bool playFrom(double positionMs) override;
  void stop() override;
  std::optional<double> position(const ClockReading& clock) const override;
  bool clockEndsMedium() const override { return cd_; }
  EndSource endSource() const override { return EndSource::Mci; }
  bool devicePlaying() const override;
  void release() override;

 private:
  // The control's start for a place of the medium: the one rule for play, pause and seek.
  void setStart(MciControl& m, double positionMs) const;
  bool cd_;
  std::function<MciControl*()> control_;
  int track_ = 0;
  double trackStartMs_ = 0;  // where the track begins on the disc, as measured at the open
};

// The song engine on the song port: a MIDI song in track mode. The song is measured by a file back
// end (which lets it go again) and loaded into the engine by the open procedure; the clock counts
// the song's time at its speed, raised by what the port reports as sounded.
class SongBackend : public PlaybackBackend {
 public:
  struct Links {
    std::function<MidiOutput*()> port;
    std::function<int()> deviceId;  // the device the song plays on
    std::function<void(MidiOutput&)> allNotesOff;
  };
  SongBackend(SongEngine& engine, Links links) : engine_(engine), links_(std::move(links)) {}
  // The file back end that measures the song and lets it go again.
  void setMeasurer(PlaybackBackend* files) { measurer_ = files; }
  // The current file plays through the song engine (from the measure of a song in track mode on).
  bool active() const { return active_; }
  void setActive(bool on) { active_ = on; }

  bool available() const override { return links_.port() != nullptr; }
  void open(const QString& file, OpenDone done) override;
  bool play(const StartPoint& from) override;
  void pauseOrContinue(double positionMs) override;
  bool playFrom(double) override { return false; }  // the transport restarts the song instead
  void stop() override;
  std::optional<double> position(const ClockReading& clock) const override;
  bool clockEndsMedium() const override { return true; }
  EndSource endSource() const override { return EndSource::Clock; }
  bool tailSounding() const override;
  bool trackMode() const override { return true; }
  MidiOutput* port() const override { return links_.port(); }
  // Lets the song go: the port stopped, emptied and closed, the engine's song released, the device
  // reset (every open begins so, whatever played before).
  void release() override;

  // A restart from another place: silences and closes the port (the device reset), then queues
  // the song from `startMs` (its first seconds at once, the rest while it plays) and starts it. False: the port would not open.
  void silenceAndClose();
  bool startFrom(double startMs);
  // The program ends: the song silenced, the port stopped, closed and reset, the engine closed.
  void shutDown();
  // Stops and closes the port whatever played on it.
  void closePort();

 private:
  // Empties the port's queue and queues the song from the engine's start point.
  void queueAfresh(MidiOutput& port);
  SongEngine& engine_;
  Links links_;
  PlaybackBackend* measurer_ = nullptr;
  bool active_ = false;
};
