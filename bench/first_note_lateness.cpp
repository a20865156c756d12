// The first notes of a song's first play, its instruments not loaded yet, with the real SoundFont:
// 20 General MIDI songs, each with its sixteen channels on instruments spread over the SoundFont (a
// kit on the drum channel), every channel's first note at the start, and eight channels changing
// instrument at 6 s. Each song plays on a synth of its own, made afresh, so that none of its
// instruments is loaded.
//
// A note's lateness is how much later in real time it reached the synth than the render loop's
// schedule for its block (the earliest block of the run is the schedule): a note that waited
// behind an instrument's samples being read (FluidSynth holds the synth's lock meanwhile) shows
// it; p50, p99 and max over the first note of every channel of every song.
// - ours: the song port on the synth engine (null driver, rendered in real time), given the song
//   as the song engine and the media player's song stream give it: its instruments, its first
//   five seconds, the start, the rest;
// - `fluidsynth`'s own MIDI file player on a synth with its dynamic sample loading, rendered in
//   real time in blocks of 64 frames by the same kind of loop, the player timed by those samples.
// Beside ours, what preloading adds to an open: from the start until the song's first message
// reaches the synth, with its instruments still to load, and again with them loaded (the same
// song played a second time on the same synth).
#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "formats/midi_constants.h"
#include "formats/midi_file.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "platform/smf_timeline.h"
#include "platform/synth_engine.h"
#include "qt_benchmark_main.h"
#include "song_generator.h"
#include "whole_program.h"

namespace {

constexpr int kSongs = 20;
constexpr int kSeconds = 8;
constexpr int kRate = 44100;
constexpr int kBlock = 64;

int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Song `n`: channel c takes program (n * 5 + c * 8) mod 128 at 0 and, for eight of them, another
// at 6 s; the drum channel takes kit 0, 8, 16, 24, 25, 32, 40 or 48 by turns. A note on every
// channel every 250 ms from the start.
QByteArray spreadSong(int n) {
  using songgen::vlq;
  static constexpr int kKits[] = {0, 8, 16, 24, 25, 32, 40, 48};
  QByteArray song("MThd\0\0\0\x06\0\x01\0\x10\x01\xE0", 14);  // 16 tracks, 480 a quarter, 120 bpm
  for (int ch = 0; ch < midi::kChannels; ++ch) {
    const bool drums = ch == midi::kDrumChannel - 1;
    const int program = drums ? kKits[n % 8] : (n * 5 + ch * 8) % 128;
    QByteArray body;
    body.append(char(0)).append(char(0xC0 + ch)).append(char(program));
    for (int i = 0; i < kSeconds * 4; ++i) {
      if (i == 24 && ch % 2 == 0 && !drums) {
        vlq(body, 0);
        body.append(char(0xC0 + ch)).append(char((program + 64 + n) % 128));
      }
      songgen::appendBeatNote(body, ch, drums ? 36 + i % 12 : 48 + (i * 5 + ch * 3) % 24, i == 0);
    }
    body.append("\x00\xFF\x2F\x00", 4);
    songgen::appendTrack(song, body);
  }
  return song;
}

struct Reached {
  int64_t frame;
  int64_t wallNs;
  uint8_t status, data1, data2;
};

// Lateness (ms) of the first note-on of each channel in `r`, against the run's own schedule.
std::vector<double> firstNoteLateness(const std::vector<Reached>& r) {
  int64_t schedule = INT64_MAX;
  for (const Reached& x : r) schedule = std::min(schedule, x.wallNs - x.frame * 1000000000 / kRate);
  std::vector<double> late;
  bool seen[midi::kChannels] = {};
  for (const Reached& x : r) {
    if (midi::kindOf(x.status) != midi::kNoteOn || x.data2 == 0 || seen[x.status & 0x0F]) continue;
    seen[x.status & 0x0F] = true;
    late.push_back(double(x.wallNs - x.frame * 1000000000 / kRate - schedule) / 1e6);
  }
  return late;
}

void reportLateness(benchmark::State& state, std::vector<double> late) {
  std::sort(late.begin(), late.end());
  if (late.empty()) return;
  state.counters["notes"] = double(late.size());
  state.counters["late_p50_ms"] = late[late.size() / 2];
  state.counters["late_p99_ms"] = late[size_t(double(late.size() - 1) * 0.99)];
  state.counters["late_max_ms"] = late.back();
  state.counters["load"] = whole_program::loadAverage();
}

// One play of `messages` on `engine`'s song port, as the song engine queues it; the messages as
// they reached the synth are appended to `reached` by the engine's tap. Returns the time from the
// start until the first of them reached the synth, in ms (-1: not all of them, or with `firstOnly`
// not the first, did within 30 s).
double playOnce(const std::shared_ptr<SynthEngine>& engine, const std::vector<MidiQueuedMessage>& messages,
                const std::vector<MidiQueuedMessage>& instruments, std::mutex& mu, std::vector<Reached>& reached,
                bool firstOnly) {
  MidiOutput::Options po;
  po.devices = synthEngineDevices(engine);
  MidiOutput port(po);
  if (!port.open()) return -1;
  {
    std::lock_guard<std::mutex> lock(mu);
    reached.clear();
  }
  const auto split = std::find_if(messages.begin(), messages.end(),
                                  [](const MidiQueuedMessage& m) { return m.timeMs >= 5000; });
  std::vector<MidiQueuedMessage> first(messages.begin(), split), rest(split, messages.end());
  const int64_t t0 = steadyNs();
  port.prepareInstruments(instruments);
  port.appendInOrder(first, true);
  port.start();
  port.appendInOrder(rest, false);
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mu);
      if (!reached.empty() && (firstOnly || reached.size() >= messages.size()))
        return double(reached.front().wallNs - t0) / 1e6;
    }
    if (waited.elapsed() > 30000) return -1;
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

