// Accuracy of the song port's scheduler with the real clock: how late each message reaches the
// device (p50, p99, max) and the lateness of the last message after the whole queue (drift),
// plain, across a speed change and across a pause.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "qt_benchmark_main.h"
#include "fakes/fakes.h"

namespace {

enum class Variant { Plain, SpeedChange, Pause };

// Dense song: every 5 ms a chord of four note-ons and the four note-offs of the previous chord.
void queueSong(MidiOutput& port, int seconds) {
  for (int t = 0, i = 0; t < seconds * 1000; t += 5, ++i) {
    for (int k = 0; k < 4; ++k) {
      if (t > 0) port.queue(t, uint8_t(0x80 | k), uint8_t(40 + ((i - 1) % 40) + k), 0, -(100 * (k + 1)));
      port.queue(t, uint8_t(0x90 | k), uint8_t(40 + (i % 40) + k), 90, -(100 * (k + 1) + 1));
    }
    port.queue(t, 0xB0, 1, uint8_t(i % 128), t);
  }
}

// Sends to an inner device and notes when each message arrived, as the recording fake does.
class TimedDevices : public MidiOutDevices {
 public:
  explicit TimedDevices(std::shared_ptr<MidiOutDevices> inner) : inner_(std::move(inner)) { times.resize(1 << 20); }
  int count() override { return inner_->count(); }
  QString name(int id) override { return inner_->name(id); }
  std::unique_ptr<MidiOutBackend> open(int id, QString* error) override {
    auto b = inner_->open(id, error);
    if (!b) return nullptr;
    return std::make_unique<Timed>(this, std::move(b));
  }
  ControllerValues powerOnControllers(int id) override { return inner_->powerOnControllers(id); }
  std::vector<int64_t> times;  // written by the scheduler thread only, never reallocated
  std::atomic<size_t> sentCount{0};

