// The position clock, the lamps' blinking, the slider and seek, and the end of a medium.
#include "player/transport/player_transport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMetaMethod>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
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
#include "player/media/medium_length.h"
#include "player/transport/transport_internal.h"

using namespace transportlook;

void PlayerTransport::Timer1_Timer() {
  if (busy()) return;
  const std::optional<double> at = backend_->position({PlayPosition, LastTickMs, MediaLengthMs});
  if (!at) return;
  PlayPosition = *at;
  LastTickMs = PlayPosition;
  if (PlayPosition > MediaLengthMs) {
    if (backend_->clockEndsMedium()) {
      if (waitingForSongTail()) return;
      endMedium(End_Of_Medium_Action(EndSource::Clock, !win_.AutoMode.isEmpty(), repeatOn_, playlistMode(),
                                     playlistCount()));
      return;
    }
    // The back end reports the end; a medium longer than its measure shows the length it has.
    Length.extendTo(PlayPosition);
    MediaLengthMs = Length.shownMs;
    lengthText_ = ClockText(MediaLengthMs);
    win_.label("LabTot")->setText(lengthText_);
    const SliderScale grown = Slider_Scale(MediaLengthMs);
    SliderStepMs = grown.stepMs;
    win_.Slider1()->setMaximum(grown.max);
  }
  if (SliderHeld) return;
  win_.label("LabRun")->setText(ClockText(PlayPosition));
  QSlider* s = win_.Slider1();
  const double v = std::nearbyint(PlayPosition / (SliderStepMs > 0 ? SliderStepMs : 1.0));
  s->setValue(v < s->maximum() ? int(v) : s->maximum());
}

bool PlayerTransport::waitingForSongTail() {
  // The last chord's release and reverb sound out before the end rule runs (the port says when
  // the synth has fallen silent; never longer than a few seconds past the end).
  if (!backend_->tailSounding()) {
    pastEnd_.invalidate();
    return false;
  }
  if (!pastEnd_.isValid()) pastEnd_.start();
  if (pastEnd_.elapsed() < kLongestTailMs) return true;
  pastEnd_.invalidate();
  return false;
}

void PlayerTransport::endMedium(EndAction a) {
  switch (a) {
    case EndAction::None:
      return;
    case EndAction::EndProgram:
      // The unload lets events through; the clock must not end the program a second time.
      stopTimer(1);
      askEndOfProgram();
      return;
    case EndAction::Stop:
      cmdStop_Click();
      yield();
      return;
    case EndAction::StopThenNext:
      cmdStop_Click();
      yield();
      if (playlist_)
        playlist_->playNext();
      else
        cmdPlay_Click();
      yield();
      return;
    case EndAction::StopThenAgain:
      cmdStop_Click();
      yield();
      cmdPlay_Click();
      yield();
      return;
  }
}

void PlayerTransport::Timer2_Timer() {
  if (!Paused) return;
  win_.setLamp("shpPause", win_.lamp("shpPause") == kRed ? kLightGrey : kRed);
}

void PlayerTransport::Timer3_Timer() {
  win_.setLamp("shpPlay", win_.lamp("shpPlay") == kYellow ? kLightGrey : kYellow);
}

void PlayerTransport::Slider1_Scroll(int value) {
  PlayPosition = value * SliderStepMs;
  win_.label("LabRun")->setText(ClockText(PlayPosition));
}

void PlayerTransport::Slider1_MouseDown() {
  QSlider* s = win_.Slider1();
  DragStartValue = s->value();
  // Held apart from the start value: a drag that begins at 0 is a drag too.
  SliderHeld = true;
}

void PlayerTransport::Slider1_MouseUp() {
  if (!SliderHeld) return;
  SliderHeld = false;
  const int old = DragStartValue;
  const int now = win_.Slider1()->value();
  DragStartValue = 0;
  if (!Seek_Wanted(old, now) || busy() || currentFile_.isEmpty() || win_.Slider1()->maximum() <= 0) return;
  seekTo(now);
}

void PlayerTransport::seekTo(int value) {
  QSlider* slider = win_.Slider1();
  if (midiActive() && backend_->trackMode()) {
    // Stops at the old place and plays on from the new one, the lamps and buttons set as after
    // Play.
    restartFrom(double(value) * MediaLengthMs / double(slider->maximum()), true);
    return;
  }
  TransportBusy busy(*this, false);
  stopTimer(1);
  Paused = false;
  if (!backend_->available()) return;
  if (!backend_->playFrom(double(value) * SliderStepMs)) {
    // The medium would not play on: it stays stopped, and the user is told.
    cmdStop_Click();
    MsgBoxRequest r;
    r.text = tm_.Msg(1023, "ERROR loading file ...") + tm_.CrLf + tm_.CrLf + currentFile_;
    r.title = QStringLiteral("Quavermoor");
    r.icon = MsgIcon::Critical;
    if (tm_.messageBoxes) tm_.messageBoxes->show(r, &win_);
    return;
  }
  playSerial_ = serial_;
  OutputStopped = false;
  yield();
  win_.Timer1.setInterval(kClockMs);
  win_.Timer1.start();
  showPlaying();
  focusKeyboard();
}

bool PlayerTransport::playingHere() const {
  return playSerial_ == serial_ && (win_.Timer1.isActive() || Paused) && !OutputStopped;
}

void PlayerTransport::MediaPlayer1_EndOfStream() {
  // Only the medium the player is playing now ends here.
  if (busy()) {
    // A medium with no length ends while the open or Play is still starting it: its end is
    // handled once they are done, unless another medium has been opened by then.
    if (backend_->endSource() == EndSource::MediaPlayer) {
      const quint64 medium = serial_;
      QTimer::singleShot(kClockMs, this, [this, medium] {
        if (serial_ == medium) MediaPlayer1_EndOfStream();
      });
    }
    return;
  }
  if (backend_->endSource() != EndSource::MediaPlayer || !playingHere()) return;
  const bool wasAuto = !win_.AutoMode.isEmpty();
  if (const std::optional<double> at = backend_->position({PlayPosition, LastTickMs, MediaLengthMs}))
    Length.extendTo(*at);
  if (Length.differs() && playlist_) playlist_->lengthFound(currentFile_, Length.shownMs);
  yield();
  if (!playingHere()) return;
  const EndAction a = End_Of_Medium_Action(EndSource::MediaPlayer, wasAuto, repeatOn_, playlistMode(),
                                           playlistCount());
  if (a == EndAction::EndProgram) {
    cmdStop_Click();
    yield();
  }
  endMedium(a);
}

void PlayerTransport::MMCPlay_Notification() {
  if (busy()) return;
  if (backend_->endSource() != EndSource::Mci || !playingHere()) return;
  // Only a medium whose clock does not end it can have run past its measure.
  if (Length.differs() && !backend_->clockEndsMedium() && playlist_)
    playlist_->lengthFound(currentFile_, Length.shownMs);
  yield();
  const EndAction a = End_Of_Medium_Action(EndSource::Mci, !win_.AutoMode.isEmpty(), repeatOn_, playlistMode(),
                                           playlistCount(), backend_->devicePlaying());
  endMedium(a);
}