std::vector<MidiQueuedMessage> portMessages(const Midifile& song) {
  std::vector<MidiQueuedMessage> out;
  for (const SmfTimedMessage& m : smfChannelMessages(song))
    out.push_back({int64_t(std::nearbyint(m.ms)), uint32_t(out.size()), m.status, m.data1, m.data2, 0});
  midiSortQueue(out);
  return out;
}

void BM_FirstNotesOfAFirstPlay_Quavermoor(benchmark::State& state) {
  if (midiSoundFontPath().isEmpty()) {
    state.SkipWithError("no General MIDI SoundFont");
    return;
  }
  std::vector<double> late, cold, warm;
  for (auto _ : state) {
    for (int n = 0; n < kSongs; ++n) {
      const QByteArray bytes = spreadSong(n);
      Midifile song;
      song.loadBytes(bytes.constData(), bytes.size());
      const std::vector<MidiQueuedMessage> messages = portMessages(song);
      std::mutex mu;
      std::vector<Reached> reached;
      SynthEngineOptions o;
      o.driver = "null";
      o.dispatchTap = [&](int64_t f, uint8_t s, uint8_t d1, uint8_t d2) {
        const int64_t now = steadyNs();
        std::lock_guard<std::mutex> lock(mu);
        reached.push_back({f, now, s, d1, d2});
      };
      auto engine = std::make_shared<SynthEngine>(o);
      if (!engine->waitUntilLoaded(30000)) {
        state.SkipWithError(engine->errorText().toStdString().c_str());
        return;
      }
      const std::vector<MidiQueuedMessage> instruments = smfInstrumentSelections(song);
      const double c = playOnce(engine, messages, instruments, mu, reached, false);
      if (c < 0) {
        state.SkipWithError("the song did not play through");
        return;
      }
      {
        std::lock_guard<std::mutex> lock(mu);
        const std::vector<double> l = firstNoteLateness(reached);
        late.insert(late.end(), l.begin(), l.end());
      }
      cold.push_back(c);
      warm.push_back(playOnce(engine, messages, instruments, mu, reached, true));
    }
  }
  reportLateness(state, late);
  state.counters["start_to_first_message_cold_ms"] = whole_program::median(cold);
  state.counters["start_to_first_message_loaded_ms"] = whole_program::median(warm);
  state.counters["preloading_adds_ms"] = whole_program::median(cold) - whole_program::median(warm);
}

