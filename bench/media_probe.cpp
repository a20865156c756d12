// Opening and measuring MP3 files and reading their tags, against ffprobe on the same files.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "formats/id3_tag.h"
#include "platform/media_player.h"
#include "qt_benchmark_main.h"

namespace {
constexpr int kFiles = 200;

const QStringList& files() {
  static QTemporaryDir dir;
  static QStringList list;
  if (list.isEmpty()) {
    const QString src[] = {QStringLiteral(QV_FIXTURES_DIR "media/tagged.mp3"), QStringLiteral(QV_FIXTURES_DIR "media/v1only.mp3")};
    for (int i = 0; i < kFiles; ++i) {
      const QString p = dir.path() + QStringLiteral("/song%1.mp3").arg(i, 3, 10, QChar('0'));
      QFile::copy(src[i % 2], p);
      list << p;
    }
  }
  return list;
}

MediaOutputConfig output() {
  MediaOutputConfig c = MediaOutputConfig::fromStored(QString(), QString());
  c.audioSink = QStringLiteral("fakesink");
  return c;
}

// Wall-clock milliseconds per file over the whole run (ffprobe's time is spent in other processes).
void perFile(benchmark::State& state, const QElapsedTimer& clock) {
  state.counters["ms_per_file"] = double(clock.nsecsElapsed()) / 1e6 / double(state.iterations() * kFiles);
}

// The measuring media player and the tag reader, as the playlist and the search use them.
void BM_LengthAndTags(benchmark::State& state) {
  GstMediaPlayer head(output(), true);
  TagLibId3TagReader tags;
  double total = 0;
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state) {
    for (const QString& f : files()) {
      if (!head.setFileName(f)) state.SkipWithError("measure failed");
      total += head.duration();
      tags.setFileName(f);
      tags.readTag();
      benchmark::DoNotOptimize(tags.title().size() + tags.artist().size() + tags.genre().size() + tags.frameCount());
    }
    head.setFileName(QString());
  }
  benchmark::DoNotOptimize(total);
  perFile(state, clock);
}
BENCHMARK(BM_LengthAndTags)->Unit(benchmark::kMillisecond)->Iterations(5);

// The playing media player, which prerolls a GStreamer pipeline for each file.
void BM_LengthWithPipeline(benchmark::State& state) {
  GstMediaPlayer player(output(), false);
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state) {
    for (const QString& f : files())
      if (!player.setFileName(f)) state.SkipWithError("measure failed");
    player.setFileName(QString());
  }
  perFile(state, clock);
}
BENCHMARK(BM_LengthWithPipeline)->Unit(benchmark::kMillisecond)->Iterations(1);

// ffprobe on each file: its length and its tags.
void BM_Ffprobe(benchmark::State& state) {
  const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
  if (ffprobe.isEmpty()) {
    state.SkipWithError("ffprobe is not installed");
    for (auto _ : state) {}
    return;
  }
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state) {
    for (const QString& f : files()) {
      QProcess p;
      p.start(ffprobe, {"-v", "error", "-show_entries", "format=duration:format_tags", "-of", "default=nw=1", f});
      p.waitForFinished(10000);
      benchmark::DoNotOptimize(p.readAllStandardOutput().size());
    }
  }
  perFile(state, clock);
}
BENCHMARK(BM_Ffprobe)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

int main(int argc, char** argv) {
  return runQtBenchmarks<QCoreApplication>(argc, argv);
}
