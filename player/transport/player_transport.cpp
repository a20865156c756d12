/*
 * Holds the state the player shows and points playback at one back end, which the rest of the
 * class then drives. The constructor wires the song engine, the clock and whichever players the
 * hosts provide to this object; setWindow then picks the back end again, since the window has a
 * say in that choice. Small setters store a value and emit its signal, so what listeners hear
 * matches the getters. The window lock and the pointer flags are shared by commands, message boxes
 * and the loading synth, which is why one function works out the pointer.
 */
#include "player/transport/player_transport.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <cmath>

#include "app/services.h"
#include "app/shared_procs.h"
#include "engine/channel_state_ops.h"
#include "engine/song_engine.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_out.h"
#include "player/media/media_hosts.h"
#include "player/transport/transport_internal.h"

using namespace transportlook;

PlayerTransport::PlayerTransport(Services& services, MediaHosts& hosts, SongEngine& engine, QObject* parent)
    : QObject(parent),
      services_(services),
      hosts_(hosts),
      engine_(engine),
      backends_(std::make_unique<Backends>(*this)) {
  // Gives backend_ a target before the first open, because the tick and end handlers dereference
  // it without a check.
  selectBackend(Medium::None);
  engine_.fillWaits = [this] { return busy(); };
  connect(&engine_, &SongEngine::positionReached, this, [this](double ms) {
    // Reports only raise the position: at 5000 ms, a late report of 4800 is ignored, so the shown
    // time does not step back.
    if (ms > playPosition_) playPosition_ = ms;
  });
  connect(&engine_, &SongEngine::channelLamp, this, &PlayerTransport::showChannelLamp);
  connect(&engine_, &SongEngine::instrumentChanged, this, &PlayerTransport::showInstrument);
  clock_.setTimerType(Qt::PreciseTimer);
  connect(&clock_, &QTimer::timeout, this, [this] { clockTick(); });
  if (hosts_.mediaPlayer)
    connect(hosts_.mediaPlayer.get(), &MediaPlayer::EndOfStream, this, [this](long) { mediaPlayerEnded(); });
  if (hosts_.mciPlayer)
    connect(hosts_.mciPlayer.get(), &MciControl::Notification, this, [this](long) { mciPlayerNotified(); });
  connectPort();
}

PlayerTransport::~PlayerTransport() {
  // The engine outlives the transport, and the callback captured this.
  engine_.fillWaits = nullptr;
}

void PlayerTransport::setWindow(TransportWindow* window) {
  window_ = window;
  // Whether files play on the media player is the window's to say.
  selectBackend(medium_);
}

bool PlayerTransport::trackMode() const { return window_ && window_->trackMode(); }
bool PlayerTransport::mediaPlayerMissing() const { return window_ && window_->mediaPlayerMissing(); }
QWidget* PlayerTransport::dialogParent() const { return window_ ? window_->dialogParent() : nullptr; }

void PlayerTransport::selectBackend(Medium medium) {
  medium_ = medium;
  // Files play on the media player, or on the MCI control where there is none.
  PlaybackBackend& files =
      mediaPlayerMissing() || !player() ? static_cast<PlaybackBackend&>(backends_->mciFiles) : backends_->mediaPlayer;
  switch (medium) {
    case Medium::Song:
      // Set at each selection, because the choice of file back end can change once a window is
      // set.
      backends_->song.setMeasurer(&files);
      backend_ = &backends_->song;
      break;
    case Medium::Cd:
      backend_ = &backends_->cd;
      break;
    case Medium::None:  // nothing opened yet: the idle file back end answers Stop and the clock
    case Medium::MediaPlayer:
      backend_ = &files;
      break;
  }
  // Checked last, so a replacement wins over the choice above; a null entry leaves that choice in
  // place.
  if (PlaybackBackend* scripted = backends_->replaced[size_t(medium)]) backend_ = scripted;
}

void PlayerTransport::replaceBackend(Medium medium, PlaybackBackend* backend) {
  backends_->replaced[size_t(medium)] = backend;
  selectBackend(medium_);
}

