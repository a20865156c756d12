// Play, pause and stop on every back end, and the song's restart and speed.
#include "player/transport/player_transport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMetaMethod>
#include <QSlider>
#include <QTableWidget>
#include <cmath>

#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "engine/channel_state_ops.h"
#include "engine/event_marker.h"
#include "engine/instrument_names.h"
#include "engine/song_engine.h"
#include "engine/song_queue.h"
#include "engine/tempo_map.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_out.h"
#include "platform/midi_speed.h"
#include "player/mainwindow/position_slider.h"
#include "player/mainwindow/techplay.h"
#include "player/media/media_hosts.h"
#include "player/transport/transport_internal.h"

using namespace transportlook;

bool PlayerTransport::cmdPlay_Click() {
  // A medium that already plays goes on as it is.
  if (inPlay_ || (win_.Timer1.isActive() && !Paused)) return true;
  if (currentFile_.isEmpty() || busy()) return false;
  inPlay_ = true;
  struct Leave {
    bool& f;
    ~Leave() { f = false; }
  } leave{inPlay_};
  TransportBusy busy(*this, true);
  win_.control("cmdStop")->setEnabled(true);
  win_.control("CmdPause")->setEnabled(true);
  win_.control("cmdPlay")->setEnabled(false);
  setLatch(1, 2, 2);
  emit keyboardPortsWanted(false);
  yield();
  stopTimer(2);
  stopTimer(3);
  setLamps(kGreen, kLightGrey, kLightGrey);

  auto failed = [&]() -> bool {  // true: retry
    if (askRetry(tm_.Msg(1023, "ERROR loading file ...") + tm_.CrLf + tm_.CrLf + currentFile_) == 1) return true;
    win_.label("LabMIDI")->clear();
    win_.control("CmdPause")->setEnabled(true);
    emit keyboardPortsWanted(true);
    return false;
  };

  if (!backend_->available()) return false;
  connectPort();
  win_.control("CmdPause")->setEnabled(true);
  yield();
  while (!backend_->play({PlayPosition, Paused, OutputStopped}))
    if (!failed()) return false;
  // A synth still loading shows the busy pointer until it is ready.
  if (MidiOutput* port = backend_->port()) showWhileSynthLoads(*port);
  playSerial_ = serial_;
  OutputStopped = false;
  Paused = false;
  yield();
  win_.Timer1.setInterval(kClockMs);
  win_.Timer1.start();
  emit keyboardPortsWanted(true);
  yield();
  for (const char* n : {"CmdNote", "Slider1", "CmdPause"}) win_.control(n)->setEnabled(true);
  emit keyboardInstrumentWanted();
  focusKeyboard();
  return true;
}

void PlayerTransport::CmdPause_Click() {
  if (currentFile_.isEmpty() || busy()) return;
  TransportBusy busy(*this, false, false);
  stopTimer(1);
  yield();
  win_.control("cmdStop")->setEnabled(true);
  win_.control("cmdPlay")->setEnabled(true);
  win_.control("CmdPause")->setEnabled(false);
  backend_->pauseOrContinue(PlayPosition);
  if (midiActive()) greyRowLamps();
  if (!Paused) {
    win_.Timer2.setInterval(kBlinkMs);
    win_.Timer2.start();
    setLamps(kLightGrey, kRed, kLightGrey);
    setLatch(2, 1, 2);
    Paused = true;
  } else {
    stopTimer(2);
    win_.Timer1.setInterval(kClockMs);
    win_.Timer1.start();
    setLamps(kGreen, kLightGrey, kLightGrey);
    setLatch(1, 2, 2);
    Paused = false;
    // Playing again: Play stays off, so Space pauses again.
    win_.control("cmdPlay")->setEnabled(false);
  }
  win_.control("CmdPause")->setEnabled(true);
  focusKeyboard();
}

void PlayerTransport::cmdStop_Click() {
  // Never under a command that is still rebuilding the queue or changing the back end.
  if (busy()) return;
  TransportBusy busy(*this, false, false);
  win_.AutoMode.clear();
  OutputStopped = true;
  Paused = false;
  stopTimer(1);
  stopTimer(2);
  yield();
  for (const char* n : {"CmdPause", "cmdStop", "cmdPlay"}) win_.control(n)->setEnabled(false);
  setLatch(2, 2, 1);
  setLamps(kLightGrey, kLightGrey, kRed);
  PlayPosition = 0;
  LastTickMs = 0;
  engine_.setStartPointMs(0);
  if (KeepPosition) {
    KeepPosition = false;
  } else {
    win_.label("LabRun")->setText(ClockText(0));
    win_.Slider1()->setValue(0);
  }
  backend_->stop();
  if (midiActive()) greyRowLamps();
  win_.control("cmdPlay")->setEnabled(!currentFile_.isEmpty());
  yield();
  focusKeyboard();
}

void PlayerTransport::MIDIOutput2_MessagePlayed(int v) { engine_.report(v); }

bool PlayerTransport::restartFrom(double startMs, bool seek) {
  MidiOutput* port = songPort();
  if (!port || busy() || !backend_->trackMode() || !engine_.loaded()) return false;
  TransportBusy busy(*this, false);
  stopTimer(1);
  Paused = false;
  backends_->song.silenceAndClose();
  OutputStopped = true;
  if (seek) greyRowLamps();
  yield();
  stopTimer(1);
  if (!backends_->song.startFrom(startMs)) {
    // The port would not reopen: say so and stay stopped.
    showNotFound(tm_.Msg(1023, "ERROR loading file ...") + tm_.CrLf + tm_.CrLf + port->lastError());
    cmdStop_Click();
    return false;
  }
  connectPort();
  showWhileSynthLoads(*port);
  yield();
  PlayPosition = engine_.startPointMs();
  LastTickMs = engine_.startPointMs();
  OutputStopped = false;
  playSerial_ = serial_;
  win_.Timer1.setInterval(kClockMs);
  win_.Timer1.start();
  yield();
  showPlaying();
  yield();
  focusKeyboard();
  return true;
}

void PlayerTransport::cmdApply_Click() {
  if (!engine_.tracksModified() && ports_.ActiveDeviceId == ports_.ChosenDeviceId) return;
  restartFrom(PlayPosition, false);
}

void PlayerTransport::ScrSpeed_Change(int value) {
  engine_.setSpeed(value);
  if (tracks_) tracks_->showSpeedFactor();
  yield();
  focusKeyboard();
}

void PlayerTransport::All_Notes_Off(MidiOutput& port) {
  SongEngine::AllNotesOff(port);
  yield();
}
