#include "platform/media_player.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>

#include "formats/regular_file.h"
#include "platform/media_probe.h"
#include "platform/media_stream.h"
#include "platform/start_song.h"

namespace {
// Songs up to this size are read whole as the file is first looked into (larger ones are read on
// a thread of their own as they open).
constexpr qint64 kSongBytesReadWithTheCheck = 1 << 20;
}  // namespace

void MediaPlayer::queueEnd(quint64 generation) {
  QPointer<MediaPlayer> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, generation] {
        if (self && generation == self->currentGeneration() && self->playState() == Playing) emit self->EndOfStream(8);
      },
      Qt::QueuedConnection);
}

// ---------------------------------------------------------------- real

GstMediaPlayer::GstMediaPlayer(MediaOutputConfig config, bool measureOnly, QObject* parent)
    : MediaPlayer(parent), config_(std::move(config)), measureOnly_(measureOnly) {}

GstMediaPlayer::~GstMediaPlayer() = default;

void GstMediaPlayer::release() {
  ++generation_;
  ++loads_;
  songBytes_.clear();
  if (stream_) stream_->close();
  stream_ = nullptr;
  fileName_.clear();
  isMidi_ = false;
  lengthMs_ = 0;
  pendingMs_ = 0;
  state_ = Stopped;
  ended_ = false;
}

bool GstMediaPlayer::setFileName(const QString& path) {
  release();
  clearError();
  if (path.isEmpty()) return true;
  MediaFileKind kind = MediaFileKind::Midi;
  // Opened once: the check, the kind and, for a song of ordinary size, its whole content, which
  // the song's reader takes instead of opening the file again. The command line's song, read by
  // the process start, is not opened again at all.
  if (takeSongReadAtStart(path, &songBytes_)) {
    fileName_ = path;
    isMidi_ = true;
  } else {
    const RegularFile file(path);
    QByteArray head;
    if (const MediaError e = checkMediaFile(file, &head)) {
      setError(e.code, e.detail);
      return false;
    }
    kind = sniffMediaHead(head.left(kMediaSniffBytes), path);
    fileName_ = path;
    isMidi_ = kind == MediaFileKind::Midi;
    if (isMidi_ && file.size() <= kSongBytesReadWithTheCheck)
      songBytes_ = head.size() == file.size() ? head : file.readAt(0, file.size());
  }
  if (isMidi_) {
    if (!prepareStream()) { fileName_.clear(); return false; }
    songPrepared();
  } else {
    const auto probed = probeMediaLengthInTime(path, kind);
    if (!measureOnly_ || !probed) {
      if (!prepareStream()) { fileName_.clear(); return false; }
    }
    lengthMs_ = probed ? *probed : double(std::max<qint64>(stream_->durationMs(), 0));
  }
  if (autoStart()) return play();
  return true;
}

void GstMediaPlayer::load(const QString& path, std::function<void(bool loaded)> done) {
  // The command line's song has been read, and has begun to play, since the process started.
  std::optional<QFuture<std::shared_ptr<MidiStreamRead>>> ahead = takeSongReadAhead(path);
  if (!ahead && (path.isEmpty() || !midiStreamReadsAside(path) || checkMediaFile(path) ||
                 sniffMediaFile(path) != MediaFileKind::Midi)) {
    done(setFileName(path));
    return;
  }
  release();
  clearError();
  fileName_ = path;
  isMidi_ = true;
  const QFuture<std::shared_ptr<MidiStreamRead>> read = ahead ? *ahead : readMidiStreamAside(path);
  // Read already: opened now, as a song read here would be.
  if (read.isFinished()) return openRead(read.result(), done);
  const quint64 load = loads_;
  auto* reading = new QFutureWatcher<std::shared_ptr<MidiStreamRead>>(this);
  connect(reading, &QFutureWatcherBase::finished, this, [this, reading, load, done = std::move(done)] {
    reading->deleteLater();
    if (load != loads_) return;  // released, or another medium loaded meanwhile
    openRead(reading->result(), done);
  });
  reading->setFuture(read);
}

void GstMediaPlayer::openRead(std::shared_ptr<MidiStreamRead> read, const std::function<void(bool loaded)>& done) {
  QString why;
  if (!openMidiStreamRead(&midiSlot(), fileName_, std::move(read), &why)) {
    setError(refusalCode(fileName_, why), why);
    fileName_.clear();
    isMidi_ = false;
    done(false);
    return;
  }
  stream_ = midi_.get();
  songPrepared();
  done(!autoStart() || play());
}

void GstMediaPlayer::songPrepared() {
  // The song's length comes from its own events, read once; the built-in synth plays it and
  // begins loading now on the instance that plays.
  lengthMs_ = double(std::max<qint64>(stream_->durationMs(), 0));
  // Once the event loop runs again: an open that only measures the song (track mode measures
  // with this player and plays through the song engine) clears the file first and warms nothing.
  if (!measureOnly_) {
    QTimer::singleShot(0, this, [this, generation = generation_] {
      if (generation == generation_ && stream_ && state_ == Stopped) warmUpMidiStream(stream_);
    });
  }
}

