// Play, pause and stop on every back end, and the song's restart and speed.
#include "player/transport/player_transport.h"

#include "app/services.h"
#include "engine/song_engine.h"
#include "platform/midi_out.h"
#include "player/transport/transport_internal.h"

using namespace transportlook;

bool PlayerTransport::play() {
  // A medium that already plays goes on as it is.
  if (inPlay_ || (clock_.isActive() && !paused_)) return true;
  if (currentFile_.isEmpty() || busy()) return false;
  inPlay_ = true;
  struct Leave {
    bool& f;
    ~Leave() { f = false; }
  } leave{inPlay_};
  TransportBusy busy(*this, true);
  setEnabled(TransportCommand::Stop, true);
  setEnabled(TransportCommand::Pause, true);
  setEnabled(TransportCommand::Play, false);
  setState(TransportState::Playing);
  emit keyboardPortsWanted(false);

  auto failed = [&]() -> bool {  // true: retry
    if (askRetry(services_.msg(1023, "ERROR loading file ...") + services_.crLf + services_.crLf + currentFile_) == 1)
      return true;
    title_.clear();
    emit titleCleared();
    setEnabled(TransportCommand::Pause, true);
    emit keyboardPortsWanted(true);
    return false;
  };

  if (!backend_->available()) return false;
  connectPort();
  setEnabled(TransportCommand::Pause, true);
  while (!backend_->play({playPosition_, paused_, outputStopped_}))
    if (!failed()) return false;
  // A synth still loading shows the busy pointer until it is ready.
  if (MidiOutput* port = backend_->port()) showWhileSynthLoads(*port);
  playSerial_ = serial_;
  outputStopped_ = false;
  paused_ = false;
  startClock();
  emit keyboardPortsWanted(true);
  for (TransportCommand c : {TransportCommand::Notepad, TransportCommand::Seek, TransportCommand::Pause})
    setEnabled(c, true);
  emit keyboardInstrumentWanted();
  focusKeyboard();
  return true;
}

void PlayerTransport::pauseOrContinue() {
  // Only while Pause is offered: after an open that found no file the earlier file is still named
  // but nothing of it is left to pause, and Space, which pauses wherever Play is off, must not
  // bring it back.
  if (currentFile_.isEmpty() || busy() || !isEnabled(TransportCommand::Pause)) return;
  TransportBusy busy(*this, false, false);
  stopClock();
  setEnabled(TransportCommand::Stop, true);
  setEnabled(TransportCommand::Play, true);
  setEnabled(TransportCommand::Pause, false);
  backend_->pauseOrContinue(playPosition_);
  if (midiActive()) greyRowLamps();
  if (!paused_) {
    paused_ = true;
    setState(TransportState::Paused);
  } else {
    startClock();
    paused_ = false;
    setState(TransportState::Playing);
    // Playing again: Play stays off, so Space pauses again.
    setEnabled(TransportCommand::Play, false);
  }
  setEnabled(TransportCommand::Pause, true);
  focusKeyboard();
}

void PlayerTransport::stop() {
  // Never under a command that is still rebuilding the queue or changing the back end.
  if (busy()) return;
  TransportBusy busy(*this, false, false);
  endAutoMode();
  outputStopped_ = true;
  paused_ = false;
  stopClock();
  for (TransportCommand c : {TransportCommand::Pause, TransportCommand::Stop, TransportCommand::Play})
    setEnabled(c, false);
  setState(TransportState::Stopped);
  setPosition(0);
  engine_.setStartPointMs(0);
  if (keepPosition_) {
    keepPosition_ = false;
  } else {
    showPosition();
    showSliderValue(0);
  }
  backend_->stop();
  if (midiActive()) greyRowLamps();
  setEnabled(TransportCommand::Play, !currentFile_.isEmpty());
  focusKeyboard();
}

void PlayerTransport::songOutputMessagePlayed(int v) { engine_.report(v); }

bool PlayerTransport::restartFrom(double startMs, bool seek) {
  MidiOutput* port = songPort();
  if (!port || busy() || !backend_->trackMode() || !engine_.loaded()) return false;
  // In three steps, the event loop running between them: the song silenced, then queued and
  // started from the new place (the long one), then the clock and the look of playing. Each step
  // is of this medium on this port; one that finds either replaced gives the restart up.
  auto command = std::make_shared<CommandInSteps>(*this);
  stopClock();
  paused_ = false;
  backends_->song.silenceAndClose();
  outputStopped_ = true;
  if (seek) greyRowLamps();
  const quint64 medium = serial_;
  const QPointer<MidiOutput> held(port);
  auto ours = [this, medium, held] { return serial_ == medium && held && held == songPort() && engine_.loaded(); };
  CommandInSteps::next(command, [this, ours, held, startMs](const std::shared_ptr<CommandInSteps>& command) {
    if (!ours()) return;
    stopClock();
    // The queue restores what the song has not set yet to the power-on values of the device it
    // goes to: the device chosen for the song, set before anything is queued.
    held->setDeviceId(ports_.activeDeviceId);
    if (!backends_->song.startFrom(startMs)) {
      // The port would not reopen: say so and stay stopped.
      showNotFound(services_.msg(1023, "ERROR loading file ...") + services_.crLf + services_.crLf + held->lastError());
      stop();
      return;
    }
    connectPort();
    showWhileSynthLoads(*held);
    CommandInSteps::next(command, [this, ours](const std::shared_ptr<CommandInSteps>&) {
      if (!ours()) return;
      setPosition(engine_.startPointMs());
      outputStopped_ = false;
      playSerial_ = serial_;
      startClock();
      showPlaying();
      focusKeyboard();
    });
  });
  return true;
}

void PlayerTransport::applyChanges() {
  if (!engine_.tracksModified() && ports_.activeDeviceId == ports_.chosenDeviceId) return;
  restartFrom(playPosition_, false);
}

void PlayerTransport::setSpeed(int value) {
  engine_.setSpeed(value);
  if (tracks_) tracks_->showSpeedFactor();
  focusKeyboard();
}

void PlayerTransport::allNotesOff(MidiOutput& port) { SongEngine::allNotesOffOn(port); }
