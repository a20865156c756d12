// The position clock, the slider and seek, and the end of a medium.
#include "player/transport/player_transport.h"

#include <QMetaMethod>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/services.h"
#include "engine/song_engine.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_out.h"
#include "player/media/media_hosts.h"
#include "player/media/medium_length.h"
#include "player/transport/transport_internal.h"

using namespace transportlook;

void PlayerTransport::clockTick() {
  tickOnce();
  // A tick may have stopped the clock (the end); a running one keeps the rate it needs now.
  if (clock_.isActive()) {
    const int next = nextTickMs();
    if (clock_.interval() != next) clock_.setInterval(next);
  }
}

int PlayerTransport::nextTickMs() const {
  // A song in track mode plays at its speed factor, and its tail is watched for the end: the
  // clock keeps its full rate.
  if (!window_ || backend_->trackMode() || busy() || sliderHeld_ || lengthMs_ <= 0) return kClockMs;
  // Otherwise the medium plays in real time and the clock wakes when what it shows changes: the
  // next whole second of the time shown, the thumb's next pixel, and the end of the medium; at
  // least once a second. While neither can be seen, only the end is waited for.
  constexpr double kLongestTickMs = 1000, kPastTheChangeMs = 10;
  const double at = std::max(playPosition_, 0.0);
  if (at >= lengthMs_) return kClockMs;  // past the measure: the end is near
  double wait = kLongestTickMs;
  if (lengthMs_ > at) wait = std::min(wait, lengthMs_ - at + kPastTheChangeMs);
  if (window_->positionVisible()) {
    wait = std::min(wait, 1000.0 - std::fmod(at, 1000.0) + kPastTheChangeMs);
    const int span = window_->positionSliderSpan();
    if (span <= 0) return kClockMs;
    const double perPixel = lengthMs_ / span;
    wait = std::min(wait, perPixel - std::fmod(at, perPixel) + kPastTheChangeMs);
  }
  return std::clamp(int(std::ceil(wait)), kClockMs, int(kLongestTickMs));
}

void PlayerTransport::tickOnce() {
  if (busy()) return;
  const std::optional<double> at = backend_->position({playPosition_, lastTickMs_, lengthMs_});
  if (!at) return;
  setPosition(*at);
  if (playPosition_ > lengthMs_) {
    if (backend_->clockEndsMedium()) {
      if (waitingForSongTail()) return;
      sayEnded(EndSource::Clock, false);
      return;
    }
    // The back end reports the end; a medium longer than its measure shows the length it has.
    length_.extendTo(playPosition_);
    lengthMs_ = length_.shownMs;
    const SliderScale grown = sliderScale(lengthMs_);
    sliderStepMs_ = grown.stepMs;
    showLength(clockText(lengthMs_), grown.max);
  }
  if (sliderHeld_) return;
  showPosition();
  const double v = std::nearbyint(playPosition_ / (sliderStepMs_ > 0 ? sliderStepMs_ : 1.0));
  showSliderValue(v < sliderMaximum_ ? int(v) : sliderMaximum_);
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

void PlayerTransport::sayEnded(EndSource source, bool found) {
  // Once for each time the medium plays: the clock past the end would say it at every tick.
  if (endSaid_) return;
  endSaid_ = true;
  MediumEnd end;
  end.source = source;
  end.automatic = autoMode_;
  end.file = currentFile_;
  end.serial = serial_;
  if (found) end.foundLengthMs = length_.shownMs;
  if (isSignalConnected(QMetaMethod::fromSignal(&PlayerTransport::mediumEnded)))
    emit mediumEnded(end);
  else
    stop();
}

void PlayerTransport::endProgramAfterMedium() {
  stopClock();
  askEndOfProgram();
}

void PlayerTransport::sliderMoved(int value) {
  playPosition_ = value * sliderStepMs_;
  showPosition();
}

void PlayerTransport::sliderPressed(int value) {
  dragStartValue_ = value;
  // Held apart from the start value: a drag that begins at 0 is a drag too.
  sliderHeld_ = true;
}

void PlayerTransport::sliderReleased(int value) {
  if (!sliderHeld_) return;
  sliderHeld_ = false;
  const int old = dragStartValue_;
  dragStartValue_ = 0;
  if (!seekWanted(old, value) || busy() || currentFile_.isEmpty() || sliderMaximum_ <= 0) return;
  seekTo(value);
}

void PlayerTransport::seekTo(int value) {
  if (midiActive() && backend_->trackMode()) {
    // Stops at the old place and plays on from the new one, the lamps and buttons set as after
    // Play.
    restartFrom(double(value) * lengthMs_ / double(sliderMaximum_), true);
    return;
  }
  TransportBusy busy(*this, false);
  stopClock();
  paused_ = false;
  if (!backend_->available()) return;
  if (!backend_->playFrom(double(value) * sliderStepMs_)) {
    // The medium would not play on: it stays stopped, and the user is told.
    stop();
    const MsgBoxRequest r = MsgBoxRequest::error(services_.msg(1023, "ERROR loading file ...") + services_.crLf +
                                                 services_.crLf + currentFile_);
    services_.messageBoxes().show(r, dialogParent());
    return;
  }
  playSerial_ = serial_;
  outputStopped_ = false;
  startClock();
  showPlaying();
  focusKeyboard();
}

bool PlayerTransport::playingHere() const {
  return playSerial_ == serial_ && (clock_.isActive() || paused_) && !outputStopped_;
}

void PlayerTransport::mediaPlayerEnded() {
  // Only the medium the player is playing now ends here.
  if (busy()) {
    // A medium with no length ends while the open or Play is still starting it: its end is
    // handled once they are done, unless another medium has been opened by then.
    if (backend_->endSource() == EndSource::MediaPlayer) {
      const quint64 medium = serial_;
      QTimer::singleShot(kClockMs, this, [this, medium] {
        if (serial_ == medium) mediaPlayerEnded();
      });
    }
    return;
  }
  if (backend_->endSource() != EndSource::MediaPlayer || !playingHere()) return;
  if (const std::optional<double> at = backend_->position({playPosition_, lastTickMs_, lengthMs_}))
    length_.extendTo(*at);
  sayEnded(EndSource::MediaPlayer, length_.differs());
}

void PlayerTransport::mciPlayerNotified() {
  if (busy()) return;
  if (backend_->endSource() != EndSource::Mci || !playingHere()) return;
  // A notification while the control no longer plays is no end.
  if (!backend_->devicePlaying()) return;
  // Only a medium whose clock does not end it can have run past its measure.
  sayEnded(EndSource::Mci, length_.differs() && !backend_->clockEndsMedium());
}
