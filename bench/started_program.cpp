// The whole program started in this process on its real parts, for what a user waits for in it.
//
// Opening a song in track mode on the real back ends (the GStreamer media player measuring its
// length, the song port on the built-in FluidSynth synth with the real SoundFont, the scheduler's
// own thread), with immediate play on, beside the open-song benchmark on fakes:
// - until ready: the open returns with the song ready to play (its tracks in the panel);
// - until the first note: the first note-on has gone out to the synth and lit its channel's lamp,
//   which is what a listener waits for.
// Cold: the first song opened after the program has started, in a program of its own (each run
// starts this executable again, the whole program started in it as a user starts it, then opens
// one song). Warm: the next song opened in the same program.
//
// Idle after a song: a short song opened in track mode plays to its end, then the CPU the
// program uses over 10 s and its resident memory. (A song named on the command line ends the
// program with it, so this one is opened in the running program.)
//
// No sound card is needed: the synth renders in real time into nothing (QUAVERMOOR_SYNTH_DRIVER).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/resource.h>
#include <cstdio>
#include <cstring>

#include "app/techmod2.h"
#include "player/mainwindow/techplay.h"
#include "player/transport/player_transport.h"
#include "program/program.h"
#include "program/program_run.h"
#include "song_generator.h"
#include "whole_program.h"

using namespace whole_program;

namespace {

constexpr int kSongEvents = 40000;  // a four-minute band arrangement on 16 channels

struct OpenTimes {
  double readyMs = -1;
  double firstNoteMs = -1;
};

// The whole program on its real parts (as the program's tests run it: the settings of a user who
// has run it before, in memory), started with no file, track mode and immediate play on.
struct StartedProgram {
  WholeProgram run;
  Techmod2& tm = run.tm;
  std::unique_ptr<Program>& program = run.program;
  bool noteOut = false;
  StartedProgram() {
    tm.SaveSetting("UserDef", "SWEDIT", "-1");
    tm.SaveSetting("UserDef", "SWPLAY", "-1");
    run.start({});
    QObject::connect(&program->songEngine(), &SongEngine::channelLamp, [this](int, bool lit) {
      if (lit) noteOut = true;
    });
  }
  ~StartedProgram() {
    if (PlayerTransport* t = program->transport()) t->cmdStop_Click();
  }
  OpenTimes open(const QString& song) {
    OpenTimes r;
    PlayerTransport* t = program->transport();
    if (!t) return r;
    noteOut = false;
    program->mainWindow()->EditMode = true;
    tm.config.AutoPlay = true;
    QElapsedTimer since;
    since.start();
    if (!t->Open_Media_File(song, "", 0, false) || !program->songEngine().songReady()) return r;
    r.readyMs = since.nsecsElapsed() / 1e6;
    while (!noteOut && since.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (noteOut) r.firstNoteMs = since.nsecsElapsed() / 1e6;
    t->cmdStop_Click();
    return r;
  }
};

void setUpEnvironment() {
  if (qEnvironmentVariableIsEmpty("QUAVERMOOR_AUDIO_SINK")) qputenv("QUAVERMOOR_AUDIO_SINK", "fakesink");
  if (qEnvironmentVariableIsEmpty("QUAVERMOOR_SYNTH_DRIVER")) qputenv("QUAVERMOOR_SYNTH_DRIVER", "null");
}

QString writeSong(const QTemporaryDir& dir, const QString& name) {
  return writeFile(dir.filePath(name), generateLargeSong(kSongEvents, 16));
}

// The cold open, in a process of its own: prints "<ready ms> <first note ms>".
int coldOpenChild(int argc, char** argv, const char* song) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  setUpEnvironment();
  QApplication app(argc, argv);
  StartedProgram p;
  const OpenTimes t = p.open(QString::fromLocal8Bit(song));
  std::printf("%f %f\n", t.readyMs, t.firstNoteMs);
  std::fflush(stdout);
  std::_Exit(0);  // the program's orderly end is not what is measured
}

constexpr const char* kColdFlag = "--cold-open=";

bool addOpen(benchmark::State& state, Samples& samples, const OpenTimes& t) {
  if (t.readyMs < 0 || t.firstNoteMs < 0) {
    state.SkipWithError("the song did not open or no note went out");
    return false;
  }
  samples.add("ready_ms", t.readyMs);
  samples.add("first_note_ms", t.firstNoteMs);
  state.SetIterationTime(t.firstNoteMs / 1000.0);
  return true;
}

void BM_OpenSongInTrackMode_RealBackEnds_Cold(benchmark::State& state) {
  QTemporaryDir dir;
  const QString song = writeSong(dir, "cold.mid");
  Samples samples;
  for (auto _ : state) {
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), {kColdFlag + song});
    if (!child.waitForFinished(60000)) {
      state.SkipWithError("the program did not open the song");
      endProcess(child);
      return;
    }
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    const OpenTimes t{f.size() == 2 ? f[0].toDouble() : -1, f.size() == 2 ? f[1].toDouble() : -1};
    if (!addOpen(state, samples, t)) return;
  }
  samples.report(state);
}

void BM_OpenSongInTrackMode_RealBackEnds_Warm(benchmark::State& state) {
  QTemporaryDir dir;
  const QString first = writeSong(dir, "first.mid"), next = writeSong(dir, "next.mid");
  StartedProgram p;
  if (p.open(first).firstNoteMs < 0) {
    state.SkipWithError("the first song did not play");
    return;
  }
  Samples samples;
  for (auto _ : state)
    if (!addOpen(state, samples, p.open(next))) return;
  samples.report(state);
}

double ownCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void runEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void BM_IdleAfterASongInTrackMode(benchmark::State& state) {
  QTemporaryDir dir;
  const QString song = writeFile(dir.filePath("two-seconds.mid"), shortSong(2));
  for (auto _ : state) {
    StartedProgram p;
    if (p.open(song).firstNoteMs < 0) {
      state.SkipWithError("the song did not play");
      return;
    }
    // open() stops at the first note: this time it plays on to its end, and a little after.
    p.program->transport()->cmdPlay_Click();
    runEventsFor(2000 + 3000);
    const double before = ownCpuSeconds();
    const int64_t from = monotonicNs();
    runEventsFor(10000);
    state.counters["cpu_percent"] = (ownCpuSeconds() - before) * 100.0 / (double(monotonicNs() - from) / 1e9);
    state.counters["rss_mb"] = processResidentMb(QCoreApplication::applicationPid());
    state.counters["load"] = loadAverage();
  }
}

}  // namespace

BENCHMARK(BM_OpenSongInTrackMode_RealBackEnds_Cold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenSongInTrackMode_RealBackEnds_Warm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_IdleAfterASongInTrackMode)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kColdFlag, std::strlen(kColdFlag)) == 0)
      return coldOpenChild(argc, argv, argv[i] + std::strlen(kColdFlag));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  setUpEnvironment();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
