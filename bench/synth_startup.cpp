// What a user waits for around the built-in synth, on the real back ends (GStreamer media player,
// the song port on FluidSynth with the real SoundFont, no sound card: the null driver):
// - a song opened in track mode with immediate play, until its first message reaches the synth:
//   cold (the synth not made yet, as after start-up) and warm (the next song), with FluidSynth's
//   lazy sample loading and without it; the resident memory the synth then holds;
// - the CPU the program uses while idle, over 10 s: after a song has played and ended in-process,
//   and the whole program started with nothing to play;
// - the first note of a song named on the command line (process start to its first sound in the
//   WAV the synth writes in real time), beside `fluidsynth` playing the same song the same way.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <fstream>
#include <unistd.h>
#include <QTimer>

#include "app/services.h"
#include "engine/song_engine.h"
#include "fakes/fakes.h"
#include "platform/media_player.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "platform/synth_engine.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/transport/player_transport.h"
#include "qt_benchmark_main.h"
#include "song_generator.h"
#include "tests/support/audio_measure.h"
#include "whole_program.h"
#include "player/fake_main_window_links.h"

namespace {

double residentMb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

QString writeSong(QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

// The main window and its transport on the real back ends, the song port on `engine`.
struct RealPlayer {
  Services services;
  MidiPorts ports;
  std::unique_ptr<MediaHosts> hosts;
  std::unique_ptr<SongEngine> songEngine;
  FakeMainWindowLinks links;  // the main window alone: no companion windows, no program end
  std::unique_ptr<MainWindow> win;
  PlayerTransport* t = nullptr;
  explicit RealPlayer(const std::shared_ptr<SynthEngine>& engine) {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    services.setMessageBoxes(std::make_unique<FakeMessageBoxes>());
    services.setProgramEnd(std::make_unique<FakeProgramEnd>());
    hosts = std::make_unique<MediaHosts>(MediaHosts::create(services));
    ports.songPort = std::make_unique<MidiOutput>(MidiOutput::Options{synthEngineDevices(engine), nullptr, true});
    services.settings().autoPlay = true;
    songEngine = std::make_unique<SongEngine>(services, ports);
    win = std::make_unique<MainWindow>(services, *songEngine, links);
    win->trackModeOn = true;
    t = new PlayerTransport(services, *hosts, *songEngine, win.get());
    win->attachTransport(*t);
  }
  ~RealPlayer() {
    t->stop();
    win.reset();
  }
};

struct TappedEngine {
  std::atomic<bool> sounded{false};
  std::shared_ptr<SynthEngine> engine;
  explicit TappedEngine(bool lazySamples) {
    SynthEngineOptions o;
    o.driver = "null";
    o.dynamicSampleLoading = lazySamples;
    o.dispatchTap = [this](int64_t, uint8_t, uint8_t, uint8_t) { sounded = true; };
    engine = std::make_shared<SynthEngine>(o);
  }
};

void OpenSongInTrackModeUntilItSounds(benchmark::State& state, bool cold, bool lazySamples) {
  QTemporaryDir dir;
  const QString song = writeSong(dir, "song.mid", generateGmSong(30));
  auto warm = std::make_unique<TappedEngine>(lazySamples);
  double rss = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TappedEngine> fresh;
    if (cold) fresh = std::make_unique<TappedEngine>(lazySamples);
    TappedEngine& e = cold ? *fresh : *warm;
    e.sounded = false;
    RealPlayer p(e.engine);
    state.ResumeTiming();
    if (!p.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false)) state.SkipWithError("the song did not open");
    while (!e.sounded) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    state.PauseTiming();
    rss = residentMb();
    state.ResumeTiming();
  }
  state.counters["rss_mb"] = rss;
}

void BM_OpenSongInTrackMode_Cold_LazySamples(benchmark::State& s) { OpenSongInTrackModeUntilItSounds(s, true, true); }
void BM_OpenSongInTrackMode_Warm_LazySamples(benchmark::State& s) { OpenSongInTrackModeUntilItSounds(s, false, true); }
void BM_OpenSongInTrackMode_Cold_WholeSoundFont(benchmark::State& s) { OpenSongInTrackModeUntilItSounds(s, true, false); }
void BM_OpenSongInTrackMode_Warm_WholeSoundFont(benchmark::State& s) { OpenSongInTrackModeUntilItSounds(s, false, false); }

