#include "platform/media_stream.h"

#include "platform/media_error.h"
#include "platform/midi_synth.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <fluidsynth.h>
#include <gst/gst.h>
#include <chrono>
#include <mutex>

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
    poll_.start();
    return true;
  }

  void close() override {
    poll_.stop();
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
    if (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &pos) || pos < 0) return lastPos_;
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
    if (GstElement* vs = gst_element_factory_make("fakesink", nullptr)) g_object_set(pipeline_, "video-sink", vs, nullptr);
    // Sound only (GST_PLAY_FLAG_AUDIO | GST_PLAY_FLAG_SOFT_VOLUME): pictures in tags are not decoded.
    g_object_set(pipeline_, "flags", 0x02 | 0x10, nullptr);
    g_signal_connect(pipeline_, "source-setup", G_CALLBACK(&PlaybinStream::onSourceSetup), this);
    bus_ = gst_element_get_bus(pipeline_);
    return true;
  }

  void destroy() {
    poll_.stop();
    if (pipeline_) {
      gst_element_set_state(pipeline_, GST_STATE_NULL);
      g_signal_handlers_disconnect_by_data(pipeline_, this);
      gst_object_unref(pipeline_);
      pipeline_ = nullptr;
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
  GstBus* bus_ = nullptr;
  QTimer poll_;
  QString cdDevice_;
  bool open_ = false;
  bool eos_ = false;
  qint64 duration_ = -1;
  mutable qint64 lastPos_ = 0;
};

// ---------------------------------------------------------------- FluidSynth

// FluidSynth prints its own messages to stderr; the player reports failures itself.
void quietFluid() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
  });
}

