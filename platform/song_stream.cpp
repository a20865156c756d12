// MIDI songs as the media player plays them: read by our own reader, queued on the built-in synth.
#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>
#include <QFileInfo>
#include <QTimer>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include "formats/midi_constants.h"
#include "formats/midi_file.h"
#include "platform/media_error.h"
#include "platform/media_stream.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "platform/smf_timeline.h"
#include "platform/start_song.h"
#include "platform/synth_engine.h"

namespace {
// A song as the media player needs it to open: read, measured, its channel messages counted,
// with its tempo map and instrument selections, made on the way, for every start of it.
struct SongRead {
  std::shared_ptr<Midifile> song = std::make_shared<Midifile>();
  bool ok = false;
  double lengthMs = 0;
  size_t messages = 0;
  std::optional<SmfTempoMap> tempoMap;
  std::vector<MidiQueuedMessage> instruments;
};

// `parsed`, when given, is called with the song as soon as its events are read, before the passes
// over all of them that measure it.
SongRead readSong(const QString& source, const QByteArray* bytes = nullptr,
                  const std::function<void(const Midifile&)>& parsed = {}) {
  SongRead r;
  if (bytes) {
    r.song->setFileName(source);
    r.ok = r.song->loadBytes(bytes->constData(), bytes->size());
  } else {
    r.ok = r.song->load(source);
  }
  if (!r.ok) return r;
  if (parsed) parsed(*r.song);
  r.lengthMs = smfLengthMs(*r.song, &r.tempoMap);
  // The messages in time order only once the song plays: a player that only measures the song
  // (or reads its information) needs none of them.
  r.instruments = smfInstrumentSelections(*r.song, &r.messages);
  return r;
}

// The instruments each track selects before its first note, in a moment: what the song's first
// seconds need, where all of its selections take a pass over every event.
std::vector<MidiQueuedMessage> firstSelections(const Midifile& song) {
  std::vector<MidiQueuedMessage> out;
  for (const MidiTrack& track : song.tracks()) {
    for (const MidiEvent& e : track.events) {
      if (!e.isChannel()) continue;
      const uint8_t kind = midi::kindOf(e.status);
      if (kind == midi::kNoteOn && e.data2 > 0) break;
      if (kind == midi::kProgramChange || (kind == midi::kControlChange && e.data1 == midi::kBankSelect))
        out.push_back({0, 0, e.status, e.data1, e.data2, 0});
    }
  }
  return out;
}

// A song the stream can open and play: read, with something readable before any damage.
bool playable(const SongRead& r) { return r.ok && !(r.messages == 0 && r.song->damaged()); }

// From this size on a song takes the window tens of milliseconds and more to read (a million
// events, about 60 ms): the media player reads it on a worker while the event loop runs on.
constexpr qint64 kSongReadAsideBytes = 1 << 20;

// The first slice of a queue: the song's first seconds from the start point, so that it can start
// at once; the rest follows from the event loop, a slice of about kMessagesPerSlice at a time.
constexpr double kFirstSliceMs = 5000;
constexpr size_t kMessagesPerSlice = 16384;

// A song's queue from a start point as the stream hands it to its port, slice by slice: the state
// every channel has at the start point and the song's first seconds, then slices of about
// kMessagesPerSlice messages; the last one ends with a mark of the song's end. Each slice is in
// play order. The song played ahead of its player is cut by the very same rule, so that the
// stream's own queue begins with exactly what was played ahead.
class SongSlicer {
 public:
  // `song` and `tempoMap` (when given) outlive the slicer.
  SongSlicer(const Midifile& song, const std::optional<SmfTempoMap>& tempoMap, qint64 fromMs, qint64 lengthMs)
      : cursor_(tempoMap ? std::make_unique<SmfMessageCursor>(song, *tempoMap)
                         : std::make_unique<SmfMessageCursor>(song)),
        fromMs_(fromMs),
        lengthMs_(lengthMs) {}
  // `powerOn` (stamped 0) goes ahead of the first slice: what puts back the power-on values of
  // what earlier songs, and this one past the start point, left on the device. A song played
  // ahead of its player starts on a fresh synth and has none.
  void first(std::vector<MidiQueuedMessage>& out, std::vector<MidiQueuedMessage> powerOn = {}) {
    SmfChannelChase chase;
    cursor_->skipBefore(double(fromMs_), chase);
    out = std::move(powerOn);
    powerOnCount_ = out.size();
    for (const SmfTimedMessage& m : chase.messages()) out.push_back({0, 0, m.status, m.data1, m.data2, 0});
    take(out, double(fromMs_) + kFirstSliceMs, SIZE_MAX);
  }
  void next(std::vector<MidiQueuedMessage>& out) {
    out.clear();
    take(out, std::numeric_limits<double>::infinity(), kMessagesPerSlice);
  }
  // Slices remain after the last one taken.
  bool more() const { return cursor_ != nullptr; }

