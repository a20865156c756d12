#include "platform/media_stream.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QUrl>
#include <gst/gst.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/media_error.h"
#include "platform/midi_constants.h"
#include "platform/midi_file.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "platform/smf_timeline.h"

// ---------------------------------------------------------------- GStreamer

bool ensureGstreamer(QString* error) {
  static std::once_flag once;
  static bool ok = false;
  static QString reason;
  std::call_once(once, [] {
    GError* err = nullptr;
    ok = gst_init_check(nullptr, nullptr, &err);
    if (!ok) reason = err ? QString::fromUtf8(err->message) : QStringLiteral("GStreamer could not start");
    if (err) g_error_free(err);
  });
  if (!ok && error) *error = reason;
  return ok;
}

namespace {
// A sink element from its description; "wav:<path>" writes the sound into a WAV file.
GstElement* makeSink(const QString& sinkText, QString* error) {
  GError* err = nullptr;
  GstElement* sink = nullptr;
  if (sinkText.startsWith(QLatin1String("wav:"))) {
    GstElement* bin = gst_bin_new(nullptr);
    GstElement* conv = gst_element_factory_make("audioconvert", nullptr);
    GstElement* enc = gst_element_factory_make("wavenc", nullptr);
    GstElement* file = gst_element_factory_make("filesink", nullptr);
    if (!conv || !enc || !file) {
      for (GstElement* e : {conv, enc, file}) if (e) gst_object_unref(e);
      gst_object_unref(bin);
      if (error) *error = QStringLiteral("the WAV file sink needs audioconvert, wavenc and filesink");
      return nullptr;
    }
    // Timed like a sound card, so that positions, ends and the program's timers see real time.
    g_object_set(file, "location", QFile::encodeName(sinkText.mid(4)).constData(), "sync", TRUE, nullptr);
    gst_bin_add_many(GST_BIN(bin), conv, enc, file, nullptr);
    gst_element_link_many(conv, enc, file, nullptr);
    GstPad* pad = gst_element_get_static_pad(conv, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
    gst_object_unref(pad);
    return bin;
  }
  QString desc = sinkText.trimmed();
  // The test sink runs in real time, so positions advance as they would on a sound card.
  if (desc == QLatin1String("fakesink")) desc = QStringLiteral("fakesink sync=true");
  sink = gst_parse_bin_from_description(desc.toUtf8().constData(), TRUE, &err);
  if (!sink) {
    if (error) *error = err ? QString::fromUtf8(err->message) : QStringLiteral("no audio sink");
  } else if (err) {
    // A partly understood description is still an error: the user meant something else.
    gst_object_unref(sink);
    sink = nullptr;
    if (error) *error = QString::fromUtf8(err->message);
  }
  if (err) g_error_free(err);
  return sink;
}

// The element that keeps the sound's time: the sink itself, or the first sink inside a bin made
// from a description. Asking a bin for the position makes it walk its sinks on every clock tick.
GstElement* timeKeepingSinkOf(GstElement* sink) {
  if (!GST_IS_BIN(sink)) return sink;
  GstIterator* it = gst_bin_iterate_sinks(GST_BIN(sink));
  GValue v = G_VALUE_INIT;
  GstElement* found = nullptr;
  if (gst_iterator_next(it, &v) == GST_ITERATOR_OK) {
    found = GST_ELEMENT(g_value_get_object(&v));  // the bin holds it
    g_value_unset(&v);
  }
  gst_iterator_free(it);
  return found ? found : sink;
}

QString messageText(GstMessage* msg) {
  GError* err = nullptr;
  gchar* dbg = nullptr;
  gst_message_parse_error(msg, &err, &dbg);
  QString text = err ? QString::fromUtf8(err->message) : QStringLiteral("playback error");
  // The stream's own fault (no known type, a broken format), as against the disk's or the sink's.
  if (err && err->domain == GST_STREAM_ERROR) text.prepend(QLatin1String(kStreamFaultMark));
  if (err) g_error_free(err);
  g_free(dbg);
  return text;
}

class PlaybinStream final : public PlaybackStream {
 public:
  PlaybinStream(const MediaOutputConfig& config, QObject* parent) : PlaybackStream(parent), config_(config) {
    poll_.setInterval(20);
    connect(&poll_, &QTimer::timeout, this, [this] { pollBus(); });
  }
  ~PlaybinStream() override { destroy(); }

  void setCdDevice(const QString& d) { cdDevice_ = d; }

  bool open(const QString& source, QString* error) override {
    close();
    if (!ensureGstreamer(error)) return false;
    if (!pipeline_ && !create(error)) return false;
    const QString uri = source.contains(QLatin1String("://")) ? source
                                                                : QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath()).toString(QUrl::FullyEncoded);
    g_object_set(pipeline_, "uri", uri.toUtf8().constData(), nullptr);
    gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    QString why;
    if (!waitSettled(config_.prerollTimeoutMs, &why)) {
      gst_element_set_state(pipeline_, GST_STATE_NULL);
      drainBus();
      if (error) *error = why;
      return false;
    }
    open_ = true;
    eos_ = false;
    duration_ = queryDuration();
    watchBus(true);
    return true;
  }

  void close() override {
    watchBus(false);
    if (pipeline_) {
      gst_element_set_state(pipeline_, GST_STATE_NULL);
      drainBus();
    }
    open_ = false;
    eos_ = false;
    duration_ = -1;
  }

  bool isOpen() const override { return open_; }
  qint64 durationMs() const override { return duration_; }

  qint64 positionMs() const override {
    if (!open_) return 0;
    if (eos_ && duration_ >= 0) return duration_;
    gint64 pos = 0;
    // The sound's own sink first: the pipeline asks each of its sinks in turn for what, in a
    // player of sound only, is the audio sink's answer, at ten times the cost of each clock tick.
    const bool heard = audioSink_ && gst_element_query_position(audioSink_, GST_FORMAT_TIME, &pos) && pos >= 0;
    if (!heard && (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &pos) || pos < 0)) return lastPos_;
    lastPos_ = pos / GST_MSECOND;
    return lastPos_;
  }

