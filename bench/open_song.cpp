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
//
// On the real back ends: the media hosts as the program makes them (the song's length measured by
// our reader), the song port on the built-in FluidSynth synth with the real SoundFont, loaded
// before the timing starts, on the scheduler's own thread; the synth renders in real time into
// nothing (QUAVERMOOR_SYNTH_DRIVER=null unless set).
#include <QApplication>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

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
    services.settings = std::make_unique<MemorySettingsStore>();
    services.messageBoxes = std::make_unique<FakeMessageBoxes>();
    services.programEnd = std::make_unique<FakeProgramEnd>();
    hosts = std::make_unique<MediaHosts>(MediaHosts::create(services));
    synth->load();
    ready = synth->waitUntilLoaded(30000);
    ports.songPort = std::make_unique<MidiOutput>(MidiOutput::Options{synthEngineDevices(synth), nullptr, true});
    services.config.autoPlay = false;
    win = std::make_unique<MainWindow>(services, engine, links);
    win->editMode = true;
    t = new PlayerTransport(services, *hosts, engine, win.get());
    win->attachTransport(*t);
    t->setTracks(win->trackPanel());
  }
  ~Player() {
    if (t) t->stop();
    win.reset();
  }
  bool open() {
    if (!ready) return false;
    return t->openMediaFile(song, "", 0, false) && engine.songReady();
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
    if (!p.open()) state.SkipWithError("the song did not open");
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
    if (!p.open()) state.SkipWithError("the song did not open");
    p.engine.finishFilling();
  }
  state.counters["queued"] = double(p.ports.songPort->queuedCount());
}

void ApplyFromTheMiddle(benchmark::State& state) {
  Player& p = player();
  if (!p.open()) state.SkipWithError("the song did not open");
  p.fill();
  for (auto _ : state) {
    p.engine.setTracksModified(true);
    // What Apply runs with the song in its middle: a restart from the place reached.
    p.t->restartFrom(p.t->lengthMs() / 2, false);
    if (p.ports.songPort->state() != MidiOutput::Playing) state.SkipWithError("the song did not restart");
    settle(state, p);
  }
  state.counters["queued"] = double(p.ports.songPort->queuedCount());
}
void SeekToTheMiddle(benchmark::State& state) {
  Player& p = player();
  if (!p.open()) state.SkipWithError("the song did not open");
  p.fill();
  QSlider* s = p.win->positionSlider();
  int i = 0;
  for (auto _ : state) {
    // Back and forth about the middle, always far enough to seek.
    s->setValue(s->maximum() / 4);
    p.t->sliderPressed(s->value());
    s->setValue(s->maximum() / 2 + (i++ % 2) * (s->maximum() / 10));
    p.t->sliderReleased(s->value());
    if (p.ports.songPort->state() != MidiOutput::Playing) state.SkipWithError("the song did not play on");
    settle(state, p);
  }
  state.counters["queued"] = double(p.ports.songPort->queuedCount());
}

void ApplyFromTheMiddleThroughThePanel(benchmark::State& state) {
  Player& p = player();
  if (!p.open()) state.SkipWithError("the song did not open");
  p.fill();
  TrackPanel& panel = p.win->trackPanel()->panel();
  for (auto _ : state) {
    p.engine.setTracksModified(true);
    p.t->songOutputMessagePlayed(int(p.t->lengthMs() / 2));    // the port reports the middle reached
    if (!panel.apply()) state.SkipWithError("nothing was applied");
    if (p.ports.songPort->state() != MidiOutput::Playing) state.SkipWithError("the song did not restart");
    settle(state, p);
  }
  state.counters["queued"] = double(p.ports.songPort->queuedCount());
}
}  // namespace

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