 private:
  // Takes the messages before song time `untilMs`, at most about `most` of them, after what `out`
  // holds; the one that ends the song goes with the last slice.
  void take(std::vector<MidiQueuedMessage>& out, double untilMs, size_t most) {
    const double from = double(fromMs_);
    int64_t last = -1;
    size_t taken = 0;
    for (; !cursor_->atEnd(); cursor_->pop()) {
      const SmfTimedMessage& m = cursor_->peek();
      const int64_t stamp = int64_t(std::nearbyint(m.ms - from));
      // A slice never splits one millisecond's messages, so each is in play order by itself.
      if (stamp != last && (m.ms >= untilMs || taken >= most)) break;
      out.push_back({stamp, 0, m.status, m.data1, m.data2, 0});
      last = stamp;
      ++taken;
    }
    if (cursor_->atEnd()) {
      // A note-off that sounds nothing marks the song's own end, so a silent close of the song is
      // played out too before its tail is waited for.
      const int64_t end = std::max<int64_t>({0, lengthMs_ - fromMs_, out.empty() ? 0 : out.back().timeMs});
      out.push_back({end, 0, midi::statusFor(midi::kNoteOff, midi::kChannels), 0, 0, 0});
      cursor_.reset();
    }
    if (powerOnCount_ > 0) keepChosenInstruments(out);
    for (size_t i = 0; i < out.size(); ++i) out[i].seq = uint32_t(i);
    midiSortQueue(out);
  }

  // An instrument the song chooses itself at the start point is not put back to the reset one
  // first, so that the synth does not load that one for nothing before the song can start. The
  // bank still goes back, for a song that chooses a program alone.
  void keepChosenInstruments(std::vector<MidiQueuedMessage>& out) {
    uint16_t chosen = 0;
    for (size_t i = powerOnCount_; i < out.size(); ++i)
      if (out[i].timeMs == 0 && midi::kindOf(out[i].status) == midi::kProgramChange)
        chosen = uint16_t(chosen | (1u << (out[i].status & 0x0F)));
    const auto end = out.begin() + std::ptrdiff_t(powerOnCount_);
    const auto kept = std::remove_if(out.begin(), end, [&](const MidiQueuedMessage& m) {
      return midi::kindOf(m.status) == midi::kProgramChange && ((chosen >> (m.status & 0x0F)) & 1);
    });
    out.erase(kept, end);
    powerOnCount_ = 0;
  }

  std::unique_ptr<SmfMessageCursor> cursor_;
  qint64 fromMs_;
  qint64 lengthMs_;
  size_t powerOnCount_ = 0;  // at the head of the first slice: what puts back the power-on values
};

// A song read by our own reader (up to any damage, RIFF-wrapped ones too) and played on the
// program's built-in synth through a port of its own, so that it sounds exactly as in track mode
// without the track panel: the same reader, the same timing on the synth's sample clock, the same
// synth. The song is parsed once per open. The end comes once the synth's tail has died away.
// It is queued in slices, as the song engine queues: the first seconds from the start point at
// once, the rest appended while it plays, so a long song starts as soon as a short one.
class SongStream final : public PlaybackStream {
 public:
  SongStream(const MediaOutputConfig& config, QObject* parent) : PlaybackStream(parent), config_(config) {
    fillTimer_.setInterval(0);
    connect(&fillTimer_, &QTimer::timeout, this, [this] { fillStep(); });
  }
  ~SongStream() override { close(); }

  void giveBytes(const QString& path, QByteArray bytes) {
    givenPath_ = path;
    givenBytes_ = std::move(bytes);
  }

  bool open(const QString& source, QString* error) override {
    // The bytes the media player read of this song as it looked into the file, else the file.
    QByteArray given;
    const bool haveBytes = givenPath_ == source;
    if (haveBytes) given = std::move(givenBytes_);
    givenPath_.clear();
    givenBytes_.clear();
    return openRead(source, haveBytes ? readSong(source, &given) : readSong(source), error);
  }

