/*
 * Turns Open, Play, Pause, Stop and Close into calls on a playback stream and reports the end of a
 * medium through a queued signal. setCommand() keeps the mode and decides which engine step runs;
 * GstMciControl supplies those steps, with one stream for MIDI and another for other files and CD
 * tracks. Open must succeed before Play, Pause or Stop is accepted. A generation count, raised by
 * commands that change the run, ties a pending end notice to the run it came from.
 */
#include "platform/mci_control.h"

#include <QFileInfo>
#include <QPointer>
#include <cmath>

#include "platform/media_probe.h"
#include "platform/media_stream.h"

// ---------------------------------------------------------------- the control's own rules

bool MciControl::setTimeFormat(long format) {
  if (format == FormatMilliseconds) return true;
  setError(MediaError::BadCall, QStringLiteral("only milliseconds are kept"));
  return false;
}

bool MciControl::setCommand(MciCommand command) {
  error_ = {};
  if (command == MciCommand::Open) {
    // The nested Close also drops a start given by setFrom(), so that start has to be set after
    // Open.
    if (mode_ != ModeNotOpen) setCommand(MciCommand::Close);
    error_ = {};
    // Only the CD device is a device here; any other type (or none) opens the file, so a CD
    // type left from an earlier track never turns a file's open into the disc's.
    isCd_ = deviceType_.compare(QLatin1String(deviceCdAudio), Qt::CaseInsensitive) == 0;
    ++generation_;
    ended_ = false;
    // On failure the mode remains ModeNotOpen, and a following Play is refused.
    if (!engineOpen()) return false;
    mode_ = ModeStop;
    return true;
  }
  if (command == MciCommand::Close) {
    ++generation_;
    if (mode_ != ModeNotOpen) engineClose();
    mode_ = ModeNotOpen;
    from_.reset();
    return true;
  }
  if (mode_ == ModeNotOpen) {
    if (command == MciCommand::Play || command == MciCommand::Pause || command == MciCommand::Stop) {
      setError(MediaError::BadCall, QStringLiteral("no device is open"));
      return false;
    }
  }
  if (command == MciCommand::Play) {
    ++generation_;
    const std::optional<long> from = from_;
    // Cleared before the engine is tried, so a Play that fails uses the start up too.
    from_.reset();
    // A plain resume needs a pause, no new start and a medium that has not ended; every other case
    // goes through enginePlay(), which can load a track or open the file.
    const bool ok = (!from && mode_ == ModePause && !ended_) ? engineResume() : enginePlay(from);
    ended_ = false;
    if (!ok) return false;
    mode_ = ModePlay;
    return true;
  }
  if (command == MciCommand::Pause) {
    if (mode_ == ModePlay) {
      ++generation_;
      enginePause();
      mode_ = ModePause;
    } else if (mode_ == ModePause) {
      ++generation_;
      if (!engineResume()) return false;
      mode_ = ModePlay;
    }
    return true;
  }
  if (command == MciCommand::Stop) {
    ++generation_;
    // The engine is only paused, so its position survives and a later Play without a start goes on
    // from there.
    if (mode_ == ModePlay) enginePause();
    mode_ = ModeStop;
    ended_ = false;
    return true;
  }
  setError(MediaError::BadCall, QStringLiteral("unknown command: ") + QString::number(int(command)));
  return false;
}

void MciControl::mediumEnded() {
  if (mode_ != ModePlay || ended_) return;
  ended_ = true;
  // The signal is delivered later from the event loop, and a command may come in between. If the
  // run had generation 5 and a Stop raises it to 6, the queued call finds 5 != 6 and emits
  // nothing.
  const quint64 generation = generation_;
  QPointer<MciControl> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, generation] {
        if (self && self->generation_ == generation && self->mode_ == ModePlay) emit self->Notification(NotifySuccessful);
      },
      Qt::QueuedConnection);
}

// ---------------------------------------------------------------- real

GstMciControl::GstMciControl(MediaOutputConfig config, std::shared_ptr<CdDrive> cd, QObject* parent)
    : MciControl(parent), config_(std::move(config)), cd_(cd ? std::move(cd) : std::make_shared<LibcdioCdDrive>()) {}

GstMciControl::~GstMciControl() = default;

const CdTrackInfo* GstMciControl::trackInfo(long number) const {
  for (const auto& t : toc_)
    if (t.number == number) return &t;
  return nullptr;
}

const CdTrackInfo* GstMciControl::trackAt(long discMs) const {
  // The end is exclusive: with tracks at 0 and 180000 ms, the first 180000 long, position 180000
  // belongs to the second.
  for (const auto& t : toc_)
    if (discMs >= t.startMs && discMs < t.startMs + t.lengthMs) return &t;
  return nullptr;
}

long GstMciControl::trackPosition() const {
  const CdTrackInfo* t = isCd() ? trackInfo(track()) : nullptr;
  return t ? long(t->startMs) : 0;
}

long GstMciControl::trackLength() const {
  const CdTrackInfo* t = isCd() ? trackInfo(track()) : nullptr;
  return t ? long(t->lengthMs) : 0;
}