class FluidMidiStream final : public PlaybackStream {
 public:
  FluidMidiStream(const MediaOutputConfig& config, QObject* parent) : PlaybackStream(parent), config_(config) {
    poll_.setInterval(20);
    connect(&poll_, &QTimer::timeout, this, [this] { pollPlayer(); });
  }
  ~FluidMidiStream() override {
    close();
    if (driver_) delete_fluid_audio_driver(driver_);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  bool open(const QString& source, QString* error) override {
    close();
    const auto length = config_.effectiveMidiLength()(source);
    if (!length) { if (error) *error = QLatin1String(kStreamFaultMark) + QStringLiteral("not a Standard MIDI File"); return false; }
    if (!synth_ && !createSynth(error)) return false;
    path_ = source;
    lengthMs_ = qint64(*length + 0.5);
    basePos_ = 0;
    open_ = true;
    return true;
  }

  void close() override {
    poll_.stop();
    dropPlayer();
    open_ = false;
    running_ = false;
    basePos_ = 0;
    lengthMs_ = -1;
  }

  bool isOpen() const override { return open_; }
  qint64 durationMs() const override { return lengthMs_; }

  qint64 positionMs() const override {
    if (!open_) return 0;
    qint64 pos = basePos_;
    if (running_) pos += clock_.elapsed();
    return std::min(pos, std::max<qint64>(lengthMs_, 0));
  }

  bool play(QString* error) override {
    if (!open_) { if (error) *error = QStringLiteral("nothing is open"); return false; }
    if (running_) return true;
    if (!player_) {
      player_ = new_fluid_player(synth_);
      if (!player_ || fluid_player_add(player_, QFile::encodeName(path_).constData()) != FLUID_OK) {
        dropPlayer();
        if (error) *error = QStringLiteral("the song cannot be played");
        return false;
      }
      pendingSeek_ = basePos_ > 0;
    }
    if (fluid_player_play(player_) != FLUID_OK) {
      if (error) *error = QStringLiteral("the song cannot be played");
      return false;
    }
    if (pendingSeek_) applySeek();
    running_ = true;
    clock_.start();
    renderClock_.start();
    rendered_ = 0;
    poll_.start();
    return true;
  }

  void pause() override {
    if (!running_) return;
    basePos_ = positionMs();
    renderSilently();
    running_ = false;
    if (player_) fluid_player_stop(player_);
    fluid_synth_all_notes_off(synth_, -1);
  }

  bool seekMs(qint64 ms) override {
    if (!open_) return false;
    basePos_ = std::clamp<qint64>(ms, 0, std::max<qint64>(lengthMs_, 0));
    if (running_) clock_.start();
    if (player_) {
      fluid_synth_all_notes_off(synth_, -1);
      if (running_) applySeek(); else pendingSeek_ = true;
    }
    return true;
  }

 private:
  bool createSynth(QString* error) {
    quietFluid();
    settings_ = new_fluid_settings();
    const bool null = ConfigureSynthAudio(settings_, config_.synthDriver) == SynthAudio::Null;
    nullOutput_ = null;
    synth_ = new_fluid_synth(settings_);
    if (!synth_) { if (error) *error = QStringLiteral("the synthesizer cannot start"); return false; }
    const QString sf = config_.effectiveSoundFont();
    if (sf.isEmpty() || fluid_synth_sfload(synth_, QFile::encodeName(sf).constData(), 1) == FLUID_FAILED) {
      if (error) *error = QStringLiteral("no SoundFont could be loaded");
      return false;
    }
    if (!null) {
      driver_ = new_fluid_audio_driver(settings_, synth_);
      if (!driver_) { if (error) *error = QStringLiteral("the synthesizer has no sound output"); return false; }
    }
    return true;
  }

  // FluidSynth seeks in ticks; the song's own tick count maps the position in time onto them.
  void applySeek() {
    pendingSeek_ = false;
    int total = 0;
    // The player reads the file on its first callback; without a sound card that needs a rendered block.
    float scratch[64];
    for (int i = 0; i < 50 && (total = fluid_player_get_total_ticks(player_)) <= 0; ++i) {
      if (nullOutput_) fluid_synth_write_float(synth_, 64, scratch, 0, 1, scratch, 0, 1);
      else QThread::msleep(1);
    }
    if (total <= 0 || lengthMs_ <= 0) return;
    fluid_player_seek(player_, int(double(basePos_) / double(lengthMs_) * total));
  }

  void dropPlayer() {
    if (!player_) return;
    fluid_player_stop(player_);
    fluid_player_join(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
    if (synth_) fluid_synth_all_notes_off(synth_, -1);
  }

  // Without a sound card the synthesizer is rendered into nothing as fast as the wall clock runs,
  // so that the player (timed by rendered samples) and its voices move in real time.
  void renderSilently() {
    if (!nullOutput_ || !synth_) return;
    double rate = 44100;
    fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
    qint64 due = qint64(double(renderClock_.nsecsElapsed()) * rate / 1e9) - rendered_;
    float left[512], right[512];
    while (due > 0) {
      const int n = int(std::min<qint64>(due, 512));
      fluid_synth_write_float(synth_, n, left, 0, 1, right, 0, 1);
      rendered_ += n;
      due -= n;
    }
  }

  void pollPlayer() {
    if (!running_ || !player_) return;
    renderSilently();
    // The player may keep running past the last event (waiting for voices to die away, which a
    // silent synthesizer never does), so the song also ends when its last tick has been played.
    const int total = fluid_player_get_total_ticks(player_);
    const bool pastLastTick = total > 0 && fluid_player_get_current_tick(player_) >= total;
    if (fluid_player_get_status(player_) == FLUID_PLAYER_DONE || pastLastTick) {
      running_ = false;
      basePos_ = std::max<qint64>(lengthMs_, 0);
      poll_.stop();
      dropPlayer();  // the next play starts a fresh player from the stored position
      emit finished();
    }
  }

  MediaOutputConfig config_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
  fluid_player_t* player_ = nullptr;
  QTimer poll_;
  QElapsedTimer clock_;
  QElapsedTimer renderClock_;
  qint64 rendered_ = 0;
  bool nullOutput_ = false;
  QString path_;
  bool open_ = false;
  bool running_ = false;
  bool pendingSeek_ = false;
  qint64 basePos_ = 0;
  qint64 lengthMs_ = -1;
};
}  // namespace

std::unique_ptr<PlaybackStream> makeGstStream(const MediaOutputConfig& config, QObject* parent) {
  return std::make_unique<PlaybinStream>(config, parent);
}

void setGstStreamCdDevice(PlaybackStream* stream, const QString& cdDevice) {
  if (auto* g = dynamic_cast<PlaybinStream*>(stream)) g->setCdDevice(cdDevice);
}

std::unique_ptr<PlaybackStream> makeMidiStream(const MediaOutputConfig& config, QObject* parent) {
  return std::make_unique<FluidMidiStream>(config, parent);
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
