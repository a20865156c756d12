// Opening a 500,000-event song until it is ready to play, and from the middle of it the restarts:
// Apply (the button and the track panel's command) and a seek with the position slider. Each
// restart stops the song port, queues every track again from the new place and starts it.
#include <QApplication>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "app/techmod2.h"
#include "platform/media_player.h"
#include "platform/midi_devices.h"
#include "platform/midi_out.h"
#include "player/mainwindow/techplay.h"
#include "player/media/media_hosts.h"
#include "player/tracks/main_track_panel.h"
#include "engine/song_engine.h"
#include "player/transport/player_transport.h"
#include "song_generator.h"
#include "qt_benchmark_main.h"
#include "fakes/fakes.h"

namespace {
struct Player {
  QTemporaryDir dir;
  QString song;
  Techmod2 tm;
  std::shared_ptr<FakeMidiOutDevices> devices = std::make_shared<FakeMidiOutDevices>();
  ManualMidiClock clock;
  MediaHosts hosts = FakeMediaHosts();
  SongEngine engine{tm};
  std::unique_ptr<TechPlay> win;
  PlayerTransport* t = nullptr;

  Player() {
    song = dir.filePath("large.mid");
    QFile f(song);
    f.open(QIODevice::WriteOnly);
    f.write(generateLargeSong(500000));
    f.close();
    tm.settings = std::make_unique<MemorySettingsStore>();
    tm.messageBoxes = std::make_unique<FakeMessageBoxes>();
    tm.programEnd = std::make_unique<FakeProgramEnd>();
    MidiOutput::Options o;
    o.devices = devices;
    o.clock = &clock;
    o.ownThread = false;
    tm.SongPort = std::make_unique<MidiOutput>(o);
    tm.EditMode = true;
    tm.AutoPlay = false;
    static_cast<FakeMediaPlayer*>(hosts.MediaPlayer1.get())->durations[song] = 600.0;
    win = std::make_unique<TechPlay>(tm, engine);
    t = new PlayerTransport(tm, *win, hosts, engine);
    t->setTracks(win->trackPanel());
  }
  ~Player() { win.reset(); }
};

Player& player() {
  static Player p;
  return p;
}

void OpenSongUntilReady(benchmark::State& state) {
  Player& p = player();
  for (auto _ : state) {
    const bool ok = p.t->Open_Media_File(p.song, "", 0, false);
    if (!ok || !p.engine.songReady()) state.SkipWithError("the song did not open");
    state.PauseTiming();
    p.devices->clearLog();
    state.ResumeTiming();
  }
  state.counters["queued"] = double(p.tm.SongPort->queuedCount());
}

void ApplyFromTheMiddle(benchmark::State& state) {
  Player& p = player();
  if (!p.t->Open_Media_File(p.song, "", 0, false)) state.SkipWithError("the song did not open");
  QSlider* s = p.win->Slider1();
  for (auto _ : state) {
    p.engine.setTracksModified(true);
    p.t->Slider1_Scroll(s->maximum() / 2);  // the place the song has reached
    p.t->cmdApply_Click();
    if (p.tm.SongPort->state() != MidiOutput::Playing) state.SkipWithError("the song did not restart");
    state.PauseTiming();
    p.devices->clearLog();
    state.ResumeTiming();
  }
  state.counters["queued"] = double(p.tm.SongPort->queuedCount());
}
void SeekToTheMiddle(benchmark::State& state) {
  Player& p = player();
  if (!p.t->Open_Media_File(p.song, "", 0, false)) state.SkipWithError("the song did not open");
  QSlider* s = p.win->Slider1();
  int i = 0;
  for (auto _ : state) {
    // Back and forth about the middle, always far enough to seek.
    s->setValue(s->maximum() / 4);
    p.t->Slider1_MouseDown();
    s->setValue(s->maximum() / 2 + (i++ % 2) * (s->maximum() / 10));
    p.t->Slider1_MouseUp();
    if (p.tm.SongPort->state() != MidiOutput::Playing) state.SkipWithError("the song did not play on");
    state.PauseTiming();
    p.devices->clearLog();
    state.ResumeTiming();
  }
  state.counters["queued"] = double(p.tm.SongPort->queuedCount());
}

void ApplyFromTheMiddleThroughThePanel(benchmark::State& state) {
  Player& p = player();
  if (!p.t->Open_Media_File(p.song, "", 0, false)) state.SkipWithError("the song did not open");
  QSlider* s = p.win->Slider1();
  TrackPanel& panel = p.win->trackPanel()->panel();
  for (auto _ : state) {
    p.engine.setTracksModified(true);
    p.t->Slider1_Scroll(s->maximum() / 2);
    if (!panel.apply()) state.SkipWithError("nothing was applied");
    if (p.tm.SongPort->state() != MidiOutput::Playing) state.SkipWithError("the song did not restart");
    state.PauseTiming();
    p.devices->clearLog();
    state.ResumeTiming();
  }
  state.counters["queued"] = double(p.tm.SongPort->queuedCount());
}
}  // namespace

BENCHMARK(OpenSongUntilReady)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ApplyFromTheMiddle)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(SeekToTheMiddle)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ApplyFromTheMiddleThroughThePanel)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
  return RunQtBenchmarks<QApplication>(argc, argv);
}
