/*
 * Acts as a player that is stopped, playing or paused, without any sound. Loading, starting,
 * pausing and stopping raise a generation number, and the end of a medium is queued with the
 * number current at that moment, which ties it to the playback it belongs to.
 */
#include "fakes/fake_media_player.h"

// ---------------------------------------------------------------- fake

bool FakeMediaPlayer::setFileName(const QString& path) {
  calls << QStringLiteral("FileName=") + path;
  ++generation_;
  clearError();
  state_ = Stopped;
  position_ = 0;
  duration_ = 0;
  ended_ = false;
  // Set again only once the script accepts the path, so play() after a failed load reports
  // BadCall.
  fileName_.clear();
  if (path.isEmpty()) return true;
  if (failures.contains(path)) { setError(failures[path].code, failures[path].detail); return false; }
  if (!durations.contains(path)) { setError(MediaError::FileNotFound, QStringLiteral("not scripted")); return false; }
  fileName_ = path;
  duration_ = durations[path];
  if (autoStart()) return play();
  return true;
}

void FakeMediaPlayer::setCurrentPosition(double seconds) {
  calls << QStringLiteral("CurrentPosition=%1").arg(seconds);
  position_ = seconds;
  // A seek while playing or paused starts a new generation and lets the medium end again.
  if (state_ != Stopped) { ++generation_; ended_ = false; }
}

bool FakeMediaPlayer::play() {
  calls << QStringLiteral("Play");
  clearError();
  if (fileName_.isEmpty() || failPlay) {
    setError(fileName_.isEmpty() ? MediaError::BadCall : MediaError::MediumFailed, QStringLiteral("play failed"));
    return false;
  }
  ++generation_;
  ended_ = false;
  state_ = Playing;
  // Has to follow the change to Playing, since finishPlaying() ignores the other states.
  if (endAtOnce) finishPlaying();
  return true;
}

void FakeMediaPlayer::pause() {
  calls << QStringLiteral("Pause");
  if (state_ != Playing) return;
  ++generation_;
  state_ = Paused;
}

void FakeMediaPlayer::stop() {
  calls << QStringLiteral("Stop");
  if (state_ == Stopped) return;
  ++generation_;
  state_ = Stopped;
  position_ = 0;
}

QString FakeMediaPlayer::getMediaInfoString(int kind) const {
  return infoStrings.value(fileName_).value(kind);
}

std::function<std::optional<ClipInfo>()> FakeMediaPlayer::clipInfoReading(const QString& path) {
  calls << QStringLiteral("ClipInfo=") + path;
  std::optional<ClipInfo> info;
  if (durations.contains(path) && !failures.contains(path)) {
    const QMap<int, QString> s = infoStrings.value(path);
    info = ClipInfo{s.value(InfoTitle), s.value(InfoAuthor), s.value(InfoCopyright), s.value(InfoDescription)};
  }
  // Holds the strings as scripted at the call, whenever the reading is run.
  return [info] { return info; };
}

void FakeMediaPlayer::finishPlaying() {
  // The state stays Playing after the end, so ended_ is what stops a second end event.
  if (state_ != Playing || ended_) return;
  ended_ = true;
  position_ = duration_;
  queueEnd(generation_);
}
