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
  if (tm_.CurrentFile.isEmpty() || busy()) return false;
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
    if (askRetry(tm_.Msg(1023, "ERROR loading file ...") + tm_.CrLf + tm_.CrLf + tm_.CurrentFile) == 1) return true;
    win_.label("LabMIDI")->clear();
    win_.control("CmdPause")->setEnabled(true);
    emit keyboardPortsWanted(true);
    return false;
  };

  if (tm_.MediaKind == Medium::Song) {
    MidiOutput* port = songPort();
    if (!port) return false;
    connectPort();
    while (port->state() < MidiOutput::Open && !port->open())
      if (!failed()) return false;
    yield();
    // A paused port keeps its queue and continues it; a queue that is still as the open made
    // it plays as it is; anything else is queued again, as a restart.
    if (port->state() != MidiOutput::Paused && (engine_.tracksModified() || OutputStopped)) {
      port->clearQueue();
      SongQueue::Request r;
      r.prelude = true;
      engine_.queue(r);
    }
    yield();
    port->setDeviceId(tm_.ActiveDeviceId);
    yield();
    port->setSpeed(engine_.speedValue());
    if (port->state() == MidiOutput::Paused)
      port->pauseResume();
    else
      port->start();
    showWhileSynthLoads(*port);
  } else {
    win_.control("CmdPause")->setEnabled(true);
    stopTimer(2);
    yield();
    for (;;) {
      bool ok = false;
      if (usesMci()) {
        MciControl* m = mci();
        setMciStart(*m, PlayPosition);
        ok = m->setCommand(m->Mode() == MciControl::ModePause ? QStringLiteral("Pause") : QStringLiteral("Play"));
      } else {
        MediaPlayer* p = player();
        p->setSetting19(0);
        if (!Paused) p->setCurrentPosition(PlayPosition / 1000.0);
        ok = p->Play();
      }
      if (ok) break;
      if (!failed()) return false;
    }
  }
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
  if (tm_.CurrentFile.isEmpty() || busy()) return;
  TransportBusy busy(*this, false, false);
  stopTimer(1);
  yield();
  win_.control("cmdStop")->setEnabled(true);
  win_.control("cmdPlay")->setEnabled(true);
  win_.control("CmdPause")->setEnabled(false);
  if (tm_.MidiActive) {
    if (MidiOutput* port = songPort()) {
      port->setSpeed(engine_.speedValue());
      port->pauseResume();
      yield();
      All_Notes_Off(*port);
      yield();
    }
    greyRowLamps();
  } else if (usesMci()) {
    MciControl* m = mci();
    m->setNotify(true);
    if (m->Mode() == MciControl::ModePlay) {
      m->setCommand(QStringLiteral("Pause"));
    } else {
      setMciStart(*m, PlayPosition);
      m->setCommand(QStringLiteral("Play"));
    }
  } else if (MediaPlayer* p = player()) {
    if (p->PlayState() == MediaPlayer::Playing)
      p->Pause();
    else
      p->Play();
    yield();
  }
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
  tm_.AutoMode.clear();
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
  if (tm_.MidiActive) {
    if (MidiOutput* port = songPort()) {
      if (port->state() > MidiOutput::Closed) port->stop();
      All_Notes_Off(*port);
      yield();
      port->reset();
    }
    greyRowLamps();
  } else if (usesMci()) {
    if (MciControl* m = mci(); m && m->Mode() > MciControl::ModeNotOpen) m->setCommand(QStringLiteral("Stop"));
  } else if (MediaPlayer* p = player(); p && p->PlayState() != MediaPlayer::Stopped) {
    p->Stop();
  }
  win_.control("cmdPlay")->setEnabled(!tm_.CurrentFile.isEmpty());
  yield();
  focusKeyboard();
}

void PlayerTransport::MIDIOutput2_MessagePlayed(int v) { engine_.report(v); }

bool PlayerTransport::restartFrom(double startMs, bool seek) {
  MidiOutput* port = songPort();
  if (!port || busy() || tm_.MediaKind != Medium::Song || !engine_.loaded()) return false;
  TransportBusy busy(*this, false);
  stopTimer(1);
  Paused = false;
  All_Notes_Off(*port);
  if (port->state() > MidiOutput::Closed) {
    if (port->state() == MidiOutput::Playing || port->state() == MidiOutput::Paused) port->stop();
    port->clearQueue();
    port->close();
  }
  yield();
  port->reset();
  OutputStopped = true;
  Paused = false;
  if (seek) greyRowLamps();
  yield();
  engine_.setStartPointMs(startMs);
  stopTimer(1);
  port->clearQueue();
  {
    // The song's first seconds now, the rest appended while it plays.
    SongQueue::Request r;
    r.prelude = true;
    engine_.queue(r);
  }
  yield();
  port->setDeviceId(tm_.ActiveDeviceId);
  port->setSpeed(engine_.speedValue());
  if (port->state() < MidiOutput::Open && !port->open()) {
    // The port would not reopen: say so and stay stopped.
    showNotFound(tm_.Msg(1023, "ERROR loading file ...") + tm_.CrLf + tm_.CrLf + port->lastError());
    cmdStop_Click();
    return false;
  }
  port->start();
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
  if (!engine_.tracksModified() && tm_.ActiveDeviceId == tm_.ChosenDeviceId) return;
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
