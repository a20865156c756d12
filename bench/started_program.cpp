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
// Cold is timed as a user meets it, and with the built-in synth loaded (SoundFont read) before
// the open, which leaves what of the cold gap is not the synth's (the first read of the song, the
// first allocations, objects made on first use, the first window update, GStreamer); each with
// the song opened at once after the start, and after half a second of the event loop (the
// window shown, the moment a user takes to choose a song at the least). synth_ready_ms is when
// the synth became ready, from the start of the open (negative: before). Each on a song of
// 40,000 events and of 500,000. Cold through the Open dialog: the user chooses the song in the
// main window's Open dialog half a second after it shows (the synth loads meanwhile, as for any
// user), timed from the choice; its synth_ready_ms counts from the dialog's showing.
//
// A 5,000,000-event song in the window, with the track panel off (the window's default: the song
// goes to the media player) beside track mode (the song engine), in turns in the same program,
// each after a short song in the same mode: the open until it sounds, then a seek with the
// position slider to the middle until it sounds from there. The event loop's longest gap (a 1 ms
// timer) during the open with its play start and during the seek, and the process's peak
// resident memory over the turn.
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
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/resource.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "app/services.h"
#include "platform/file_dialogs.h"
#include "platform/synth_engine.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/transport/player_transport.h"
#include "program/program.h"
#include "program/program_run.h"
#include "song_generator.h"
#include "whole_program.h"

using namespace whole_program;