  // Opens the song as `read` (read on any thread) holds it.
  bool openRead(const QString& source, SongRead read, QString* error) {
    close();
    std::shared_ptr<Midifile>& song = read.song;
    if (!read.ok) {
      // The file's content at fault, as against the disk: the caller tells the user so.
      const MidiFileError e = song->error();
      const bool content = e != MidiFileError::NotFound && e != MidiFileError::ReadFailed && e != MidiFileError::TooLarge;
      if (error) *error = (content ? QLatin1String(kStreamFaultMark) : QLatin1String()) + song->errorText();
      return false;
    }
    double length = read.lengthMs;
    const size_t messages = read.messages;
    if (!playable(read)) {
      // Nothing could be read before the damage: say why rather than play silence.
      if (error) *error = QLatin1String(kStreamFaultMark) + QStringLiteral("The MIDI file is damaged: ") + song->damageText();
      return false;
    }
    if (config_.midiLength) {
      if (const auto given = config_.midiLength(source)) length = *given;
    }
    song_ = std::move(song);
    messageCount_ = messages;
    tempoMap_ = std::move(read.tempoMap);
    instruments_ = std::move(read.instruments);
    lengthMs_ = qint64(length + 0.5);
    pos_ = 0;
    open_ = true;
    return true;
  }

  void close() override {
    cancelFill();
    if (port_) {
      port_->stop();
      port_->close();
    }
    queuedFrom_ = -1;
    open_ = running_ = false;
    pos_ = 0;
    lengthMs_ = -1;
    instruments_.clear();
    tempoMap_.reset();
    song_.reset();
  }

  bool isOpen() const override { return open_; }
  qint64 durationMs() const override { return lengthMs_; }

  qint64 positionMs() const override {
    if (!open_) return 0;
    if (!running_) return pos_;
    return std::min<qint64>(base_ + qint64(port_->positionMs()), std::max<qint64>(lengthMs_, 0));
  }

  bool play(QString* error) override {
    if (!open_) {
      if (error) *error = QStringLiteral("nothing is open");
      return false;
    }
    if (running_) return true;
    if (port_ && port_->state() == MidiOutput::Paused) {
      port_->pauseResume();
      running_ = true;
      return true;
    }
    return startFrom(pos_, error);
  }

  void pause() override {
    if (!running_) return;
    pos_ = positionMs();
    running_ = false;
    port_->pauseResume();
    for (int ch = 1; ch <= midi::kChannels; ++ch)
      port_->send(midi::statusFor(midi::kControlChange, ch), midi::kAllSoundOff, 0);
  }

  bool seekMs(qint64 ms) override {
    if (!open_) return false;
    pos_ = std::clamp<qint64>(ms, 0, std::max<qint64>(lengthMs_, 0));
    if (running_) return startFrom(pos_, nullptr);
    if (port_ && port_->state() == MidiOutput::Paused) {
      cancelFill();
      port_->stop();  // the next play starts anew
      queuedFrom_ = -1;
    }
    return true;
  }

  const Midifile* song() const { return song_.get(); }
  std::shared_ptr<Midifile> takeSong() {
    if (running_ || (port_ && port_->state() == MidiOutput::Paused)) return nullptr;  // it plays from it
    cancelFill();
    if (port_ && port_->state() == MidiOutput::Open) port_->clearQueue();
    queuedFrom_ = -1;
    return std::move(song_);
  }

  // The synth and the song's instruments begin loading now, so that Play finds them ready.
  void warmUp() {
    if (!open_ || running_ || !openPort(nullptr)) return;
    queueFrom(pos_);
    port_->prepareDevice();
  }

 private:
  bool openPort(QString* error) {
    if (!port_) {
      MidiOutput::Options o;
      // The synth's own channels for the media player: a reset of the song port or the keyboard
      // never cuts a song playing here.
      o.devices = config_.midiDevices ? config_.midiDevices : mediaPlayerSynthDevices();
      port_ = std::make_unique<MidiOutput>(o);
      connect(port_.get(), &MidiOutput::becameSilent, this, [this] { onSilent(); });
    }
    port_->setDeviceId(-1);
    if (port_->state() == MidiOutput::Closed && !port_->open()) {
      if (error) *error = port_->lastError();
      return false;
    }
    return true;
  }

  void queueFrom(qint64 ms) {
    cancelFill();
    port_->stop();
    port_->clearQueue();
    queuedFrom_ = -1;
    if (!song_) return;
    // The song's instruments load now, off this thread; the port starts once they have.
    if (instruments_.empty()) instruments_ = smfInstrumentSelections(*song_);
    port_->prepareInstruments(instruments_);
    slicer_ = std::make_unique<SongSlicer>(*song_, tempoMap_, ms, lengthMs_);
    fillEpoch_ = port_->queueEpoch();
    port_->reserveQueue(messageCount_ + midi::kChannels * 4 + 1);
    // What earlier songs, and this one past the start point, left on the synth's channels goes
    // back to its power-on values; then the state every channel has at the start point, then the
    // song from there: each start sounds as the song's first in a fresh program.
    slicer_->first(slice_, powerOnMessagesOver(port_->valuesSentTo(port_->deviceId()), port_->powerOnControllers()));
    handOverSlice();
    queuedFrom_ = ms;
    if (slicer_) fillTimer_.start();
  }