 private:
  struct Timed : MidiOutBackend {
    Timed(TimedDevices* o, std::unique_ptr<MidiOutBackend> b) : owner(o), inner(std::move(b)) {}
    void sendShort(uint8_t s, uint8_t d1, uint8_t d2) override {
      inner->sendShort(s, d1, d2);
      const int64_t now = SteadyMidiClock::instance().nowNs();
      const size_t i = owner->sentCount.load(std::memory_order_relaxed);
      if (i < owner->times.size()) owner->times[i] = now;
      owner->sentCount.store(i + 1, std::memory_order_release);
    }
    TimedDevices* owner;
    std::unique_ptr<MidiOutBackend> inner;
  };
  std::shared_ptr<MidiOutDevices> inner_;
};

void run(benchmark::State& state, Variant variant, bool synth, int seconds) {
  const SteadyMidiClock& clock = SteadyMidiClock::instance();
  for (auto _ : state) {
    std::shared_ptr<MidiOutDevices> inner = systemMidiOutDevices();
    if (!synth) {
      auto fake = std::make_shared<FakeMidiOutDevices>();
      fake->reserve(size_t(seconds) * 2000);  // the recorder must not grow while it is timed
      inner = fake;
    }
    auto devices = std::make_shared<TimedDevices>(inner);
    MidiOutput port(MidiOutput::Options{devices, nullptr, true});
    port.setDeviceId(-1);
    if (!port.open()) {
      state.SkipWithError(port.lastError().toStdString().c_str());
      return;
    }
    queueSong(port, seconds);
    // The commands given while playing, to replay the playhead the port should follow.
    struct Command {
      int kind;  // 0 speed x2, 1 pause, 2 resume
      int64_t at;
    };
    std::vector<Command> commands;
    // The port anchors its clock inside start(), after ordering the queue; the moment start()
    // returns is the nearest outside bound of that anchor (a few microseconds after it).
    port.start();
    const int64_t afterStart = clock.nowNs();
    const int64_t changeAt = afterStart + int64_t(seconds) * 1000000000 / 2;
    bool changed = false, resumed = false;
    int64_t pausedAt = 0;
    int64_t window = 0;  // longest time a command call took: the uncertainty of its moment
    const size_t total = port.queuedCount();
    while (devices->sentCount.load(std::memory_order_acquire) < total) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const int64_t now = clock.nowNs();
      if (!changed && now >= changeAt) {
        changed = true;
        const int64_t before = clock.nowNs();
        if (variant == Variant::SpeedChange) port.setSpeed(100);  // factor 2 from here on
        if (variant == Variant::Pause) port.pauseResume();
        const int64_t after = clock.nowNs();
        window = std::max(window, after - before);
        if (variant != Variant::Plain) commands.push_back({variant == Variant::SpeedChange ? 0 : 1, (before + after) / 2});
        pausedAt = after;
      }
      if (variant == Variant::Pause && changed && !resumed && now >= pausedAt + 1000000000) {
        resumed = true;
        const int64_t before = clock.nowNs();
        port.pauseResume();
        const int64_t after = clock.nowNs();
        window = std::max(window, after - before);
        commands.push_back({2, (before + after) / 2});
      }
    }
    port.stop();
    // The anchor lies before start() returned and no later than the first message.
    const int64_t t0 = std::min(afterStart, devices->times.front());
    MidiPlayhead expected, unpaused;
    expected.start(t0, 100);
    unpaused.start(t0, 100);
    for (const Command& c : commands) {
      if (c.kind == 0) {
        expected.setSpeed(c.at, 200);
        unpaused.setSpeed(c.at, 200);
      } else if (c.kind == 1) {
        expected.pause(c.at);
      } else {
        expected.resume(c.at);
      }
    }
    // Messages in play order; their queue times come from the song's own layout.
    std::vector<int64_t> queueMs;
    for (int t = 0; t < seconds * 1000; t += 5) queueMs.insert(queueMs.end(), t > 0 ? 9 : 5, t);
    std::vector<double> late(total);
    for (size_t i = 0; i < total; ++i) {
      late[i] = (devices->times[i] - expected.dueWallNs(queueMs[i])) / 1e6;
      // A message due within the microseconds between our note of the pause and the port's own
      // went out before the pause: measure it against the time it had without the pause.
      if (variant == Variant::Pause && late[i] < -500)
        late[i] = (devices->times[i] - unpaused.dueWallNs(queueMs[i])) / 1e6;
    }
    // Drift: how far the typical lateness moved from the first second to the last one.
    auto medianOf = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    const size_t sec = std::min<size_t>(1800, total / 2);
    const double drift = medianOf(std::vector<double>(late.end() - sec, late.end())) -
                         medianOf(std::vector<double>(late.begin(), late.begin() + sec));
    const size_t worst = size_t(std::max_element(late.begin(), late.end()) - late.begin());
    // Where the worst one fell, relative to the first command (0 without one), in ms.
    state.counters["worst_at_ms"] = (devices->times[worst] - (commands.empty() ? t0 : commands.front().at)) / 1e6;
    std::vector<double> sorted = late;
    std::sort(sorted.begin(), sorted.end());
    state.counters["messages"] = double(total);
    state.counters["late_p50_ms"] = sorted[sorted.size() / 2];
    state.counters["late_p99_ms"] = sorted[size_t(sorted.size() * 0.99)];
    state.counters["late_max_ms"] = sorted.back();
    state.counters["early_min_ms"] = sorted.front();
    state.counters["drift_ms"] = drift;
    state.counters["last_late_ms"] = late.back();
    state.counters["command_window_ms"] = window / 1e6;
  }
}

void BM_Scheduler_Recording_Plain(benchmark::State& s) { run(s, Variant::Plain, false, 20); }
void BM_Scheduler_Recording_SpeedChange(benchmark::State& s) { run(s, Variant::SpeedChange, false, 20); }
void BM_Scheduler_Recording_Pause(benchmark::State& s) { run(s, Variant::Pause, false, 20); }
void BM_Scheduler_FluidSynth_Plain(benchmark::State& s) { run(s, Variant::Plain, true, 5); }
BENCHMARK(BM_Scheduler_Recording_Plain)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scheduler_Recording_SpeedChange)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scheduler_Recording_Pause)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scheduler_FluidSynth_Plain)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QUAVERMOOR_SYNTH_DRIVER", "null", 0);
  return runQtBenchmarks<QCoreApplication>(argc, argv);
}