  bool play(QString* error) override {
    if (!open_) { if (error) *error = QStringLiteral("nothing is open"); return false; }
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
      if (error) *error = QStringLiteral("the medium cannot be played");
      return false;
    }
    return true;
  }

  void pause() override {
    if (!open_) return;
    lastPos_ = positionMs();
    gst_element_set_state(pipeline_, GST_STATE_PAUSED);
  }

  bool seekMs(qint64 ms) override {
    if (!open_) return false;
    if (duration_ >= 0 && ms > duration_) ms = duration_;
    const bool ok = gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                            std::max<qint64>(0, ms) * GST_MSECOND);
    if (ok) {
      eos_ = false;
      lastPos_ = ms;
      // Settle here, so that a position read right after the seek is the new one.
      waitSettled(std::min(config_.prerollTimeoutMs, 2000), nullptr);
    }
    return ok;
  }

 private:
  bool create(QString* error) {
    pipeline_ = gst_element_factory_make("playbin", nullptr);
    if (!pipeline_) { if (error) *error = QStringLiteral("GStreamer's playbin is missing"); return false; }
    gst_object_ref_sink(pipeline_);
    GstElement* sink = makeSink(config_.audioSink, error);
    if (!sink) { gst_object_unref(pipeline_); pipeline_ = nullptr; return false; }
    g_object_set(pipeline_, "audio-sink", sink, nullptr);
    audioSink_ = timeKeepingSinkOf(sink);  // the pipeline holds it
    if (GstElement* vs = gst_element_factory_make("fakesink", nullptr)) g_object_set(pipeline_, "video-sink", vs, nullptr);
    // Sound only (GST_PLAY_FLAG_AUDIO | GST_PLAY_FLAG_SOFT_VOLUME): pictures in tags are not decoded.
    g_object_set(pipeline_, "flags", 0x02 | 0x10, nullptr);
    g_signal_connect(pipeline_, "source-setup", G_CALLBACK(&PlaybinStream::onSourceSetup), this);
    bus_ = gst_element_get_bus(pipeline_);
    // The bus's own descriptor is readable while a message waits: the thread wakes for messages
    // only, not fifty times a second to look.
    GPollFD fd{};
    gst_bus_get_pollfd(bus_, &fd);
    if (fd.fd >= 0) {
      busReady_ = new QSocketNotifier(fd.fd, QSocketNotifier::Read, this);
      busReady_->setEnabled(false);
      connect(busReady_, &QSocketNotifier::activated, this, [this] { pollBus(); });
    }
    return true;
  }

  void watchBus(bool on) {
    if (busReady_) {
      busReady_->setEnabled(on);
    } else if (on) {
      poll_.start();
    } else {
      poll_.stop();
    }
  }

  void destroy() {
    watchBus(false);
    delete busReady_;
    busReady_ = nullptr;
    if (pipeline_) {
      gst_element_set_state(pipeline_, GST_STATE_NULL);
      g_signal_handlers_disconnect_by_data(pipeline_, this);
      gst_object_unref(pipeline_);
      pipeline_ = nullptr;
      audioSink_ = nullptr;
    }
    if (bus_) { gst_object_unref(bus_); bus_ = nullptr; }
  }

  static void onSourceSetup(GstElement*, GstElement* source, gpointer self) {
    auto* s = static_cast<PlaybinStream*>(self);
    if (!s->cdDevice_.isEmpty() && g_object_class_find_property(G_OBJECT_GET_CLASS(source), "device"))
      g_object_set(source, "device", QFile::encodeName(s->cdDevice_).constData(), nullptr);
  }

  // Waits for the pending state change, watching the bus for errors; bounded by `timeoutMs`.
  bool waitSettled(int timeoutMs, QString* why) {
    QElapsedTimer t;
    t.start();
    for (;;) {
      while (GstMessage* m = gst_bus_pop_filtered(bus_, GstMessageType(GST_MESSAGE_ERROR))) {
        if (why) *why = messageText(m);
        gst_message_unref(m);
        return false;
      }
      const GstStateChangeReturn r = gst_element_get_state(pipeline_, nullptr, nullptr, 20 * GST_MSECOND);
      if (r == GST_STATE_CHANGE_SUCCESS || r == GST_STATE_CHANGE_NO_PREROLL) return true;
      if (r == GST_STATE_CHANGE_FAILURE) {
        // The element that failed posts its error a moment after the state change says so.
        if (GstMessage* m = gst_bus_timed_pop_filtered(bus_, 250 * GST_MSECOND, GstMessageType(GST_MESSAGE_ERROR))) {
          if (why) *why = messageText(m);
          gst_message_unref(m);
        } else if (why) {
          *why = QStringLiteral("the medium cannot be played");
        }
        return false;
      }
      if (t.elapsed() >= timeoutMs) {
        if (why) *why = QStringLiteral("the medium did not become ready in time");
        return false;
      }
    }
  }

  qint64 queryDuration() {
    for (int i = 0; i < 10; ++i) {
      gint64 d = 0;
      if (gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &d) && d >= 0) return d / GST_MSECOND;
      QThread::msleep(5);
    }
    return -1;
  }

  void drainBus() {
    if (!bus_) return;
    while (GstMessage* m = gst_bus_pop(bus_)) gst_message_unref(m);
  }

  void pollBus() {
    if (!bus_) return;
    while (GstMessage* m = gst_bus_pop(bus_)) {
      const GstMessageType type = GST_MESSAGE_TYPE(m);
      if (type == GST_MESSAGE_EOS) {
        eos_ = true;
        gst_message_unref(m);
        emit finished();
        continue;
      }
      if (type == GST_MESSAGE_ERROR) {
        const QString text = messageText(m);
        gst_message_unref(m);
        emit failed(text);
        continue;
      }
      if (type == GST_MESSAGE_DURATION_CHANGED) {
        gint64 d = 0;
        if (gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &d) && d >= 0) duration_ = d / GST_MSECOND;
      }
      gst_message_unref(m);
    }
  }

  MediaOutputConfig config_;
  GstElement* pipeline_ = nullptr;
  GstElement* audioSink_ = nullptr;  // inside pipeline_
  GstBus* bus_ = nullptr;
  QTimer poll_;  // where the bus gives no descriptor
  QSocketNotifier* busReady_ = nullptr;
  QString cdDevice_;
  bool open_ = false;
  bool eos_ = false;
  qint64 duration_ = -1;
  mutable qint64 lastPos_ = 0;
};

