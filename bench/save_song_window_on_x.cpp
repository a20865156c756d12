// The save-song window as a desktop user meets it: on an X display of its own with a window manager
// (Xvfb and openbox), the whole program on fake devices, a song open in the track panel, and the
// track panel's Save pressed. Timed from the press:
// - first_paint_ms: every control of the window has painted once (before that the window manager's
//   frame stands empty over whatever lies behind it);
// - filled_ms: its file list shows every song of the remembered folder, in order, painted (the
//   window as it stays);
// - longest_gap_ms: the event loop's longest gap over the two seconds after the press (a window
//   that is drawn but does not answer).
// Cold: the first press in a program of its own (each round starts this executable again), as the
// first save of a run; warm: the next press in the same program, after Cancel.
//
// range(0): the songs in the remembered folder (beside as many other files, as a folder of songs
// with their notes holds). range(1): the desktop: 0 names none (Qt's own look, no icon theme);
// 1 is GNOME (Qt's GNOME theme: the Adwaita icon theme and an icon for each file from the MIME
// database), the desktop the folder lists are dearest on.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

#include "player/mainwindow/main_window.h"
#include "player/save_song/save_song_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/track_panel_widget.h"
#include "player/transport/player_transport.h"
#include "program/wire_save_song.h"
#include "program_run.h"
#include "song_generator.h"
#include "virtual_display.h"
#include "whole_program.h"

using namespace whole_program;

namespace {

// When the save-song window has first painted every control it shows, and when its file list has
// painted with `songs` rows, `first` at the top.
class PaintWatch : public QObject {
 public:
  PaintWatch(int songs, const QString& first, int64_t fromNs) : songs_(songs), first_(first), from_(fromNs) {
    qApp->installEventFilter(this);
  }
  ~PaintWatch() override { qApp->removeEventFilter(this); }
  double firstPaintMs() const { return firstPaintNs_ < 0 ? -1 : double(firstPaintNs_ - from_) / 1e6; }
  double filledMs() const { return filledNs_ < 0 ? -1 : double(filledNs_ - from_) / 1e6; }
  bool done() const { return firstPaintNs_ >= 0 && filledNs_ >= 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    auto* window = w ? qobject_cast<SaveSongWindow*>(w->window()) : nullptr;
    if (!window) return false;
    painted_.insert(w);
    const int64_t now = monotonicNs();
    if (firstPaintNs_ < 0 && everyControlPainted(*window)) firstPaintNs_ = now;
    if (filledNs_ < 0 && w == window->fileList->viewport()) {
      const QFileSystemModel* files = window->fileModel();
      const QModelIndex root = window->fileList->rootIndex();
      if (files && files->rowCount(root) >= songs_ && files->fileName(files->index(0, 0, root)) == first_)
        filledNs_ = now;
    }
    return false;
  }

 private:
  bool everyControlPainted(QWidget& window) const {
    if (!painted_.contains(&window)) return false;
    for (QWidget* c : window.findChildren<QWidget*>())
      if (!c->isWindow() && c->isVisible() && !c->size().isEmpty() && !painted_.contains(c)) return false;
    return true;
  }

  const int songs_;
  const QString first_;
  const int64_t from_;
  QSet<const QWidget*> painted_;
  int64_t firstPaintNs_ = -1, filledNs_ = -1;
};

// The event loop's longest gap, seen by a 1 ms timer, from its making.
class StallWatch {
 public:
  StallWatch() : last_(monotonicNs()) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const int64_t now = monotonicNs();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    timer_.start(1);
  }
  double longestMs() const { return double(std::max(longest_, monotonicNs() - last_)) / 1e6; }

 private:
  QTimer timer_;
  int64_t last_;
  int64_t longest_ = 0;
};

void runEventsFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Opening {
  double firstPaintMs = -1, filledMs = -1, longestGapMs = -1;
};