// Asks the program's own song back end, even when another one is current or replaces it.
bool PlayerTransport::midiActive() const { return backends_->song.active(); }

int PlayerTransport::playlistCount() const { return playlist_ ? playlist_->count() : 0; }

void PlayerTransport::scanSong() {
  if (tracks_) {
    const SongScanResult r = tracks_->scanSong(engine_.song());
    emit songTextsRead(r.texts);
    emit keyboardSettingsRead(r.keyboard);
  } else {
    gatherSongTexts(engine_, engine_.song());
    emit songTextsRead(deliverSongTexts(engine_));
  }
}

void PlayerTransport::setRowLamp(int i, const QColor& c) {
  if (tracks_) tracks_->setRowLamp(i, c);
}

void PlayerTransport::showChannelLamp(int ch, bool lit) {
  if (!tracks_) return;
  const std::optional<int> row = engine_.channels().channel(ch).gridRow;
  const int top = tracks_->topRow();
  // A channel without a grid row has no lamp. Seven rows show at a time: with top 10, row 13 sets
  // lamp 3 and row 17 is skipped.
  if (!row || *row < top || *row > top + 6) return;
  setRowLamp(*row - top, lit ? kRed : kDarkGrey);
}

void PlayerTransport::showInstrument(int ch, int program) {
  if (!tracks_) return;
  if (const std::optional<int> row = engine_.channels().channel(ch).gridRow) tracks_->setInstrumentCell(*row, program);
}

void PlayerTransport::askEndOfProgram() {
  if (isSignalConnected(QMetaMethod::fromSignal(&PlayerTransport::endOfProgramWanted)))
    emit endOfProgramWanted();
  else if (window_)
    window_->exitProgram();
}

MidiOutput* PlayerTransport::songPort() const { return ports_.songPort.get(); }
MediaPlayer* PlayerTransport::player() const { return hosts_.mediaPlayer.get(); }
MciControl* PlayerTransport::mci() const { return hosts_.mciPlayer.get(); }
MciControl* PlayerTransport::measuringMci() const { return hosts_.mciProbe.get(); }

// At most one wait runs at a time: loadingCursor_ turns later calls away until the deviceReady
// handler clears it.
void PlayerTransport::showWhileSynthLoads(MidiOutput& port) {
  if (!port.deviceLoading() || loadingCursor_) return;
  loadingCursor_ = true;
  showCursor();
  QPointer<PlayerTransport> self(this);
  QPointer<MidiOutput> watched(&port);
  // Shared with the handler, which needs its own connection to disconnect after the first signal.
  auto done = std::make_shared<QMetaObject::Connection>();
  *done = connect(&port, &MidiOutput::deviceReady, this, [self, watched, done] {
    QObject::disconnect(*done);
    if (!self || !self->loadingCursor_) return;
    self->loadingCursor_ = false;
    self->showCursor();
    // A synth that could not be made ready will never sound: say why, and stop.
    if (watched && !watched->lastError().isEmpty() && watched == self->backend_->port()) {
      // Reached only when the port is still alive, reports an error and still belongs to the
      // current back end, so a replaced port raises no box.
      self->showNotFound(self->services_.msg(1023, "ERROR loading file ...") + self->services_.crLf +
                         self->services_.crLf + watched->lastError());
      self->stop();
    }
  });
}

void PlayerTransport::connectPort() {
  MidiOutput* p = songPort();
  if (p == connectedPort_.data()) return;
  // Without this, an old port that is still alive would keep reporting its messages here beside
  // the new one.
  if (connectedPort_) disconnect(connectedPort_.data(), nullptr, this, nullptr);
  connectedPort_ = p;
  if (p) connect(p, &MidiOutput::messagePlayed, this, [this](int v) { songOutputMessagePlayed(v); });
}

void PlayerTransport::setState(TransportState state) {
  state_ = state;
  emit stateChanged(state);
}