PlaybackStream& GstMediaPlayer::midiSlot() {
  if (!midi_) {
    midi_ = makeMidiStream(config_);
    connect(midi_.get(), &PlaybackStream::finished, this, &GstMediaPlayer::onFinished);
    connect(midi_.get(), &PlaybackStream::failed, this, &GstMediaPlayer::onFailed);
  }
  return *midi_;
}

bool GstMediaPlayer::prepareStream() {
  if (stream_ && stream_->isOpen()) return true;
  std::unique_ptr<PlaybackStream>& slot = isMidi_ ? midi_ : gst_;
  if (isMidi_) {
    midiSlot();
  } else if (!slot) {
    slot = makeGstStream(config_);
    connect(slot.get(), &PlaybackStream::finished, this, &GstMediaPlayer::onFinished);
    connect(slot.get(), &PlaybackStream::failed, this, &GstMediaPlayer::onFailed);
  }
  if (isMidi_ && !songBytes_.isEmpty()) giveMidiStreamBytes(slot.get(), fileName_, std::move(songBytes_));
  songBytes_.clear();
  QString why;
  if (!slot->open(fileName_, &why)) {
    setError(refusalCode(fileName_, why), why);
    return false;
  }
  stream_ = slot.get();
  return true;
}

double GstMediaPlayer::currentPosition() const {
  if (state_ == Stopped || !stream_) return pendingMs_ / 1000.0;
  return double(stream_->positionMs()) / 1000.0;
}

void GstMediaPlayer::setCurrentPosition(double seconds) {
  if (fileName_.isEmpty()) return;
  pendingMs_ = std::clamp(seconds * 1000.0, 0.0, lengthMs_);
  if (state_ != Stopped && stream_) {
    ++generation_;
    ended_ = false;
    stream_->seekMs(qint64(pendingMs_ + 0.5));
  }
}

bool GstMediaPlayer::play() {
  clearError();
  if (fileName_.isEmpty()) {
    setError(MediaError::BadCall, QStringLiteral("no file is loaded"));
    return false;
  }
  if (state_ == Playing && !ended_) return true;
  if (!prepareStream()) return false;
  ++generation_;
  if (state_ != Paused || ended_) stream_->seekMs(qint64(pendingMs_ + 0.5));
  ended_ = false;
  QString why;
  if (!stream_->play(&why)) {
    setError(MediaError::MediumFailed, why);
    return false;
  }
  state_ = Playing;
  return true;
}

void GstMediaPlayer::pause() {
  if (state_ != Playing || !stream_) return;
  ++generation_;
  stream_->pause();
  state_ = Paused;
}

void GstMediaPlayer::stop() {
  if (state_ == Stopped) return;
  ++generation_;
  // The rewind waits for the next Play: seeking now would flush a file sink and throw away the
  // sound already written, and a stopped player reports its position from pendingMs_ anyway.
  if (stream_) stream_->pause();
  pendingMs_ = 0;
  ended_ = false;
  state_ = Stopped;
}

void GstMediaPlayer::onFinished() {
  if (state_ != Playing || ended_) return;
  ended_ = true;
  queueEnd(generation_);
}

void GstMediaPlayer::onFailed(const QString& reason) {
  setError(MediaError::MediumFailed, reason);
  if (state_ != Playing || ended_) return;
  // A medium that breaks off after it played ends as if it had finished, so that the transport
  // moves on; one that fails at once stops, so that repeat does not spin on it.
  if (stream_ && stream_->positionMs() > 0) {
    ended_ = true;
    queueEnd(generation_);
  } else {
    ++generation_;
    if (stream_) stream_->pause();
    state_ = Stopped;
  }
}

QString GstMediaPlayer::getMediaInfoString(int kind) const {
  if (fileName_.isEmpty()) return {};
  const std::optional<ClipInfo> info = readClipInfo(fileName_);
  if (!info) return {};
  switch (kind) {
    case InfoTitle: return info->title;
    case InfoAuthor: return info->author;
    case InfoCopyright: return info->copyright;
    case InfoDescription: return info->description;
    default: return {};
  }
}

std::function<std::optional<ClipInfo>()> GstMediaPlayer::clipInfoReading(const QString& path) {
  return [path] { return readClipInfo(path); };
}

bool GstMediaPlayer::soundCardEnabled() const { return audioSinkUsable(config_.audioSink); }

const Midifile* GstMediaPlayer::loadedSong() const { return isMidi_ && stream_ ? midiStreamSong(stream_) : nullptr; }

std::shared_ptr<Midifile> GstMediaPlayer::takeLoadedSong() {
  return isMidi_ && stream_ ? takeMidiStreamSong(stream_) : nullptr;
}