long GstMciControl::length() const {
  if (mode() == ModeNotOpen) return 0;
  if (!isCd()) return lengthMs_;
  qint64 total = 0;
  for (const auto& t : toc_) total += t.lengthMs;
  return long(total);
}

long GstMciControl::position() const {
  if (mode() == ModeNotOpen) return 0;
  if (isCd()) {
    // A loadedTrack_ of 0 means that no CD track is loaded; the selected track's start is reported
    // then.
    const CdTrackInfo* t = trackInfo(loadedTrack_ ? loadedTrack_ : track());
    if (!t) return 0;
    return long(t->startMs + (loadedTrack_ && stream_ ? stream_->positionMs() : 0));
  }
  return stream_ && stream_->isOpen() ? long(stream_->positionMs()) : 0;
}

PlaybackStream* GstMciControl::streamFor(bool midi) {
  std::unique_ptr<PlaybackStream>& slot = midi ? midi_ : gst_;
  if (!slot) {
    slot = midi ? makeMidiStream(config_) : makeGstStream(config_);
    // Connected once, when the stream is created; the stream is then reused for later media.
    connect(slot.get(), &PlaybackStream::finished, this, [this] { mediumEnded(); });
  }
  return slot.get();
}

bool GstMciControl::engineOpen() {
  toc_.clear();
  loadedTrack_ = 0;
  lengthMs_ = 0;
  stream_ = nullptr;
  openedFile_.clear();
  if (isCd()) {
    QString why;
    if (!cd_->readToc(&toc_, &why)) {
      setError(MediaError::MediumFailed, why);
      return false;
    }
    // A selected track that the disc lacks is replaced by the first one listed.
    if (!trackInfo(track()) && !toc_.isEmpty()) setTrack(toc_.front().number);
    return true;
  }
  const QString path = fileName();
  if (const MediaError e = checkMediaFile(path)) {
    setError(e.code, e.detail);
    return false;
  }
  const MediaFileKind kind = sniffMediaFile(path);
  isMidi_ = kind == MediaFileKind::Midi;
  openedFile_ = path;
  // A length found by probing spares opening a stream here; prepareFileStream() then does it at
  // the first Play. MIDI, or a failed probe, opens the stream now to ask for its duration.
  const auto probed = isMidi_ ? std::nullopt : probeMediaLengthInTime(path, kind);
  if (probed) {
    lengthMs_ = long(std::lround(*probed));
    return true;
  }
  if (!prepareFileStream()) return false;
  lengthMs_ = long(std::max<qint64>(stream_->durationMs(), 0));
  return true;
}

bool GstMciControl::prepareFileStream() {
  if (stream_ && stream_->isOpen()) return true;
  PlaybackStream* s = streamFor(isMidi_);
  QString why;
  if (!s->open(openedFile_, &why)) {
    setError(MediaError::MediumFailed, why);
    return false;
  }
  // Set only after a successful open, so a failure never leaves stream_ on a stream that did not
  // open.
  stream_ = s;
  return true;
}

void GstMciControl::engineClose() {
  if (stream_) stream_->close();
  stream_ = nullptr;
  loadedTrack_ = 0;
  toc_.clear();
  lengthMs_ = 0;
  openedFile_.clear();
}

bool GstMciControl::enginePlay(std::optional<long> from) {
  QString why;
  if (isCd()) {
    long target;
    if (from) target = *from;
    else if (loadedTrack_ && stream_) target = position();
    else target = trackPosition();
    const CdTrackInfo* t = trackAt(target);
    if (!t) {
      setError(MediaError::BadCall, QStringLiteral("the position is not on the disc"));
      return false;
    }
    if (!t->audio) {
      setError(MediaError::MediumFailed, QStringLiteral("the track holds no sound"));
      return false;
    }
    if (loadedTrack_ != t->number || !stream_ || !stream_->isOpen()) {
      PlaybackStream* s = streamFor(false);
      setGstStreamCdDevice(s, cd_->device());
      // Forgotten before the open, so that after a failure the old number does not pass for the
      // loaded track.
      loadedTrack_ = 0;
      if (!s->open(cd_->trackUri(t->number), &why)) {
        setError(MediaError::MediumFailed, why);
        return false;
      }
      stream_ = s;
      loadedTrack_ = t->number;
    }
    // Disc time becomes track time: target 185000 in a track starting at 180000 seeks to 5000.
    // This also runs when the track was already loaded.
    stream_->seekMs(target - t->startMs);
  } else {
    if (!prepareFileStream()) return false;
    if (from) stream_->seekMs(*from);
  }
  if (!stream_->play(&why)) {
    setError(MediaError::MediumFailed, why);
    return false;
  }
  return true;
}

void GstMciControl::enginePause() {
  if (stream_) stream_->pause();
}

bool GstMciControl::engineResume() {
  QString why;
  // With no stream, why stays empty and the fallback text is reported.
  if (!stream_ || !stream_->play(&why)) {
    setError(MediaError::MediumFailed, why.isEmpty() ? QStringLiteral("nothing to continue") : why);
    return false;
  }
  return true;
}