void PlayerTransport::setEnabled(TransportCommand command, bool enabled) {
  enabled_[size_t(command)] = enabled;
  emit commandEnabledChanged(command, enabled);
}

void PlayerTransport::setPosition(double ms) {
  playPosition_ = ms;
  // The back end gets both values at the next tick; song reports and a dragged thumb change only
  // playPosition_.
  lastTickMs_ = ms;
}

void PlayerTransport::showPosition() {
  // The text shows whole seconds; the clock ticks ten times in each.
  const qint64 second = playPosition_ > 0 ? qint64(std::floor(playPosition_ / 1000.0)) : 0;
  // From 2300 to 2400 ms the second stays 2 and the text is reused; the empty check makes the
  // first text at second 0.
  if (second != elapsedSecond_ || elapsedText_.isEmpty()) {
    elapsedSecond_ = second;
    elapsedText_ = clockText(playPosition_);
  }
  emit positionChanged(playPosition_, elapsedText_);
}

void PlayerTransport::showSliderValue(int value) { emit sliderValueChanged(value); }

void PlayerTransport::showLength(const QString& text, int sliderMaximum) {
  lengthText_ = text;
  sliderMaximum_ = sliderMaximum;
  // Sends lengthMs_ as it stands, so callers must update it first.
  emit lengthChanged(lengthMs_, lengthText_, sliderMaximum_);
}

void PlayerTransport::setSongInTrackMode(bool on) {
  songInTrackMode_ = on;
  emit songInTrackModeChanged(on);
}

void PlayerTransport::lockWindow(bool locked) {
  windowLocked_ = locked;
  emit windowLockChanged(locked);
}

void PlayerTransport::startClock() {
  // Lets sayEnded speak once more for this run of the clock.
  endSaid_ = false;
  clock_.setInterval(kClockMs);
  clock_.start();
}

void PlayerTransport::stopClock() {
  clock_.stop();
  // Only after stop(): on a running timer, interval 0 would fire at every pass of the event loop.
  // startClock sets a real interval again.
  clock_.setInterval(0);
}

// After a restart or a seek: playing, with the lamps, latches and buttons as after Play.
void PlayerTransport::showPlaying() {
  setState(TransportState::Playing);
  setEnabled(TransportCommand::Play, false);
  setEnabled(TransportCommand::Pause, true);
  setEnabled(TransportCommand::Stop, true);
}

void PlayerTransport::greyRowLamps() {
  for (int i = 0; i < 7; ++i) setRowLamp(i, kDarkGrey);
}

void PlayerTransport::showCursor() {
  // An open box wins over everything, then a command's hourglass, then the loading synth.
  const bool wanted = !boxShown_ && (cursorSet_ || loadingCursor_);
  emit pointerChanged(!wanted      ? TransportPointer::Normal
                      : cursorSet_ ? TransportPointer::Wait
                                   : TransportPointer::Busy);
}

void PlayerTransport::focusKeyboard() { emit keyboardFocusWanted(); }

int PlayerTransport::askRetry(const QString& text) {
  // The box is answered with the window usable and the normal pointer.
  const bool locked = windowLocked_;
  lockWindow(false);
  boxShown_ = true;
  showCursor();
  const MsgBoxRequest r = MsgBoxRequest::retryOrCancel(text);
  const MsgResult answer = services_.messageBoxes().show(r, dialogParent());
  boxShown_ = false;
  showCursor();
  // Puts back the lock found on entry, so a retried open goes on locked; showNotFound leaves the
  // window unlocked.
  lockWindow(locked);
  return answer == MsgResult::Retry ? 1 : 0;
}

void PlayerTransport::showNotFound(const QString& text) {
  lockWindow(false);
  const MsgBoxRequest r = MsgBoxRequest::error(text);
  boxShown_ = true;
  showCursor();
  services_.messageBoxes().show(r, dialogParent());
  boxShown_ = false;
  showCursor();
}

void PlayerTransport::freeSongEngine() { backends_->song.release(); }