// One press of Save, timed; the window is cancelled after.
Opening pressSave(FakeDeviceProgram& run, QPushButton& save, const QStringList& songs) {
  Opening o;
  PaintWatch paints(int(songs.size()), songs.value(0), monotonicNs());
  StallWatch stall;
  save.click();
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  while (!paints.done() && waited.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  o.firstPaintMs = paints.firstPaintMs();
  o.filledMs = paints.filledMs();
  o.longestGapMs = stall.longestMs();
  if (SaveSongWindow* w = run.program->saveSongWiring()->window()) w->cancelButton->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return o;
}

constexpr const char* kChildFlag = "--save-window-child=";

// In a program of its own on the display the parent names: prints the cold and the warm opening,
// "<first paint> <filled> <longest gap>" each.
int child(int argc, char** argv, const QString& home) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("QUAVERMOOR_AUDIO_SINK", "fakesink");
  qputenv("QUAVERMOOR_SYNTH_DRIVER", "null");
  QApplication app(argc, argv);
  const QString folder = home + "/Music/MIDI";
  const QString song = home + "/Music/tune.mid";
  const QStringList songs = QDir(folder).entryList({"*.mid"}, QDir::Files, QDir::Name);
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWEDIT", "-1");
  run.services.saveSetting("UserDef", "SWPLAY", "0");
  run.services.saveSetting("UserDef", "MidPath", folder);
  run.start({});
  run.playable(song, 30);
  run.program->transport()->setChosenFile(song);
  run.program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
  MainWindow& main = *run.program->mainWindow();
  auto* save = main.trackPanel()->widget()->findChild<QPushButton*>("saveButton");
  if (!save) return 1;
  // The moment a user takes to reach the button.
  runEventsFor(500);
  const Opening cold = pressSave(run, *save, songs);
  runEventsFor(300);
  const Opening warm = pressSave(run, *save, songs);
  std::printf("%f %f %f %f %f %f\n", cold.firstPaintMs, cold.filledMs, cold.longestGapMs, warm.firstPaintMs,
              warm.filledMs, warm.longestGapMs);
  std::fflush(stdout);
  std::_Exit(0);  // the program's orderly end is not what is measured
}

// A home with a folder of `songs` songs and as many notes, and a home folder of a hundred files.
void makeHome(const QString& home, int songs) {
  QDir().mkpath(home + "/Music/MIDI");
  const QByteArray tune = shortSong(2);
  writeFile(home + "/Music/tune.mid", tune);
  for (int i = 0; i < songs; ++i) {
    const QString name = QStringLiteral("%1/Music/MIDI/song %2").arg(home).arg(i, 5, 10, QLatin1Char('0'));
    writeFile(name + ".mid", tune);
    writeFile(name + ".txt", "notes");
  }
  for (int i = 0; i < 100; ++i) writeFile(QStringLiteral("%1/file %2.txt").arg(home).arg(i), "text");
  for (const char* d : {"Documents", "Downloads", "Pictures", "Videos", "Desktop"}) QDir().mkpath(home + "/" + d);
}

void BM_SaveSongWindowOnX(benchmark::State& state) {
  const int songs = int(state.range(0));
  const bool gnome = state.range(1) == 1;
  VirtualDisplay display;
  if (!display.ok()) {
    state.SkipWithError("no virtual X display (xvfb)");
    return;
  }
  QProcess manager;
  const QString openbox = QStandardPaths::findExecutable("openbox");
  if (openbox.isEmpty()) {
    state.SkipWithError("no window manager (openbox)");
    return;
  }
  QProcessEnvironment managerEnv = QProcessEnvironment::systemEnvironment();
  managerEnv.insert("DISPLAY", display.name());
  manager.setProcessEnvironment(managerEnv);
  startQuietly(manager, openbox, {}, false);
  runEventsFor(500);
  ProgramHome home;
  makeHome(home.path(), songs);
  QProcessEnvironment env = home.environment("xcb", display.name());
  if (gnome)
    env.insert("XDG_CURRENT_DESKTOP", "GNOME");
  else
    env.remove("XDG_CURRENT_DESKTOP");
  env.remove("QT_QPA_PLATFORMTHEME");
  env.remove("QT_STYLE_OVERRIDE");
  Samples samples;
  for (auto _ : state) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QCoreApplication::applicationFilePath(), {kChildFlag + home.path()});
    if (!p.waitForFinished(60000)) {
      endProcess(p);
      state.SkipWithError("the program did not end");
      break;
    }
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 6 || f[0].toDouble() < 0 || f[3].toDouble() < 0) {
      state.SkipWithError("the window did not paint");
      break;
    }
    samples.add("cold_first_paint_ms", f[0].toDouble());
    samples.add("cold_filled_ms", f[1].toDouble());
    samples.add("cold_longest_gap_ms", f[2].toDouble());
    samples.add("warm_first_paint_ms", f[3].toDouble());
    samples.add("warm_filled_ms", f[4].toDouble());
    samples.add("warm_longest_gap_ms", f[5].toDouble());
    state.SetIterationTime(f[1].toDouble() / 1000.0);
  }
  samples.report(state);
  endProcess(manager);
}

}  // namespace

BENCHMARK(BM_SaveSongWindowOnX)
    ->ArgsProduct({{20, 3000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kChildFlag, std::strlen(kChildFlag)) == 0)
      return child(argc, argv, QString::fromLocal8Bit(argv[i] + std::strlen(kChildFlag)));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
