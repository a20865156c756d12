/*
 * Turns the transport's calls into commands for a media player, an MCI control or a song engine
 * with its MIDI port. The devices are fetched through callbacks on each call, so a device that is
 * absent makes an open report an error, a start return false and a position fall back on the
 * clock. Opening measures the medium and hands the length to the callback; starting, seeking and
 * position reading then convert between the transport's milliseconds and the device's own units or
 * origin. The song back end measures through another back end, takes the song over from it, and
 * fills the port's queue before starting it.
 */
#include "player/transport/playback_backends.h"

#include <cmath>

#include "engine/song_engine.h"
#include "engine/song_queue.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_out.h"

namespace {
OpenedMedium failedWith(const MediaError& e) { return {false, 0, e, nullptr}; }
OpenedMedium measuredAt(double lengthMs) { return {true, lengthMs, {}, nullptr}; }
const MediaError kNoDevice{MediaError::DeviceUnavailable, QStringLiteral("no media back end")};
}  // namespace

// --- the media player ------------------------------------------------------------------------

void MediaPlayerBackend::open(const QString& file, OpenDone done) {
  MediaPlayer* p = player_();
  if (!p) return done(failedWith(kNoDevice));
  // Loading must not begin output by itself; that is left to play().
  p->setAutoStart(false);
  // The player calls back only while it lives.
  p->load(file, [p, done = std::move(done)](bool loaded) {
    if (!loaded) {
      MediaError e = p->lastError();
      // A failed load without a recorded error still reports one, with an empty text.
      if (!e) e = {MediaError::MediumFailed, QString()};
      done(failedWith(e));
      return;
    }
    // The player counts in seconds: a duration of 183.5 becomes 183500 ms.
    done(measuredAt(p->duration() * 1000.0));
  });
}

bool MediaPlayerBackend::play(const StartPoint& from) {
  MediaPlayer* p = player_();
  if (!p) return false;
  p->setSetting19(0);
  // A paused player keeps its own position; otherwise 2500 ms is set as 2.5 seconds.
  if (!from.paused) p->setCurrentPosition(from.positionMs / 1000.0);
  return p->play();
}

void MediaPlayerBackend::pauseOrContinue(double) {
  MediaPlayer* p = player_();
  if (!p) return;
  // Every state other than Playing leads to play(), not just a paused one.
  if (p->playState() == MediaPlayer::Playing)
    p->pause();
  else
    p->play();
}

bool MediaPlayerBackend::playFrom(double positionMs) {
  MediaPlayer* p = player_();
  if (!p) return false;
  // Only a playing medium needs the pause before the move; play() follows either way, so a seek
  // while paused also ends in playing.
  if (p->playState() == MediaPlayer::Playing) p->pause();
  p->setCurrentPosition(positionMs / 1000.0);
  return p->play();
}

void MediaPlayerBackend::stop() {
  if (MediaPlayer* p = player_(); p && p->playState() != MediaPlayer::Stopped) p->stop();
}

std::optional<double> MediaPlayerBackend::position(const ClockReading& clock) const {
  const MediaPlayer* p = player_();
  return p ? p->currentPosition() * 1000.0 : clock.positionMs;
}

const Midifile* MediaPlayerBackend::songRead() const {
  const MediaPlayer* p = player_();
  return p ? p->loadedSong() : nullptr;
}

std::shared_ptr<Midifile> MediaPlayerBackend::takeSongRead() {
  MediaPlayer* p = player_();
  return p ? p->takeLoadedSong() : nullptr;
}

void MediaPlayerBackend::release() {
  if (MediaPlayer* p = player_()) p->setFileName(QString());
}

// --- the MCI control -------------------------------------------------------------------------