  // The slice made goes to the port; the slicer goes once it has made the last one.
  void handOverSlice() {
    const bool more = slicer_->more();
    if (!more) slicer_.reset();
    port_->appendInOrder(slice_, more);
    slice_.clear();
  }

  void fillStep() {
    if (!slicer_ || !port_ || port_->queueEpoch() != fillEpoch_) {
      cancelFill();
      return;
    }
    slicer_->next(slice_);
    handOverSlice();
    fillEpoch_ = port_->queueEpoch();
    if (!slicer_) fillTimer_.stop();
  }

  // The slices still to come are given up (the port's queue is being replaced or emptied).
  void cancelFill() {
    fillTimer_.stop();
    if (slicer_ && port_ && port_->queueEpoch() == fillEpoch_) {
      std::vector<MidiQueuedMessage> none;
      port_->appendInOrder(none, false);
    }
    slicer_.reset();
  }

  bool startFrom(qint64 ms, QString* error) {
    if (!openPort(error)) return false;
    if (queuedFrom_ != ms || port_->state() != MidiOutput::Open) queueFrom(ms);
    queuedFrom_ = -1;
    port_->start();
    base_ = ms;
    running_ = true;
    return true;
  }

  void onSilent() {
    if (!running_) return;
    running_ = false;
    pos_ = std::max<qint64>(lengthMs_, 0);
    port_->stop();
    queuedFrom_ = -1;
    emit finished();
  }

  MediaOutputConfig config_;
  std::shared_ptr<Midifile> song_;
  size_t messageCount_ = 0;
  std::vector<MidiQueuedMessage> instruments_;  // the song's selections
  std::optional<SmfTempoMap> tempoMap_;
  // The queue being filled: what of the song is still to be queued, into which of the port's
  // queues (MidiEventSink::queueEpoch).
  std::unique_ptr<SongSlicer> slicer_;
  uint64_t fillEpoch_ = 0;
  std::vector<MidiQueuedMessage> slice_;
  QTimer fillTimer_;
  QString givenPath_;
  QByteArray givenBytes_;
  std::unique_ptr<MidiOutput> port_;
  bool open_ = false;
  bool running_ = false;
  qint64 base_ = 0;   // song time at the port's queue time 0
  qint64 pos_ = 0;    // position while not running
  qint64 lengthMs_ = -1;
  qint64 queuedFrom_ = -1;  // the port holds the song queued from here, not started yet
};
}  // namespace

std::unique_ptr<PlaybackStream> makeMidiStream(const MediaOutputConfig& config, QObject* parent) {
  return std::make_unique<SongStream>(config, parent);
}

const Midifile* midiStreamSong(const PlaybackStream* stream) {
  const auto* s = dynamic_cast<const SongStream*>(stream);
  return s ? s->song() : nullptr;
}

std::shared_ptr<Midifile> takeMidiStreamSong(PlaybackStream* stream) {
  auto* s = dynamic_cast<SongStream*>(stream);
  return s ? s->takeSong() : nullptr;
}

void giveMidiStreamBytes(PlaybackStream* stream, const QString& path, QByteArray bytes) {
  if (auto* s = dynamic_cast<SongStream*>(stream)) s->giveBytes(path, std::move(bytes));
}

void warmUpMidiStream(PlaybackStream* stream) {
  if (auto* s = dynamic_cast<SongStream*>(stream)) s->warmUp();
}

struct MidiStreamRead {
  SongRead read;
};

bool midiStreamReadsAside(const QString& source) { return QFileInfo(source).size() >= kSongReadAsideBytes; }

QFuture<std::shared_ptr<MidiStreamRead>> readMidiStreamAside(const QString& source) {
  auto promise = std::make_shared<QPromise<std::shared_ptr<MidiStreamRead>>>();
  QFuture<std::shared_ptr<MidiStreamRead>> future = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, source] {
    promise->addResult(std::make_shared<MidiStreamRead>(MidiStreamRead{readSong(source)}));
    promise->finish();
  });
  return future;
}

