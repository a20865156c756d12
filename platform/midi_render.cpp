/*
 * Renders a queue of MIDI messages to stereo float audio with FluidSynth, faster or slower than
 * real time as no clock is involved, and measures or saves the result. Messages are checked as
 * they arrive and kept until a render, which sorts a copy, resets a cached synth and alternates
 * between producing audio up to a message's frame and sending that message. Cached synths are
 * shared by all renders, so one mutex covers a whole render and renders run one at a time.
 */
#include "platform/midi_render.h"

#include <fluidsynth.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "formats/whole_file.h"
#include "platform/midi_speed.h"
#include "platform/midi_synth.h"

namespace {
// One offline synth per SoundFont and rate, loaded once per run and reset for every render.
struct OfflineSynth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  // The synth goes first because it still refers to the settings it was created with.
  ~OfflineSynth() {
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

std::mutex g_offlineMu;
std::map<std::pair<QString, int>, std::unique_ptr<OfflineSynth>> g_offline;

// The caller must hold g_offlineMu, which guards the map and the returned synth. The map keeps
// ownership. A failed load is not cached, so the next call tries again.
OfflineSynth* offlineSynth(const QString& sf, int rate, QString* error) {
  auto key = std::make_pair(sf, rate);
  auto it = g_offline.find(key);
  if (it != g_offline.end()) return it->second.get();
  auto s = std::make_unique<OfflineSynth>();
  s->settings = new_fluid_settings();
  fluid_settings_setnum(s->settings, "synth.sample-rate", rate);
  fluid_settings_setint(s->settings, "synth.reverb.active", 0);
  fluid_settings_setint(s->settings, "synth.chorus.active", 0);
  // FluidSynth's own locking can be off because render() uses the synth only under g_offlineMu.
  fluid_settings_setint(s->settings, "synth.threadsafe-api", 0);
  s->synth = new_fluid_synth(s->settings);
  if (!s->synth || fluid_synth_sfload(s->synth, QFile::encodeName(sf).constData(), 1) == FLUID_FAILED) {
    if (error) *error = QStringLiteral("the SoundFont %1 cannot be loaded").arg(sf);
    return nullptr;
  }
  OfflineSynth* raw = s.get();
  g_offline.emplace(key, std::move(s));
  return raw;
}

// Turns a time range into frame indexes clamped to the audio; a negative toMs means the end. At
// 44100 Hz, 500 to 1000 ms gives frames 22050 to 44100.
std::pair<size_t, size_t> span(const RenderedAudio& a, double fromMs, double toMs) {
  const size_t n = a.left.size();
  size_t from = size_t(std::max(0.0, fromMs) * a.sampleRate / 1000.0);
  size_t to = toMs < 0 ? n : size_t(toMs * a.sampleRate / 1000.0);
  return {std::min(from, n), std::min(to, n)};
}
}  // namespace

double RenderedAudio::peak(double fromMs, double toMs) const {
  auto [from, to] = span(*this, fromMs, toMs);
  double p = 0;
  for (size_t i = from; i < to; ++i) p = std::max({p, double(std::fabs(left[i])), double(std::fabs(right[i]))});
  return p;
}

double RenderedAudio::rms(double fromMs, double toMs) const {
  auto [from, to] = span(*this, fromMs, toMs);
  if (to <= from) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(left[i]) * left[i] + double(right[i]) * right[i];
  // Each frame adds two squares, one per channel, hence the 2: a constant 0.5 on the left with a
  // silent right gives about 0.354.
  return std::sqrt(sum / (2.0 * (to - from)));
}

bool RenderedAudio::writeWav(const QString& path, QString* error) const {
  const uint32_t frames = uint32_t(left.size());
  const uint32_t dataBytes = frames * 4;
  QByteArray out;
  out.reserve(qsizetype(44 + dataBytes));
  auto u32 = [&](uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.append(b, 4);
  };
  auto u16 = [&](uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    out.append(b, 2);
  };
  out.append("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36.
  u32(36 + dataBytes);
  out.append("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(2);
  u32(uint32_t(sampleRate));
  u32(uint32_t(sampleRate) * 4);
  u16(4);
  u16(16);
  out.append("data", 4);
  u32(dataBytes);
  // Clamping first keeps loud samples from wrapping round in 16 bits: 1.7 becomes 32767, and 0.5
  // becomes 16384.
  auto conv = [](float x) { return int16_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f)); };
  for (uint32_t i = 0; i < frames; ++i) {
    u16(uint16_t(conv(left[i])));
    u16(uint16_t(conv(right[i])));
  }
  return writeWholeFile(path, out, error);
}

void MidiOfflineRender::queue(int64_t timeStampMs, uint8_t status, uint8_t data1, uint8_t data2, int32_t userValue) {
  if (!midiShortMessageValid(status, data1, data2) || timeStampMs < 0 || timeStampMs > kMidiMaxTimeMs) {
    ++rejected_;
    return;
  }
  // The unused second byte is stored as 0, whatever the caller passed.
  if (midiDataByteCount(status) == 1) data2 = 0;
  queue_.push_back(MidiQueuedMessage{timeStampMs, seq_++, status, data1, data2, userValue});
}

void MidiOfflineRender::queueInOrder(std::vector<MidiQueuedMessage>& messages) {
  // Going through queue() gives each message a new sequence number after those already queued.
  for (const MidiQueuedMessage& m : messages) queue(m.timeMs, m.status, m.data1, m.data2, m.userValue);
  messages.clear();
}

void MidiOfflineRender::appendInOrder(std::vector<MidiQueuedMessage>& messages, bool) { queueInOrder(messages); }

// Messages given to send() and the rejected count are kept.
void MidiOfflineRender::clearQueue() {
  queue_.clear();
  seq_ = 0;
}

void MidiOfflineRender::send(uint8_t status, uint8_t data1, uint8_t data2) {
  if (!midiShortMessageValid(status, data1, data2)) {
    ++rejected_;
    return;
  }
  // These have no place in the queue's time: render() sends them in call order before the first
  // frame.
  immediate_.push_back(MidiQueuedMessage{0, uint32_t(immediate_.size()), status, data1, data2, 0});
}

std::vector<MidiQueuedMessage> MidiOfflineRender::playOrder() const {
  std::vector<MidiQueuedMessage> q = queue_;
  midiSortQueue(q);
  return q;
}

bool MidiOfflineRender::render(RenderedAudio& out, const MidiRenderOptions& options, QString* error) const {
  const QString sf = options.soundFont.isEmpty() ? midiSoundFontPath() : options.soundFont;
  if (sf.isEmpty()) {
    if (error) *error = QStringLiteral("no General MIDI SoundFont is installed");
    return false;
  }
  const int rate = options.sampleRate > 0 ? options.sampleRate : 44100;
  std::lock_guard<std::mutex> lock(g_offlineMu);
  OfflineSynth* os = offlineSynth(sf, rate, error);
  if (!os) return false;
  fluid_synth_t* synth = os->synth;
  // A fresh state: no voice of an earlier render may ring into this one.
  fluid_synth_all_sounds_off(synth, -1);
  fluid_synth_system_reset(synth);
  {
    std::vector<float> scratch(1024);
    // Plays out 4096 frames into a buffer that is thrown away, left in its first half and right in
    // its second.
    for (int i = 0; i < 8; ++i) fluid_synth_write_float(synth, 512, scratch.data(), 0, 1, scratch.data() + 512, 0, 1);
  }

  const std::vector<MidiQueuedMessage> order = playOrder();
  const int centi = speedCentiFactor(options.speedValue);
  // The order is sorted by time, so the last message sets the length.
  const int64_t lastMs = order.empty() ? 0 : order.back().timeMs;
  // Frame of queue time t at this speed: t / factor seconds of audio.
  auto frameOf = [&](int64_t ms) { return size_t((ms * int64_t(rate) * 100) / (int64_t(centi) * 1000)); };
  const size_t total = frameOf(lastMs) + size_t(int64_t(std::max(0, options.tailMs)) * rate / 1000);
  // Checked before the buffers are allocated, with one second of slack above maxMs.
  if (total > size_t(std::max(0, options.maxMs)) * size_t(rate) / 1000 + size_t(rate)) {
    if (error) *error = QStringLiteral("the queue is too long to render");
    return false;
  }
  out.sampleRate = rate;
  out.left.assign(total, 0.0f);
  out.right.assign(total, 0.0f);

  size_t done = 0;
  // Continues from `done` in chunks of at most 4096 frames: 10000 frames go as 4096, 4096 and
  // 1808. Messages on the same frame render nothing between them.
  auto renderTo = [&](size_t frame) {
    frame = std::min(frame, total);
    while (done < frame) {
      const int n = int(std::min<size_t>(frame - done, 4096));
      fluid_synth_write_float(synth, n, out.left.data() + done, 0, 1, out.right.data() + done, 0, 1);
      done += size_t(n);
    }
  };
  for (const auto& m : immediate_) midiSendToSynth(synth, m.status, m.data1, m.data2);
  for (const auto& m : order) {
    renderTo(frameOf(m.timeMs));
    midiSendToSynth(synth, m.status, m.data1, m.data2);
  }
  // Adds the tail after the last message, so that its notes can ring out.
  renderTo(total);
  return true;
}