namespace {

struct OpenTimes {
  double readyMs = -1;
  double firstNoteMs = -1;
  double synthReadyMs = 0;
};

// When the shared synth becomes ready, from the moment start() is called, watched from a thread of
// its own (the GUI thread is busy opening).
class SynthReadyWatch {
 public:
  void start() {
    from_ = monotonicNs();
    if (SynthEngine::shared()->state() == SynthEngine::State::Ready) {
      readyNs_ = from_ - 1000000;
      return;
    }
    thread_ = std::thread([this] {
      while (!stop_.load()) {
        if (SynthEngine::shared()->state() == SynthEngine::State::Ready) {
          readyNs_ = monotonicNs();
          return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  // Milliseconds from start() to ready (negative: it was ready before), or -1 when not yet.
  double finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return readyNs_ < 0 ? -1 : double(readyNs_ - from_) / 1e6;
  }

 private:
  int64_t from_ = 0;
  int64_t readyNs_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The whole program on its real parts (as the program's tests run it: the settings of a user who
// has run it before, in memory), started with no file, track mode and immediate play on.
struct StartedProgram {
  WholeProgram run;
  Services& services = run.services;
  std::unique_ptr<Program>& program = run.program;
  bool noteOut = false;
  StartedProgram() {
    services.settings().set(setting::TrackMode, true);
    services.settings().set(setting::AutoPlay, true);
    run.start({});
    QObject::connect(&program->songEngine(), &SongEngine::channelLamp, [this](int, bool lit) {
      if (lit) noteOut = true;
    });
  }
  ~StartedProgram() {
    if (PlayerTransport* t = program->transport()) t->stop();
  }
  // Sounding: in track mode a channel's lamp lit by a note-on, with the panel off the media
  // player's position past `fromMs` (its song has a note at every start point).
  bool sounding(bool trackMode, double fromMs) const {
    return trackMode ? noteOut : program->mediaHosts()->mediaPlayer->currentPosition() * 1000.0 > fromMs;
  }
  // The user picks `song` in the Open dialog `afterMs` after it shows; timed from the pick.
  OpenTimes openThroughDialog(const QString& song, int afterMs) {
    struct Chooser : FileDialogs {
      QString song;
      int afterMs = 0;
      QElapsedTimer picked;
      FileDialogResult getOpen(const FileDialogRequest&) override {
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < afterMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        picked.start();
        return {true, {song}, 0};
      }
    };
    OpenTimes r;
    PlayerTransport* t = program->transport();
    if (!t) return r;
    auto chooser = std::make_unique<Chooser>();
    Chooser& c = *chooser;
    c.song = song;
    c.afterMs = afterMs;
    services.setFileDialogs(std::move(chooser));
    noteOut = false;
    program->mainWindow()->trackModeOn = true;
    services.settings().autoPlay = true;
    t->chooseAndOpenFile();
    if (!c.picked.isValid() || !program->songEngine().songReady()) return r;
    r.readyMs = c.picked.nsecsElapsed() / 1e6;
    while (!sounding(true, 0) && c.picked.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (sounding(true, 0)) r.firstNoteMs = c.picked.nsecsElapsed() / 1e6;
    t->stop();
    return r;
  }
  OpenTimes open(const QString& song, bool trackMode = true) {
    OpenTimes r;
    PlayerTransport* t = program->transport();
    if (!t) return r;
    noteOut = false;
    program->mainWindow()->trackModeOn = trackMode;
    services.settings().autoPlay = true;
    QElapsedTimer since;
    since.start();
    if (!t->openMediaFile(song, OpenRequest::ListInRecent, 0, false) ||
        (trackMode && !program->songEngine().songReady()))
      return r;
    r.readyMs = since.nsecsElapsed() / 1e6;
    while (!sounding(trackMode, 0) && since.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (sounding(trackMode, 0)) r.firstNoteMs = since.nsecsElapsed() / 1e6;
    t->stop();
    return r;
  }
};

void setUpEnvironment() {
  if (qEnvironmentVariableIsEmpty("QUAVERMOOR_AUDIO_SINK")) qputenv("QUAVERMOOR_AUDIO_SINK", "fakesink");
  if (qEnvironmentVariableIsEmpty("QUAVERMOOR_SYNTH_DRIVER")) qputenv("QUAVERMOOR_SYNTH_DRIVER", "null");
}

QString writeSong(const QTemporaryDir& dir, const QString& name, int events) {
  return writeFile(dir.filePath(name), generateLargeSong(events, 16));
}

// The cold open, in a process of its own: prints "<ready ms> <first note ms> <synth ready ms>".
int coldOpenChild(int argc, char** argv, const char* song, bool synthFirst, bool idleFirst, bool throughDialog) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  setUpEnvironment();
  QApplication app(argc, argv);
  StartedProgram p;
  if (idleFirst) {
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (synthFirst) {
    SynthEngine::shared()->load();
    SynthEngine::shared()->waitUntilLoaded(30000);
  }
  SynthReadyWatch watch;
  watch.start();
  OpenTimes t = throughDialog ? p.openThroughDialog(QString::fromLocal8Bit(song), 500) : p.open(QString::fromLocal8Bit(song));
  t.synthReadyMs = watch.finish();
  std::printf("%f %f %f\n", t.readyMs, t.firstNoteMs, t.synthReadyMs);
  std::fflush(stdout);
  std::_Exit(0);  // the program's orderly end is not what is measured
}

constexpr const char* kColdFlag = "--cold-open=";
constexpr const char* kSynthFirstFlag = "--synth-first";
constexpr const char* kIdleFirstFlag = "--idle-first";
constexpr const char* kThroughDialogFlag = "--through-dialog";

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

// range(0): the song's events; range(1): 1 when the synth is loaded before the open; range(2): 1
// when the event loop runs half a second before it, 2 when the song is chosen in the Open dialog.
void BM_OpenSongInTrackMode_RealBackEnds_Cold(benchmark::State& state) {
  QTemporaryDir dir;
  const QString song = writeSong(dir, "cold.mid", int(state.range(0)));
  QStringList args{kColdFlag + song};
  if (state.range(1)) args << kSynthFirstFlag;
  if (state.range(2) == 1) args << kIdleFirstFlag;
  if (state.range(2) == 2) args << kThroughDialogFlag;
  Samples samples;
  for (auto _ : state) {
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(60000)) {
      state.SkipWithError("the program did not open the song");
      endProcess(child);
      return;
    }
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    const bool read = f.size() == 3;
    const OpenTimes t{read ? f[0].toDouble() : -1, read ? f[1].toDouble() : -1, read ? f[2].toDouble() : -1};
    if (!addOpen(state, samples, t)) return;
    samples.add("synth_ready_ms", t.synthReadyMs);
  }
  samples.report(state);
}

void BM_OpenSongInTrackMode_RealBackEnds_Warm(benchmark::State& state) {
  QTemporaryDir dir;
  const int events = int(state.range(0));
  const QString first = writeSong(dir, "first.mid", events), next = writeSong(dir, "next.mid", events);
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

// The event loop's longest gap since start(), seen by a 1 ms timer.
class StallWatch {
 public:
  StallWatch() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const int64_t now = monotonicNs();
      longestNs_ = std::max(longestNs_, now - lastNs_);
      lastNs_ = now;
    });
  }
  void start() {
    lastNs_ = monotonicNs();
    longestNs_ = 0;
    timer_.start();
  }
  double longestMs() {
    const int64_t now = monotonicNs();
    return double(std::max(longestNs_, now - lastNs_)) / 1e6;
  }

 private:
  QTimer timer_;
  int64_t lastNs_ = 0;
  int64_t longestNs_ = 0;
};

// Peak resident memory (VmHWM) in MB; resetPeak() starts it again from the present.
double peakResidentMb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return -1;
}
void resetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}

void BM_HugeSongInTheWindow_PanelOffBesideTrackMode(benchmark::State& state) {
  QTemporaryDir dir;
  const QString huge = writeSong(dir, "huge.mid", 5000000);
  const QString small = writeFile(dir.filePath("small.mid"), shortSong(2));
  StartedProgram p;
  PlayerTransport* t = p.program->transport();
  QSlider* slider = p.program->mainWindow()->positionSlider();
  StallWatch stall;
  Samples samples;
  auto waitFor = [](const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
  };
  // One turn in one mode: false when the song did not sound.
  auto turn = [&](bool trackMode, const std::string& name) {
    if (p.open(small, trackMode).firstNoteMs < 0) return false;
    auto sounding = [&](double fromMs) { return p.sounding(trackMode, fromMs); };
    resetPeak();
    p.noteOut = false;
    p.services.settings().autoPlay = true;
    stall.start();
    QElapsedTimer since;
    since.start();
    if (!t->openMediaFile(huge, OpenRequest::ListInRecent, 0, false)) return false;
    const double readyMs = since.nsecsElapsed() / 1e6;
    if (!waitFor([&] { return sounding(0); })) return false;
    samples.add(name + "_ready_ms", readyMs);
    samples.add(name + "_sound_ms", since.nsecsElapsed() / 1e6);
    samples.add(name + "_stall_open_ms", stall.longestMs());
    // It plays a moment, then the slider is dragged to the middle and let go.
    QElapsedTimer playing;
    playing.start();
    waitFor([&] { return playing.elapsed() >= 300; });
    p.noteOut = false;
    stall.start();
    since.restart();
    slider->setValue(slider->maximum() / 4);
    t->sliderPressed(slider->value());
    slider->setValue(slider->maximum() / 2);
    t->sliderReleased(slider->value());
    const double middleMs = t->lengthMs() / 2 - 1000;
    if (!waitFor([&] { return sounding(middleMs); })) return false;
    samples.add(name + "_seek_sound_ms", since.nsecsElapsed() / 1e6);
    samples.add(name + "_stall_seek_ms", stall.longestMs());
    samples.add(name + "_peak_mb", peakResidentMb());
    t->stop();
    return true;
  };
  for (auto _ : state) {
    if (!turn(false, "panel_off") || !turn(true, "track_mode")) {
      state.SkipWithError("the huge song did not sound");
      return;
    }
  }
  samples.report(state);
  state.counters["sound_ratio"] = samples.medianOf("panel_off_sound_ms") / samples.medianOf("track_mode_sound_ms");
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
    p.program->transport()->play();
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

// 40,000 events: a four-minute band arrangement on 16 channels; 500,000: a huge one.
BENCHMARK(BM_OpenSongInTrackMode_RealBackEnds_Cold)
    ->ArgsProduct({{40000, 500000}, {0, 1}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_OpenSongInTrackMode_RealBackEnds_Warm)
    ->Arg(40000)
    ->Arg(500000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_HugeSongInTheWindow_PanelOffBesideTrackMode)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IdleAfterASongInTrackMode)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  bool synthFirst = false, idleFirst = false, throughDialog = false;
  for (int i = 1; i < argc; ++i) {
    synthFirst = synthFirst || std::strcmp(argv[i], kSynthFirstFlag) == 0;
    idleFirst = idleFirst || std::strcmp(argv[i], kIdleFirstFlag) == 0;
    throughDialog = throughDialog || std::strcmp(argv[i], kThroughDialogFlag) == 0;
  }
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kColdFlag, std::strlen(kColdFlag)) == 0)
      return coldOpenChild(argc, argv, argv[i] + std::strlen(kColdFlag), synthFirst, idleFirst, throughDialog);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  setUpEnvironment();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