void BM_IdleCpuAfterASong(benchmark::State& state) {
  QTemporaryDir dir;
  const QString song = writeSong(dir, "short.mid", generateClickTrack(1));
  for (auto _ : state) {
    TappedEngine e(true);
    RealPlayer p(e.engine);
    p.t->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
    QElapsedTimer waited;
    waited.start();
    while ((p.ports.songPort->state() == MidiOutput::Playing || e.engine->audioRunning()) && waited.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    const double before = cpuSeconds();
    QElapsedTimer idle;
    idle.start();
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    state.counters["cpu_percent"] = (cpuSeconds() - before) * 100.0 / (idle.elapsed() / 1000.0);
    state.counters["audio_released"] = e.engine->audioRunning() ? 0 : 1;
  }
}

// A fresh home for the program, with the settings of a user who has run it before.
QProcessEnvironment programEnvironment(QTemporaryDir& dir, bool trackMode, const QString& wav) {
  QDir(dir.path()).mkpath("config/Quavermoor");
  QDir(dir.path()).mkpath("runtime");
  QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile conf(dir.filePath("config/Quavermoor/Quavermoor.conf"));
  conf.open(QIODevice::WriteOnly);
  conf.write(QByteArray("[UserDef]\nLanguage=EN\nShowTips=0\nSWEDIT=") + (trackMode ? "-1" : "0") + "\n[Linked]\nMID=-1\n");
  conf.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Caches (GStreamer's plugin registry) are kept from run to run, as on a user's machine.
  static QTemporaryDir cache;
  env.insert("XDG_CACHE_HOME", cache.path());
  env.insert("HOME", dir.path());
  env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  env.insert("XDG_DATA_HOME", dir.filePath("data"));
  env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QUAVERMOOR_AUDIO_SINK", "fakesink");
  env.insert("QUAVERMOOR_SYNTH_DRIVER", wav.isEmpty() ? QStringLiteral("null") : "file:" + wav);
  return env;
}

QString quavermoor() { return QCoreApplication::applicationDirPath() + "/../quavermoor"; }

void BM_IdleCpuOfTheWholeProgram(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir dir;
    QProcess p;
    p.setProcessEnvironment(programEnvironment(dir, true, QString()));
    p.start(quavermoor(), {});
    if (!p.waitForStarted(5000)) {
      state.SkipWithError("the program did not start");
      return;
    }
    QThread::sleep(3);  // the start-up is over
    const double before = whole_program::processCpuSeconds(p.processId());
    QThread::sleep(10);
    state.counters["cpu_percent"] = (whole_program::processCpuSeconds(p.processId()) - before) * 10.0;
    p.kill();
    p.waitForFinished(5000);
  }
}

// Process start to the first sample above the quiet in `wav`, polled as the player writes it.
double firstSoundMs(QProcess& p, const QString& program, const QStringList& args, const QString& wav) {
  // Nothing is read from the player: its output must never fill a pipe and stop it.
  p.setStandardInputFile(QProcess::nullDevice());
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer since;
  since.start();
  p.start(program, args);
  while (since.elapsed() < 30000) {
    QFile f(wav);
    if (f.size() > 44 && f.open(QIODevice::ReadOnly)) {
      const QByteArray b = f.readAll();
      const auto* s = reinterpret_cast<const int16_t*>(b.constData() + 44);
      for (qsizetype i = 0; i < (b.size() - 44) / 2; ++i)
        if (std::abs(s[i]) > 300) return since.nsecsElapsed() / 1e6;
    }
    QThread::usleep(500);
  }
  return -1;
}

void FirstNote(benchmark::State& state, bool peer, bool trackMode) {
  const QString fluidsynth = QStandardPaths::findExecutable("fluidsynth");
  if (peer && fluidsynth.isEmpty()) {
    state.SkipWithError("fluidsynth is missing");
    return;
  }
  bool first = true;
  for (auto _ : state) {
    QTemporaryDir dir;
    const QString song = writeSong(dir, "song.mid", generateGmSong(30));
    const QString wav = dir.filePath("first.wav");
    if (first) {
      // An untimed run fills the caches and the page cache, for both players alike.
      first = false;
      state.PauseTiming();
      QProcess warm;
      warm.setProcessEnvironment(programEnvironment(dir, trackMode, wav));
      firstSoundMs(warm, peer ? fluidsynth : quavermoor(), peer ? QStringList{"-ni", "-q", "-a", "file", "-o", "audio.file.name=" + wav, midiSoundFontPath(), song} : QStringList{song}, wav);
      warm.kill();
      warm.waitForFinished(5000);
      QFile::remove(wav);
      state.ResumeTiming();
    }
    QProcess p;
    p.setProcessEnvironment(programEnvironment(dir, trackMode, wav));
    const double ms = peer ? firstSoundMs(p, fluidsynth,
                                          {"-ni", "-q", "-a", "file", "-o", "audio.file.name=" + wav, "-o",
                                           "audio.file.type=wav", midiSoundFontPath(), song},
                                          wav)
                           : firstSoundMs(p, quavermoor(), {song}, wav);
    p.kill();
    p.waitForFinished(5000);
    if (ms < 0) {
      state.SkipWithError("no sound came");
      return;
    }
    state.SetIterationTime(ms / 1000.0);
    state.counters["first_note_ms"] = ms;
  }
}

// A command-line start plays a song through the media player, whatever the stored track mode.
void BM_FirstNoteOfACommandLineSong_Quavermoor(benchmark::State& s) { FirstNote(s, false, false); }
void BM_FirstNoteOfACommandLineSong_Fluidsynth(benchmark::State& s) { FirstNote(s, true, false); }

}  // namespace

BENCHMARK(BM_OpenSongInTrackMode_Cold_LazySamples)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenSongInTrackMode_Warm_LazySamples)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenSongInTrackMode_Cold_WholeSoundFont)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenSongInTrackMode_Warm_WholeSoundFont)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IdleCpuAfterASong)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IdleCpuOfTheWholeProgram)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstNoteOfACommandLineSong_Quavermoor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstNoteOfACommandLineSong_Fluidsynth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return runQtBenchmarks<QApplication>(argc, argv); }
