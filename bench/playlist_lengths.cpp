// Loading a playlist of 10,000 real files (WAV, MP3 and MIDI made here, a few seconds each) in each
// of the five formats through the playlist window's Load, as a user waits for it: until every line
// stands in the shown window, and until every length is on its line (measured by the playlist's
// pool of workers). Beside them the pool alone by its size, and the probe on one thread (the
// floor). The files stay in the page cache between runs (warm): this is a second load of a list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <thread>

#include "app/services.h"
#include "playlist/entry_length_probe.h"
#include "playlist/length_pool.h"
#include "playlist/playlist_files.h"
#include "playlist/playlist_line.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_ops.h"
#include "playlist/playlist_window.h"
#include "loaded_player_host.h"
#include "qt_benchmark_main.h"
#include "tests/support/generated_media.h"
#include "fakes/fakes.h"
#include "tests/support/playlist_load.h"

namespace {
constexpr int kEntries = 10000;
const char* kExt[] = {"pll", "m3u", "pls", "asx", "wpl"};

struct Fixture {
  QTemporaryDir dir;
  QStringList files;
  QString error;
  Fixture() {
    const auto samples = qvtest::mediaSamples(dir.path());
    int mp3 = 0;
    for (const auto& s : samples) mp3 += s.suffix == "mp3";
    if (mp3 == 0) {
      error = "no MP3 files: lame is missing";
      return;
    }
    files = qvtest::writeMediaFiles(dir.filePath("music"), kEntries, samples);
    if (files.size() != kEntries) {
      error = "the media files could not be written";
      return;
    }
    QList<PlaylistEntry> lines;
    for (int i = 0; i < files.size(); ++i) lines << PlaylistLine::entryFor(i + 1, files[i], QString(), "/");
    for (const char* ext : kExt) {
      QFile f(playlist(ext));
      const QByteArray bytes = writePlaylist(playlistKindOf(f.fileName()), lines, "list");
      if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) error = "a playlist could not be written";
    }
  }
  QString playlist(const char* ext) const { return dir.filePath(QString("list.") + ext); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

bool ready(benchmark::State& state) {
  if (fixture().error.isEmpty()) return true;
  state.SkipWithError(qPrintable(fixture().error));
  return false;
}

// The playlist window shown with the program's playlist, loading `list` as its Load command does,
// over and over: "lines_ms" until loadPlaylist is back and the window has painted every line it
// shows, the time until the last length is on its line.
void BM_WindowLoad(benchmark::State& state) {
  if (!ready(state)) return;
  const QString list = fixture().playlist(kExt[state.range(0)]);
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  services.setMessageBoxes(std::make_unique<FakeMessageBoxes>());
  LoadedPlayerHost host;  // something loaded: the load selects but does not play
  PlaylistModel m(services, host);
  m.setProbe(std::make_shared<DefaultEntryLengthProbe>());
  PlaylistWindow* w = PlaylistWindow::open(m);
  w->show();
  QCoreApplication::processEvents();
  double linesMs = 0;
  int measured = 0;
  for (auto _ : state) {
    host.chosen.clear();  // no entry is the file loaded in the player
    QElapsedTimer clock;
    clock.start();
    qvtest::loadPlaylistNow(m, list, QString());
    w->playlistView->viewport()->repaint();
    linesMs += double(clock.nsecsElapsed()) / 1e6;
    while (m.lengths().busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    measured = 0;
    for (const PlaylistEntry& e : m.entries()) measured += durationTextMs(e.length).has_value();
    if (m.count() != kEntries || measured != kEntries) {
      state.SkipWithError(qPrintable(QString("%1 lines, %2 lengths").arg(m.count()).arg(measured)));
      break;
    }
  }
  state.counters["lines_ms"] = linesMs / double(state.iterations());
  state.SetLabel(kExt[state.range(0)]);
  w->unloadWindow();
  QCoreApplication::processEvents();
}

// The pool alone: reads the list, makes its entries, then fills in every length as the pool hands
// the batches over. "lines_ms" is when the entries stood, before any length.
void loadWithPool(benchmark::State& state, const QString& list, int workers) {
  EntryLengthPool::Options o;
  o.workers = workers;
  EntryLengthPool pool(std::make_shared<DefaultEntryLengthProbe>(), o);
  double linesMs = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    QFile f(list);
    f.open(QIODevice::ReadOnly);
    const QStringList entries = readPlaylistEntries(f.readAll(), list);
    QList<PlaylistEntry> lines;
    QList<LengthRequest> requests;
    QHash<quint64, int> rowOf;
    lines.reserve(entries.size());
    requests.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
      lines << PlaylistLine::entryFor(i + 1, entries[i], QString(), "/");
      requests.append({quint64(i + 1), entries[i]});
      rowOf.insert(quint64(i + 1), i);
    }
    linesMs += double(clock.nsecsElapsed()) / 1e6;
    int measured = 0;
    bool done = false;
    const auto job = pool.measure(requests);
    QObject::connect(&pool, &EntryLengthPool::lengthsReady, &pool, [&](quint64 j, const QList<MeasuredLength>& batch) {
      if (j != job) return;
      for (const MeasuredLength& l : batch) {
        const int row = rowOf.value(l.id, -1);
        if (row < 0) continue;
        lines[row].length = lengthTextOf(l);
        measured += l.outcome == MeasuredLength::Outcome::Measured;
      }
    });
    QObject::connect(&pool, &EntryLengthPool::finished, &pool, [&](quint64 j) { done = done || j == job; });
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    pool.disconnect();
    if (measured != kEntries) state.SkipWithError("lengths not measured");
  }
  state.counters["lines_ms"] = linesMs / double(state.iterations());
  state.counters["workers"] = pool.workerCount();
}

// The pool alone on the PLL list with 1, 2, 4 and 8 workers, for the pool's size.
void BM_LoadWithPoolOf(benchmark::State& state) {
  if (!ready(state)) return;
  loadWithPool(state, fixture().playlist("pll"), int(state.range(0)));
}

// Each file's length through the probe on this thread, with no time limit (the floor).
void BM_ProbeDirect(benchmark::State& state) {
  if (!ready(state)) return;
  DefaultEntryLengthProbe probe;
  for (auto _ : state) {
    int measured = 0;
    for (const QString& p : fixture().files) measured += probe.fileLengthMs(p).has_value();
    if (measured != kEntries) state.SkipWithError("lengths not measured");
  }
}

}  // namespace

BENCHMARK(BM_WindowLoad)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_LoadWithPoolOf)->RangeMultiplier(2)->Range(1, 8)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProbeDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  return runQtBenchmarks<QApplication>(argc, argv);
}