// FluidSynth's player on a synth of its own, rendered in real time by a loop like our engine's.
struct FluidsynthRun {
  std::mutex mu;
  std::vector<Reached> reached;
  fluid_synth_t* synth = nullptr;
  std::atomic<int64_t> frame{0};

  static int onEvent(void* data, fluid_midi_event_t* ev) {
    auto* self = static_cast<FluidsynthRun*>(data);
    const int result = fluid_synth_handle_midi_event(self->synth, ev);
    const int type = fluid_midi_event_get_type(ev);
    if (type >= 0x80 && type < 0xF0) {
      const int64_t now = steadyNs();
      const uint8_t status = uint8_t(type | fluid_midi_event_get_channel(ev));
      const uint8_t d1 = uint8_t(type == 0xC0 ? fluid_midi_event_get_program(ev) : fluid_midi_event_get_key(ev));
      const uint8_t d2 = uint8_t(type == 0xC0 ? 0 : fluid_midi_event_get_velocity(ev));
      std::lock_guard<std::mutex> lock(self->mu);
      self->reached.push_back({self->frame.load(), now, status, d1, d2});
    }
    return result;
  }
};

bool fluidsynthOnce(const QString& path, std::vector<double>& late) {
  FluidsynthRun run;
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", kRate);
  fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  run.synth = new_fluid_synth(settings);
  bool ok = run.synth && fluid_synth_sfload(run.synth, midiSoundFontPath().toUtf8().constData(), 1) != FLUID_FAILED;
  fluid_player_t* player = ok ? new_fluid_player(run.synth) : nullptr;
  ok = player && fluid_player_set_playback_callback(player, &FluidsynthRun::onEvent, &run) == FLUID_OK &&
       fluid_player_add(player, path.toUtf8().constData()) == FLUID_OK;
  std::atomic<bool> quit{false};
  std::thread render;
  if (ok) {
    render = std::thread([&] {
      float left[kBlock], right[kBlock];
      const int64_t start = steadyNs();
      int64_t frames = 0;
      while (!quit.load()) {
        fluid_synth_write_float(run.synth, kBlock, left, 0, 1, right, 0, 1);
        frames += kBlock;
        run.frame.store(frames);
        const int64_t due = start + frames * 1000000000 / kRate;
        const int64_t now = steadyNs();
        if (due > now) std::this_thread::sleep_for(std::chrono::nanoseconds(due - now));
      }
    });
    fluid_player_play(player);
    fluid_player_join(player);
    quit = true;
    render.join();
    std::lock_guard<std::mutex> lock(run.mu);
    const std::vector<double> l = firstNoteLateness(run.reached);
    late.insert(late.end(), l.begin(), l.end());
  }
  if (player) delete_fluid_player(player);
  if (run.synth) delete_fluid_synth(run.synth);
  delete_fluid_settings(settings);
  return ok;
}

void BM_FirstNotesOfAFirstPlay_Fluidsynth(benchmark::State& state) {
  if (midiSoundFontPath().isEmpty()) {
    state.SkipWithError("no General MIDI SoundFont");
    return;
  }
  QTemporaryDir dir;
  std::vector<double> late;
  for (auto _ : state) {
    for (int n = 0; n < kSongs; ++n) {
      const QString path = dir.filePath(QStringLiteral("song%1.mid").arg(n));
      whole_program::writeFile(path, spreadSong(n));
      if (!fluidsynthOnce(path, late)) {
        state.SkipWithError("fluidsynth could not play the song");
        return;
      }
    }
  }
  reportLateness(state, late);
}

}  // namespace

BENCHMARK(BM_FirstNotesOfAFirstPlay_Quavermoor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstNotesOfAFirstPlay_Fluidsynth)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