void MciBackend::open(const QString& file, OpenDone done) {
  MciControl* m = control_();
  if (!m) return done(failedWith(kNoDevice));
  // The control may still hold an earlier medium, which is closed before the device type or file
  // name is set.
  if (m->mode() != MciControl::ModeNotOpen) m->setCommand(MciCommand::Close);
  m->setWait(true);
  if (cd_)
    m->setDeviceType(QStringLiteral("CDaudio"));
  else
    m->setFileName(file);
  if (!m->setCommand(MciCommand::Open)) return done(failedWith(m->lastError()));
  m->setTimeFormat(MciControl::FormatMilliseconds);
  if (!cd_) return done(measuredAt(double(m->length())));
  // The track is selected before its start and length are read. The start is kept because
  // position() subtracts it from the disc's position.
  m->setTrack(track_);
  trackStartMs_ = double(m->trackPosition());
  done(measuredAt(double(m->trackLength())));
}

void MciBackend::setStart(MciControl& m, double positionMs) const {
  if (cd_) m.setTrack(track_);
  // For a CD track that begins at 180000 ms on the disc, position 5000 gives a start of 185000; a
  // file has no offset. The result is rounded to whole milliseconds.
  const double from = positionMs + (cd_ ? double(m.trackPosition()) : 0.0);
  m.setFrom(long(std::nearbyint(from)));
}

bool MciBackend::play(const StartPoint& from) {
  MciControl* m = control_();
  if (!m) return false;
  setStart(*m, from.positionMs);
  // A paused control is continued with a further Pause command, any other mode with Play.
  return m->setCommand(m->mode() == MciControl::ModePause ? MciCommand::Pause : MciCommand::Play);
}

void MciBackend::pauseOrContinue(double positionMs) {
  MciControl* m = control_();
  if (!m) return;
  m->setNotify(true);
  if (m->mode() == MciControl::ModePlay) {
    m->setCommand(MciCommand::Pause);
  } else {
    setStart(*m, positionMs);
    m->setCommand(MciCommand::Play);
  }
}

bool MciBackend::playFrom(double positionMs) {
  MciControl* m = control_();
  if (!m) return false;
  // The mode is checked first because Pause on a paused control would set it going again.
  if (m->mode() != MciControl::ModePause) m->setCommand(MciCommand::Pause);
  setStart(*m, positionMs);
  return m->setCommand(MciCommand::Play);
}

void MciBackend::stop() {
  if (MciControl* m = control_(); m && m->mode() > MciControl::ModeNotOpen) m->setCommand(MciCommand::Stop);
}

std::optional<double> MciBackend::position(const ClockReading& clock) const {
  const MciControl* m = control_();
  if (!m) return clock.positionMs;
  if (!cd_) return double(m->position());
  // With the track starting at 180000 ms, a disc position of 185000 reads as 5000. A negative
  // result is reported as 100 ms beyond the length, so the clock sees the medium as over.
  const double at = double(m->position()) - trackStartMs_;
  // Before the track's start: the disc has moved past its end.
  return at < 0 ? clock.lengthMs + 100 : at;
}

bool MciBackend::devicePlaying() const {
  const MciControl* m = control_();
  return m && m->mode() == MciControl::ModePlay;
}

void MciBackend::release() {
  if (MciControl* m = control_()) {
    m->setCommand(MciCommand::Stop);
    m->setCommand(MciCommand::Close);
  }
}

// --- the song engine -------------------------------------------------------------------------

void SongBackend::open(const QString& file, OpenDone done) {
  PlaybackBackend* measurer = measurer_;
  if (!measurer) return done(failedWith(kNoDevice));
  measurer->open(file, [measurer, done = std::move(done)](const OpenedMedium& found) {
    OpenedMedium measured = found;
    if (measured.ok) {
      // The song is taken before the release, which lets the measurer's medium go.
      measured.song = measurer->takeSongRead();
      measurer->release();
    }
    done(measured);
  });
}

void SongBackend::queueAfresh(MidiOutput& port) {
  // With the messages a start point needs: the song's first seconds now, the rest appended from
  // the event loop while it plays.
  port.clearQueue();
  SongQueue::Request r;
  r.prelude = true;
  engine_.queue(r);
}

