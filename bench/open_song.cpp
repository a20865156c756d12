// Opening a 500,000-event song until it is ready to play, and from the middle of it the restarts:
// Apply (the button and the track panel's command) and a seek with the position slider. Each
// restart stops the song port, queues the song again from the new place (every channel's state
// there first) and starts it.
//
// "Ready" is where the open returns: the song read, measured, shown in the track panel, and its
// first seconds queued on the song port, so that Play sounds at once. The rest of the song is
// queued from the event loop while it plays; between two timed steps the event loop runs until it
// is all queued (untimed), so that every open and restart finds the program as a user leaves it.
// OpenSongAndQueueItWhole times the open with all of that work, which nobody waits for.
// LongestWaitOfTheWindow gives, for a seek and for Apply, the longest the window waits for the
// event loop while the command runs.
//
// On the real back ends: the media hosts as the program makes them (the song's length measured by
// our reader), the song port on the built-in FluidSynth synth with the real SoundFont, loaded
// before the timing starts, on the scheduler's own thread; the synth renders in real time into
// nothing (QUAVERMOOR_SYNTH_DRIVER=null unless set).
#include <QApplication>
#include <QFile>
#include <QSlider>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

#include "app/services.h"
#include "platform/media_player.h"
#include "platform/midi_devices.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "platform/synth_engine.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/tracks/main_track_panel.h"
#include "engine/song_engine.h"
#include "player/transport/player_transport.h"
#include "song_generator.h"
#include "qt_benchmark_main.h"
#include "fakes/fakes.h"
#include "player/fake_main_window_links.h"

namespace {
struct Player {
  QTemporaryDir dir;
  QString song;
  Services services;
  std::shared_ptr<SynthEngine> synth = SynthEngine::shared();
  std::unique_ptr<MediaHosts> hosts;
  MidiPorts ports;
  SongEngine engine{services, ports};
  FakeMainWindowLinks links;  // the main window alone: no companion windows, no program end
  std::unique_ptr<MainWindow> win;
  PlayerTransport* t = nullptr;
  bool ready = false;

  Player() {
    song = dir.filePath("large.mid");
    QFile f(song);
    f.open(QIODevice::WriteOnly);
    f.write(generateLargeSong(500000));
    f.close();
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    services.setMessageBoxes(std::make_unique<FakeMessageBoxes>());
    services.setProgramEnd(std::make_unique<FakeProgramEnd>());
    hosts = std::make_unique<MediaHosts>(MediaHosts::create(services));
    synth->load();
    ready = synth->waitUntilLoaded(30000);
    ports.songPort = std::make_unique<MidiOutput>(MidiOutput::Options{synthEngineDevices(synth), nullptr, true});
    services.settings().autoPlay = false;
    win = std::make_unique<MainWindow>(services, engine, links);
    win->trackModeOn = true;
    t = new PlayerTransport(services, *hosts, engine, win.get());
    win->attachTransport(*t);
    t->setTracks(win->trackPanel());
  }
  ~Player() {
    if (t) t->stop();
    win.reset();
  }
  // The open goes on in steps from the event loop: it runs until the open has ended.
  bool open() {
    if (!ready) return false;
    std::optional<bool> ended;
    if (!t->openMediaFile(song, OpenRequest::ListInRecent, 0, false, [&ended](bool opened) { ended = opened; }))
      return false;
    while (!ended) QCoreApplication::processEvents();
    return *ended && engine.songReady();
  }
  // A restart goes on in steps from the event loop: it runs until the song plays again.
  void restarted() {
    while (t->busy()) QCoreApplication::processEvents();
  }
  // The event loop runs until the rest of the song is queued.
  void fill() {
    while (engine.filling()) QCoreApplication::processEvents();
  }
};

std::unique_ptr<Player> g_player;
Player& player() {
  if (!g_player) g_player = std::make_unique<Player>();
  return *g_player;
}

// Untimed: the song queued whole, as the event loop leaves it before the user's next step.
void settle(benchmark::State& state, Player& p) {
  state.PauseTiming();
  p.fill();
  state.ResumeTiming();
}

void OpenSongUntilReady(benchmark::State& state) {
  Player& p = player();
  for (auto _ : state) {
    if (!p.open()) {
      state.SkipWithError("the song did not open");
      break;
    }
    state.PauseTiming();
    state.counters["queued_when_ready"] = double(p.ports.songPort->queuedCount());
    p.fill();
    state.ResumeTiming();
  }
  state.counters["queued"] = double(p.ports.songPort->queuedCount());
}

void OpenSongAndQueueItWhole(benchmark::State& state) {
  Player& p = player();
  for (auto _ : state) {
    if (!p.open()) {
      state.SkipWithError("the song did not open");
      break;
    }
    p.engine.finishFilling();
  }
  state.counters["queued"] = double(p.ports.songPort->queuedCount());
}

void ApplyFromTheMiddle(benchmark::State& state) {
  Player& p = player();
  if (!p.open()) {
    state.SkipWithError("the song did not open");
    return;
  }
  p.fill();
  for (auto _ : state) {
    p.engine.setTracksModified(true);
    // What Apply runs with the song in its middle: a restart from the place reached.
    p.t->restartFrom(p.t->lengthMs() / 2, false);
    p.restarted();
    if (p.ports.songPort->state() != MidiOutput::Playing) state.SkipWithError("the song did not restart");
    settle(state, p);
  }
  state.counters["queued"] = double(p.ports.songPort->queuedCount());
}
void SeekToTheMiddle(benchmark::State& state) {
  Player& p = player();
  if (!p.open()) {
    state.SkipWithError("the song did not open");
    return;
  }
  p.fill();
  QSlider* s = p.win->positionSlider();
  int i = 0;
  for (auto _ : state) {
    // Back and forth about the middle, always far enough to seek.
    s->setValue(s->maximum() / 4);
    p.t->sliderPressed(s->value());
    s->setValue(s->maximum() / 2 + (i++ % 2) * (s->maximum() / 10));
    p.t->sliderReleased(s->value());
    p.restarted();
    if (p.ports.songPort->state() != MidiOutput::Playing) state.SkipWithError("the song did not play on");
    settle(state, p);
  }
  state.counters["queued"] = double(p.ports.songPort->queuedCount());
}

void ApplyFromTheMiddleThroughThePanel(benchmark::State& state) {
  Player& p = player();
  if (!p.open()) {
    state.SkipWithError("the song did not open");
    return;
  }
  p.fill();
  TrackPanel& panel = p.win->trackPanel()->panel();
  for (auto _ : state) {
    p.engine.setTracksModified(true);
    p.t->songOutputMessagePlayed(int(p.t->lengthMs() / 2));    // the port reports the middle reached
    if (!panel.apply()) state.SkipWithError("nothing was applied");
    p.restarted();
    if (p.ports.songPort->state() != MidiOutput::Playing) state.SkipWithError("the song did not restart");
    settle(state, p);
  }
  state.counters["queued"] = double(p.ports.songPort->queuedCount());
}
// The window's longest wait: the event loop's longest gap, seen by a 1 ms timer, from the moment
// a command is given until it is done and the song plays again.
class StallWatch {
 public:
  StallWatch() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { mark(); });
  }
  void start() {
    lastNs_ = clock_.nsecsElapsed();
    longestNs_ = 0;
    timer_.start();
  }
  double stop() {
    mark();
    timer_.stop();
    return double(longestNs_) / 1e6;
  }

 private:
  void mark() {
    const qint64 now = clock_.nsecsElapsed();
    longestNs_ = std::max(longestNs_, now - lastNs_);
    lastNs_ = now;
  }
  QElapsedTimer clock_ = [] {
    QElapsedTimer c;
    c.start();
    return c;
  }();
  QTimer timer_;
  qint64 lastNs_ = 0;
  qint64 longestNs_ = 0;
};

