// Adding 1,000 files with their lengths (half WAV measured through TagLib, half MIDI songs).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/services.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "loaded_player_host.h"
#include "qt_benchmark_main.h"
#include "fakes/fakes.h"

namespace {
// A mono 8-bit PCM file in memory. 8,000 samples of one byte at 8,000 per second last 1 second,
// which is the length BM_Add1000 looks for on the WAV line.
QByteArray wavBytes() {
  const quint32 rate = 8000, n = 8000;
  QByteArray b;
  auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF); };
  auto u16 = [&](quint16 v) { b += char(v & 0xFF); b += char(v >> 8); };
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of the data
  // header and the samples, so 36 + 8000 = 8036.
  b += "RIFF"; u32(36 + n); b += "WAVEfmt "; u32(16); u16(1); u16(1); u32(rate); u32(rate); u16(1); u16(8);
  b += "data"; u32(n); b += QByteArray(int(n), char(0x80));
  return b;
}

QByteArray midiBytes() {
  // The sizes are given because the literals hold zero bytes, at which a plain C string would end.
  QByteArray b("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
  const QByteArray trk("\0\x90\x3C\x40\x83\x00\x80\x3C\0\0\xFF\x2F\0", 13);
  b += "MTrk";
  // The track length is four bytes, highest first; three zeros and one size byte serve only while
  // the track stays this short.
  b += QByteArray("\0\0\0", 3);
  b += char(trk.size());
  b += trk;
  return b;
}

void BM_Add1000(benchmark::State& state) {
  QTemporaryDir dir;
  QStringList files;
  const QByteArray wav = wavBytes(), mid = midiBytes();
  for (int i = 0; i < 1000; ++i) {
    const QString p = dir.filePath(QString("f%1.%2").arg(i).arg(i % 2 ? "mid" : "wav"));
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(i % 2 ? mid : wav);
    files << p;
  }
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  LoadedPlayerHost host;
  PlaylistModel m(services, host);
  m.loaded = true;
  for (auto _ : state) {
    m.clear();
    host.chosen.clear();  // else the first file would take the (empty) total time of the player
    for (const QString& p : files) appendToPlaylist(m, p);
    // File 0 is a WAV and file 1 a MIDI song, so these two lines check one length of each kind.
    if (m.line(0).mid(40, 6) != " 0'01\"" || m.line(1).mid(40, 6) != " 0'02\"") state.SkipWithError(qPrintable("length not measured: " + m.line(0).mid(40, 6) + "/" + m.line(1).mid(40, 6)));
  }
}
}  // namespace

BENCHMARK(BM_Add1000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  return runQtBenchmarks<QCoreApplication>(argc, argv);
}
