// Reading a large song: 500,000 channel events over 16 tracks, from memory and from a file.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "bench/song_generator.h"
#include "formats/midi_file.h"

// The song is generated before the loop, so only parsing is timed, along with building and
// destroying a fresh Midifile on each pass.
static void ReadFromMemory(benchmark::State& state) {
  const QByteArray bytes = generateLargeSong();
  for (auto _ : state) {
    Midifile f;
    if (!f.loadBytes(bytes.constData(), bytes.size())) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(f.trackCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
  // Decimal megabytes: 2,500,000 bytes show as 2.5.
  state.counters["file_MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(ReadFromMemory)->Unit(benchmark::kMillisecond);

static void ReadFromFile(benchmark::State& state) {
  const QByteArray bytes = generateLargeSong();
  QTemporaryDir dir;
  const QString path = dir.filePath("large.mid");
  QFile out(path);
  out.open(QIODevice::WriteOnly);
  out.write(bytes);
  // Closing flushes QFile's buffer, so the loads below find the whole song on disk; dir must
  // outlive the loop because its destructor deletes the file.
  out.close();
  for (auto _ : state) {
    Midifile f;
    if (!f.load(path)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(f.trackCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(ReadFromFile)->Unit(benchmark::kMillisecond);

// Parses once outside the loop, then times toBytes alone on that same Midifile.
static void WriteToMemory(benchmark::State& state) {
  const QByteArray bytes = generateLargeSong();
  Midifile f;
  f.loadBytes(bytes.constData(), bytes.size());
  for (auto _ : state) benchmark::DoNotOptimize(f.toBytes());
  // The rate counts the generated song's bytes, not the size of what toBytes returns.
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(WriteToMemory)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