bool SongBackend::play(const StartPoint& from) {
  MidiOutput* port = links_.port();
  if (!port) return false;
  // The queue restores what the song has not set yet to the power-on values of the device it goes
  // to: a device chosen since the port opened (in the track panel, without Apply) is the port's
  // before anything is queued, and a stopped port open on the old one is closed first.
  const int device = links_.deviceId();
  // Only a port that is open without playing or pausing counts here; a paused one continues on the
  // device it has.
  const bool otherDevice = port->state() == MidiOutput::Open && port->openDeviceId() != device;
  if (otherDevice) silenceAndClose();
  port->setDeviceId(device);
  if (port->state() < MidiOutput::Open && !port->open()) return false;
  // A paused port keeps its queue and continues it; a queue that is still as the open made it
  // plays as it is; anything else is queued again, as a restart.
  if (port->state() != MidiOutput::Paused && (engine_.tracksModified() || from.stopped || otherDevice))
    queueAfresh(*port);
  // Set on both paths, so a paused port also continues at the engine's current speed.
  port->setSpeed(engine_.speedValue());
  if (port->state() == MidiOutput::Paused)
    port->pauseResume();
  else
    port->start();
  return true;
}

void SongBackend::pauseOrContinue(double) {
  MidiOutput* port = links_.port();
  if (!active_ || !port) return;
  port->setSpeed(engine_.speedValue());
  port->pauseResume();
  links_.allNotesOff(*port);
}

void SongBackend::stop() {
  MidiOutput* port = links_.port();
  if (!active_ || !port) return;
  // A closed port is not stopped, but it still gets the notes-off and the reset.
  if (port->state() > MidiOutput::Closed) port->stop();
  links_.allNotesOff(*port);
  port->reset();
}

std::optional<double> SongBackend::position(const ClockReading& clock) const {
  // A first song waits for the synth to load: the clock waits with it.
  if (const MidiOutput* port = links_.port(); port && port->deviceLoading()) return std::nullopt;
  // At speed factor 1 a tick adds 100 ms. With the last tick at 5000, a position raised to 5050
  // moves on to 5150, while one raised to 5300 is already ahead of 5100 and stays there for this
  // tick.
  const double step = engine_.speedFactor() * 100.0;
  return clock.lastTickMs + step > clock.positionMs ? clock.positionMs + step : clock.positionMs;
}

bool SongBackend::tailSounding() const {
  const MidiOutput* port = links_.port();
  return port && port->state() == MidiOutput::Playing && !port->fallenSilent();
}

void SongBackend::release() {
  engine_.stopAndClosePort();
  engine_.release();
  if (MidiOutput* port = links_.port()) port->reset();
}

void SongBackend::silenceAndClose() {
  MidiOutput* port = links_.port();
  if (!port) return;
  // The notes are silenced before the port closes, while it can still send.
  links_.allNotesOff(*port);
  engine_.stopAndClosePort();
  port->reset();
}

bool SongBackend::startFrom(double startMs) {
  MidiOutput* port = links_.port();
  if (!port) return false;
  // The start point comes first, since queueAfresh() queues from it.
  engine_.setStartPointMs(startMs);
  queueAfresh(*port);
  port->setDeviceId(links_.deviceId());
  port->setSpeed(engine_.speedValue());
  if (port->state() < MidiOutput::Open && !port->open()) return false;
  port->start();
  return true;
}

void SongBackend::shutDown() {
  if (MidiOutput* port = links_.port()) {
    links_.allNotesOff(*port);
    if (port->state() == MidiOutput::Playing || port->state() == MidiOutput::Paused) port->stop();
    port->close();
    port->reset();
  }
  // The engine is closed last, and also when there is no port.
  engine_.close();
}

void SongBackend::closePort() {
  // This does not depend on active_, and the engine keeps its song.
  if (MidiOutput* port = links_.port(); port && port->state() > MidiOutput::Closed) {
    port->stop();
    port->close();
  }
}