// ---------------------------------------------------------------- MIDI songs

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

SongRead readSong(const QString& source) {
  SongRead r;
  r.ok = r.song->Load(source);
  if (!r.ok) return r;
  r.lengthMs = SmfLengthMs(*r.song, &r.tempoMap);
  // The messages in time order only once the song plays: a player that only measures the song
  // (or reads its information) needs none of them.
  r.instruments = SmfInstrumentSelections(*r.song, &r.messages);
  return r;
}

// From this size on a song takes the window tens of milliseconds and more to read (a million
// events, about 60 ms): it is read on a thread of its own while the event loop runs on, the
// user's input kept waiting until it is read.
constexpr qint64 kSongReadAsideBytes = 1 << 20;

SongRead readSongKeepingTheWindowLive(const QString& source) {
  if (!QCoreApplication::instance() || QFileInfo(source).size() < kSongReadAsideBytes) return readSong(source);
  SongRead read;
  QEventLoop loop;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    read = readSong(source);
    done.store(true);
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  if (!done.load()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  reader.join();
#ifdef __GLIBC__
  // The song was made in the reader's own allocation arena, where the freed memory of the songs
  // before it stays beside what this thread holds: handed back, the peak stays as it was with
  // the song read here (about 410 MB with a 5,000,000-event song, not 470-500 MB).
  malloc_trim(0);
#endif
  return read;
}

// The first slice of a queue: the song's first seconds from the start point, so that it can start
// at once; the rest follows from the event loop, a slice of about kMessagesPerSlice at a time.
constexpr double kFirstSliceMs = 5000;
constexpr size_t kMessagesPerSlice = 16384;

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

  bool open(const QString& source, QString* error) override {
    if (opening_) {
      // Asked again from the event loop that runs while a long song is read.
      if (error) *error = QStringLiteral("another song is being opened");
      return false;
    }
    close();
    opening_ = true;
    closeAsked_ = false;
    SongRead read = readSongKeepingTheWindowLive(source);
    opening_ = false;
    if (closeAsked_) {
      if (error) *error = QStringLiteral("the song was closed while it was being read");
      return false;
    }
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
    if (messages == 0 && song->damaged()) {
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
    if (opening_) closeAsked_ = true;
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
      o.devices = config_.midiDevices ? config_.midiDevices : MediaPlayerSynthDevices();
      port_ = std::make_unique<MidiOutput>(o);
      connect(port_.get(), &MidiOutput::FallenSilent, this, [this] { onSilent(); });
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
    if (instruments_.empty()) instruments_ = SmfInstrumentSelections(*song_);
    port_->prepareInstruments(instruments_);
    cursor_ = tempoMap_ ? std::make_unique<SmfMessageCursor>(*song_, *tempoMap_) : std::make_unique<SmfMessageCursor>(*song_);
    fillFrom_ = ms;
    fillEpoch_ = port_->queueEpoch();
    port_->reserveQueue(messageCount_ + midi::kChannels * 4 + 1);
    // The state every channel has at the start point, then the song from there.
    SmfChannelChase chase;
    cursor_->skipBefore(double(ms), chase);
    slice_.clear();
    for (const SmfTimedMessage& m : chase.messages()) slice_.push_back({0, 0, m.status, m.data1, m.data2, 0});
    takeSlice(double(ms) + kFirstSliceMs, SIZE_MAX);
    queuedFrom_ = ms;
    if (cursor_) fillTimer_.start();
  }

  // Moves the messages before song time `untilMs`, at most about `most` of them, into the port
  // (with what slice_ holds already); the one that ends the song goes with the last slice.
  void takeSlice(double untilMs, size_t most) {
    const double from = double(fillFrom_);
    int64_t last = -1;
    size_t taken = 0;
    for (; !cursor_->atEnd(); cursor_->pop()) {
      const SmfTimedMessage& m = cursor_->peek();
      const int64_t stamp = int64_t(std::nearbyint(m.ms - from));
      // A slice never splits one millisecond's messages, so each is in play order by itself.
      if (stamp != last && (m.ms >= untilMs || taken >= most)) break;
      slice_.push_back({stamp, 0, m.status, m.data1, m.data2, 0});
      last = stamp;
      ++taken;
    }
    const bool more = !cursor_->atEnd();
    if (!more) {
      // A note-off that sounds nothing marks the song's own end, so a silent close of the song is
      // played out too before its tail is waited for.
      const int64_t end = std::max<int64_t>({0, lengthMs_ - fillFrom_, slice_.empty() ? 0 : slice_.back().timeMs});
      slice_.push_back({end, 0, midi::statusFor(midi::kNoteOff, midi::kChannels), 0, 0, 0});
      cursor_.reset();
    }
    for (size_t i = 0; i < slice_.size(); ++i) slice_[i].seq = uint32_t(i);
    MidiSortQueue(slice_);
    port_->appendInOrder(slice_, more);
    slice_.clear();
  }

  void fillStep() {
    if (!cursor_ || !port_ || port_->queueEpoch() != fillEpoch_) {
      cancelFill();
      return;
    }
    takeSlice(std::numeric_limits<double>::infinity(), kMessagesPerSlice);
    fillEpoch_ = port_->queueEpoch();
    if (!cursor_) fillTimer_.stop();
  }

  // The slices still to come are given up (the port's queue is being replaced or emptied).
  void cancelFill() {
    fillTimer_.stop();
    if (cursor_ && port_ && port_->queueEpoch() == fillEpoch_) {
      std::vector<MidiQueuedMessage> none;
      port_->appendInOrder(none, false);
    }
    cursor_.reset();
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
  bool opening_ = false;     // a long song is being read, the event loop running meanwhile
  bool closeAsked_ = false;  // closed meanwhile: the song read is dropped
  std::shared_ptr<Midifile> song_;
  size_t messageCount_ = 0;
  std::vector<MidiQueuedMessage> instruments_;  // the song's selections
  std::optional<SmfTempoMap> tempoMap_;
  // The queue being filled: what of the song is still to be queued, from where, into which of
  // the port's queues (MidiEventSink::queueEpoch).
  std::unique_ptr<SmfMessageCursor> cursor_;
  qint64 fillFrom_ = 0;
  uint64_t fillEpoch_ = 0;
  std::vector<MidiQueuedMessage> slice_;
  QTimer fillTimer_;
  std::unique_ptr<MidiOutput> port_;
  bool open_ = false;
  bool running_ = false;
  qint64 base_ = 0;   // song time at the port's queue time 0
  qint64 pos_ = 0;    // position while not running
  qint64 lengthMs_ = -1;
  qint64 queuedFrom_ = -1;  // the port holds the song queued from here, not started yet
};
}  // namespace

std::unique_ptr<PlaybackStream> makeGstStream(const MediaOutputConfig& config, QObject* parent) {
  return std::make_unique<PlaybinStream>(config, parent);
}

void setGstStreamCdDevice(PlaybackStream* stream, const QString& cdDevice) {
  if (auto* g = dynamic_cast<PlaybinStream*>(stream)) g->setCdDevice(cdDevice);
}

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

void warmUpMidiStream(PlaybackStream* stream) {
  if (auto* s = dynamic_cast<SongStream*>(stream)) s->warmUp();
}

bool audioSinkUsable(const QString& sinkSpec) {
  if (!ensureGstreamer()) return false;
  GstElement* sink = makeSink(sinkSpec, nullptr);
  if (!sink) return false;
  gst_object_ref_sink(sink);
  bool ok = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
  if (ok) ok = gst_element_get_state(sink, nullptr, nullptr, 2 * GST_SECOND) == GST_STATE_CHANGE_SUCCESS;
  // An automatic sink that found no device falls back on a fake one: no sound card, unless the
  // fake sink is what was asked for.
  if (ok && GST_IS_BIN(sink) && !sinkSpec.trimmed().startsWith(QLatin1String("fakesink"))) {
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(sink));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
      auto* e = GST_ELEMENT(g_value_get_object(&item));
      GstElementFactory* f = gst_element_get_factory(e);
      if (f && g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f)), "fakesink") == 0) ok = false;
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
  }
  gst_element_set_state(sink, GST_STATE_NULL);
  gst_object_unref(sink);
  return ok;
}