// range(0): 0 a seek with the position slider to about the middle, 1 Apply with the song in its
// middle (the track panel's command, as the button gives it); each on the song opened anew and
// played for 300 ms, as a user gives it (the rest of the song still being queued). The figure is
// the window's longest wait per command (stall_ms: their median, stall_max_ms: the longest), and
// the CPU the GUI thread spent on it (command_cpu_ms, median).
void LongestWaitOfTheWindow(benchmark::State& state) {
  Player& p = player();
  QSlider* s = p.win->positionSlider();
  TrackPanel& panel = p.win->trackPanel()->panel();
  StallWatch stall;
  std::vector<double> waits, cpu;
  for (auto _ : state) {
    state.PauseTiming();
    if (!p.open()) {
      state.SkipWithError("the song did not open");
      break;
    }
    p.t->play();
    QElapsedTimer playing;
    playing.start();
    while (playing.elapsed() < 300) QCoreApplication::processEvents();
    state.ResumeTiming();
    timespec c0{}, c1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    stall.start();
    if (state.range(0) == 0) {
      s->setValue(s->maximum() / 4);
      p.t->sliderPressed(s->value());
      s->setValue(s->maximum() / 2);
      p.t->sliderReleased(s->value());
    } else {
      p.engine.setTracksModified(true);
      p.t->songOutputMessagePlayed(int(p.t->lengthMs() / 2));
      if (!panel.apply()) state.SkipWithError("nothing was applied");
    }
    p.restarted();
    waits.push_back(stall.stop());
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    cpu.push_back(double(c1.tv_sec - c0.tv_sec) * 1e3 + double(c1.tv_nsec - c0.tv_nsec) / 1e6);
    if (p.ports.songPort->state() != MidiOutput::Playing) state.SkipWithError("the song did not play on");
    settle(state, p);
  }
  auto medianOf = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1.0 : v[v.size() / 2];
  };
  state.counters["stall_ms"] = medianOf(waits);
  state.counters["stall_max_ms"] = waits.empty() ? -1 : *std::max_element(waits.begin(), waits.end());
  state.counters["command_cpu_ms"] = medianOf(cpu);
}
}  // namespace

BENCHMARK(LongestWaitOfTheWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(OpenSongUntilReady)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(OpenSongAndQueueItWhole)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ApplyFromTheMiddle)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(SeekToTheMiddle)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ApplyFromTheMiddleThroughThePanel)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QUAVERMOOR_AUDIO_SINK")) qputenv("QUAVERMOOR_AUDIO_SINK", "fakesink");
  if (qEnvironmentVariableIsEmpty("QUAVERMOOR_SYNTH_DRIVER")) qputenv("QUAVERMOOR_SYNTH_DRIVER", "null");
  return runQtBenchmarks<QApplication>(argc, argv, [] { g_player.reset(); });
}
