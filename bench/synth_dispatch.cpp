// How songs reach the built-in synth on its own sample clock, two ways compared on the same
// 500,000-message song, both rendered by hand in 64-frame blocks with the same SoundFont:
// - FluidSynth's sequencer with the synth as its time source (every message scheduled with
//   fluid_sequencer_send_at, dispatched through a client that records the frame it arrives in);
// - our own dispatch inside the render loop (the song port's sorted queue handed over as it is).
// Times: handing the song over, rendering 60 s of it; counters: the worst distance in frames
// between a message's due frame and the block it took effect in, and the messages on time.
#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <cmath>

#include "formats/midi_file.h"
#include "platform/midi_schedule.h"
#include "platform/midi_synth.h"
#include "platform/smf_timeline.h"
#include "platform/synth_engine.h"
#include "qt_benchmark_main.h"
#include "song_generator.h"

namespace {
constexpr int kRate = 44100;
constexpr int kRenderSeconds = 60;

std::vector<MidiQueuedMessage> songQueue() {
  static std::vector<MidiQueuedMessage> q = [] {
    const QByteArray bytes = generateLargeSong(500000);
    Midifile song;
    song.loadBytes(bytes.constData(), bytes.size());
    std::vector<MidiQueuedMessage> out;
    uint32_t seq = 0;
    for (const SmfTimedMessage& m : smfChannelMessages(song))
      out.push_back({int64_t(std::nearbyint(m.ms)), seq++, m.status, m.data1, m.data2, 0});
    midiSortQueue(out);
    return out;
  }();
  return q;
}

// The frame a message is due at, and the worst distance to the frame of the block it came in.
struct Accuracy {
  int64_t worst = 0;
  size_t count = 0;
  void add(int64_t dueFrame, int64_t blockFrame) {
    worst = std::max(worst, std::abs(dueFrame - blockFrame));
    ++count;
  }
};

struct SequencerRun {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_synth_t* synth = nullptr;
  fluid_sequencer_t* seq = nullptr;
  int64_t frame = 0;
  Accuracy accuracy;
  SequencerRun() {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, QFile::encodeName(midiSoundFontPath()).constData(), 1);
    seq = new_fluid_sequencer2(0);  // timed by the synth's rendered samples
    fluid_sequencer_register_fluidsynth(seq, synth);
  }
  ~SequencerRun() {
    delete_fluid_sequencer(seq);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
  }
  static void arrived(unsigned int time, fluid_event_t* e, fluid_sequencer_t*, void* data) {
    auto* r = static_cast<SequencerRun*>(data);
    r->accuracy.add(int64_t(time) * kRate / 1000, r->frame);
    fluid_synth_t* s = r->synth;
    const int ch = fluid_event_get_channel(e);
    switch (fluid_event_get_type(e)) {
      case FLUID_SEQ_NOTEON: fluid_synth_noteon(s, ch, fluid_event_get_key(e), fluid_event_get_velocity(e)); break;
      case FLUID_SEQ_NOTEOFF: fluid_synth_noteoff(s, ch, fluid_event_get_key(e)); break;
      case FLUID_SEQ_CONTROLCHANGE: fluid_synth_cc(s, ch, fluid_event_get_control(e), fluid_event_get_value(e)); break;
      case FLUID_SEQ_PROGRAMCHANGE: fluid_synth_program_change(s, ch, fluid_event_get_program(e)); break;
      default: break;
    }
  }
};

void BM_Dispatch_FluidSequencer(benchmark::State& state) {
  const std::vector<MidiQueuedMessage> q = songQueue();
  for (auto _ : state) {
    state.PauseTiming();
    SequencerRun r;
    const fluid_seq_id_t client = fluid_sequencer_register_client(r.seq, "tap", &SequencerRun::arrived, &r);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    fluid_event_t* ev = new_fluid_event();
    fluid_event_set_source(ev, -1);
    fluid_event_set_dest(ev, client);
    for (const MidiQueuedMessage& m : q) {
      const int ch = m.status & 0x0F;
      switch (m.status & 0xF0) {
        case 0x90:
          if (m.data2) fluid_event_noteon(ev, ch, short(m.data1), short(m.data2));
          else fluid_event_noteoff(ev, ch, short(m.data1));
          break;
        case 0x80: fluid_event_noteoff(ev, ch, short(m.data1)); break;
        case 0xB0: fluid_event_control_change(ev, ch, short(m.data1), short(m.data2)); break;
        case 0xC0: fluid_event_program_change(ev, ch, short(m.data1)); break;
        default: continue;
      }
      fluid_sequencer_send_at(r.seq, ev, unsigned(m.timeMs), 1);
    }
    delete_fluid_event(ev);
    const double handoverMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::vector<float> l(64), rr(64);
    const auto t1 = std::chrono::steady_clock::now();
    for (; r.frame < int64_t(kRenderSeconds) * kRate; r.frame += 64) fluid_synth_write_float(r.synth, 64, l.data(), 0, 1, rr.data(), 0, 1);
    const double renderMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
    state.counters["handover_ms"] = handoverMs;
    state.counters["render_60s_ms"] = renderMs;
    state.counters["worst_frames"] = double(r.accuracy.worst);
    state.counters["dispatched"] = double(r.accuracy.count);
  }
}

void BM_Dispatch_OwnRenderLoop(benchmark::State& state) {
  const std::vector<MidiQueuedMessage> q = songQueue();
  for (auto _ : state) {
    state.PauseTiming();
    Accuracy accuracy;
    std::vector<int64_t> frames;
    frames.reserve(q.size());
    SynthEngineOptions o;
    o.driver = "manual";
    o.dispatchTap = [&](int64_t f, uint8_t, uint8_t, uint8_t) { frames.push_back(f); };
    auto engine = std::make_shared<SynthEngine>(o);
    engine->waitUntilLoaded(30000);
    auto lane = engine->newLane([] {});
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    lane->start(q.data(), q.size(), 100);
    const double handoverMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::vector<float> l(64), r(64);
    // The first block waits for the song's instruments, loaded ahead on the engine's thread.
    while (lane->waiting()) engine->renderManual(64, l.data(), r.data());
    const int64_t start = engine->renderedFrames();
    const auto t1 = std::chrono::steady_clock::now();
    while (engine->renderedFrames() - start < int64_t(kRenderSeconds) * kRate) engine->renderManual(64, l.data(), r.data());
    const double renderMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
    for (size_t i = 0; i < frames.size() && i < q.size(); ++i) accuracy.add(start - 64 + q[i].timeMs * kRate / 1000, frames[i]);
    state.counters["handover_ms"] = handoverMs;
    state.counters["render_60s_ms"] = renderMs;
    state.counters["worst_frames"] = double(accuracy.worst);
    state.counters["dispatched"] = double(accuracy.count);
  }
}

BENCHMARK(BM_Dispatch_FluidSequencer)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dispatch_OwnRenderLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