bool openMidiStreamRead(PlaybackStream* stream, const QString& source, std::shared_ptr<MidiStreamRead> read,
                        QString* error) {
  auto* s = dynamic_cast<SongStream*>(stream);
  if (!s || !read) {
    if (error) *error = QStringLiteral("the song could not be read");
    return false;
  }
  const bool opened = s->openRead(source, std::move(read->read), error);
  read.reset();
#ifdef __GLIBC__
  // The song was made in the worker's own allocation arena, where the freed memory of the songs
  // before it stays beside what this thread holds: handed back, the peak stays as it was with
  // the song read here (about 410 MB with a 5,000,000-event song, not 470-500 MB).
  malloc_trim(0);
#endif
  return opened;
}

namespace {
// The command line's song played ahead of its player: the read begun for it, given once to the
// media player that opens it, and the engine that plays its first seconds.
struct SongAhead {
  std::mutex mu;
  QString path;
  std::optional<QFuture<std::shared_ptr<MidiStreamRead>>> read;
  std::weak_ptr<SynthEngine> engine;
  uint64_t begun = 0;    // songs begun: a worker hands over only the one of the song still ahead
  bool ahead = false;    // begun and not given up
  bool settled = false;  // its worker is done with it: handed to the engine, or not playable
  bool handed = false;   // its first seconds are the engine's
};
SongAhead& songAhead() {
  static SongAhead ahead;
  return ahead;
}
}  // namespace

void playSongAheadOfPlayer(std::shared_ptr<SynthEngine> engine, const QString& path, QByteArray bytes) {
  if (!engine) return;
  auto promise = std::make_shared<QPromise<std::shared_ptr<MidiStreamRead>>>();
  uint64_t song = 0;
  {
    SongAhead& a = songAhead();
    std::lock_guard<std::mutex> lock(a.mu);
    if (a.ahead) return;
    a.ahead = true;
    a.settled = a.handed = false;
    song = ++a.begun;
    a.path = path;
    a.read = promise->future();
    a.engine = engine;
  }
  promise->start();
  QThreadPool::globalInstance()->start([promise, song, engine = std::move(engine), path, bytes = std::move(bytes)] {
    // The first instruments load while the song is measured and cut (a song of millions of events
    // takes tens of milliseconds for that).
    auto loadFirstInstruments = [&](const Midifile& parsed) {
      const std::vector<MidiQueuedMessage> first = firstSelections(parsed);
      SongAhead& a = songAhead();
      std::lock_guard<std::mutex> lock(a.mu);
      if (a.ahead && a.begun == song) engine->prepareFor(first.data(), first.size());
    };
    auto read = std::make_shared<MidiStreamRead>(
        MidiStreamRead{readSong(path, bytes.isEmpty() ? nullptr : &bytes, loadFirstInstruments)});
    const SongRead& r = read->read;
    std::vector<MidiQueuedMessage> first;
    bool whole = false;
    if (playable(r)) {
      // The stream opens the song with its length rounded so, and starts it from its beginning.
      SongSlicer slicer(*r.song, r.tempoMap, 0, qint64(r.lengthMs + 0.5));
      slicer.first(first);
      whole = !slicer.more();
    }
    {
      SongAhead& a = songAhead();
      std::lock_guard<std::mutex> lock(a.mu);
      if (a.begun == song) {
        a.settled = true;
        if (a.ahead && playable(r)) {
          engine->prepareFor(r.instruments.data(), r.instruments.size());
          engine->playAheadOfPlayer(std::move(first), whole, SynthEngine::kMediaPlayerChannels);
          a.handed = true;
        }
      }
    }
    promise->addResult(std::move(read));
    promise->finish();
  });
}

std::optional<QFuture<std::shared_ptr<MidiStreamRead>>> takeSongReadAhead(const QString& path) {
  SongAhead& a = songAhead();
  std::lock_guard<std::mutex> lock(a.mu);
  if (!a.read || a.path != path || !isTheStartSong(path)) return std::nullopt;
  QFuture<std::shared_ptr<MidiStreamRead>> read = std::move(*a.read);
  a.read.reset();
  return read;
}

bool songAheadStarted() {
  SongAhead& a = songAhead();
  std::lock_guard<std::mutex> lock(a.mu);
  if (!a.ahead || !a.settled) return !a.ahead;
  const std::shared_ptr<SynthEngine> engine = a.engine.lock();
  return !a.handed || !engine || engine->playAheadStarted() || engine->state() == SynthEngine::State::Failed;
}

void giveUpSongAheadOfPlayer() {
  SongAhead& a = songAhead();
  std::lock_guard<std::mutex> lock(a.mu);
  if (!a.ahead) return;
  a.ahead = false;
  a.read.reset();  // the song as read goes too, unless the media player has taken it
  if (const std::shared_ptr<SynthEngine> engine = a.engine.lock()) engine->giveUpPlayAhead();
}
