// The first note of a song named on the command line: from process start (just before the fork)
// to the first sample above the quiet in the sound the player writes, ours beside `fluidsynth`
// playing the same song with the same SoundFont, in turns, in the same run.
//
// Both write their sound through FluidSynth's file driver, which renders in real time as a sound
// card would take it, so the first loud sample appears when a listener would hear it. Ours writes
// where QUAVERMOOR_SYNTH_DRIVER=file:PATH says; every WAV file in the folder is watched, since each
// synth of the program gets a file of its own. One untimed turn first warms the page cache (the
// SoundFont) and the caches for both alike.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <map>

#include "platform/midi_synth.h"
#include "qt_benchmark_main.h"
#include "whole_program.h"

using namespace whole_program;

namespace {

constexpr int kQuiet = 300;  // of 32767: above the dither and the noise floor of a silent synth

// Reads the new part of each WAV file in `dir` and tells whether a loud sample has come.
class SoundWatch {
 public:
  explicit SoundWatch(QString dir) : dir_(std::move(dir)) {}
  bool heard() {
    for (const QFileInfo& fi : QDir(dir_).entryInfoList({"*.wav"}, QDir::Files)) {
      QFile f(fi.filePath());
      if (!f.open(QIODevice::ReadOnly)) continue;
      qint64& done = read_[fi.filePath()];
      if (done == 0) {
        // The samples start after the header's data chunk.
        const QByteArray head = f.read(512);
        const qsizetype at = head.indexOf("data");
        if (at < 0 || head.size() < at + 8) continue;
        done = at + 8;
      }
      f.seek(done);
      const QByteArray b = f.read(f.size() - done);
      const qsizetype whole = b.size() / 2 * 2;
      const auto* s = reinterpret_cast<const int16_t*>(b.constData());
      for (qsizetype i = 0; i < whole / 2; ++i)
        if (std::abs(int(s[i])) > kQuiet) return true;
      done += whole;
    }
    return false;
  }

 private:
  QString dir_;
  std::map<QString, qint64> read_;
};

// Process start to the first sound, in ms (-1: none within 30 s).
double firstSoundMs(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                    const QString& soundDir) {
  QProcess p;
  p.setProcessEnvironment(env);
  SoundWatch watch(soundDir);
  const int64_t t0 = monotonicNs();
  startQuietly(p, program, args, false);
  double ms = -1;
  while (monotonicNs() - t0 < 30000000000LL) {
    if (watch.heard()) {
      ms = double(monotonicNs() - t0) / 1e6;
      break;
    }
    QThread::usleep(500);
  }
  endProcess(p);
  return ms;
}

struct Turn {
  QTemporaryDir sound;  // where this turn's sound is written
};

double oursOnce(const ProgramHome& home, const QString& song) {
  Turn t;
  return firstSoundMs(quavermoorExecutable(), {song},
                      home.environment("offscreen", QString(), "file:" + t.sound.filePath("ours.wav")), t.sound.path());
}

double fluidsynthOnce(const ProgramHome& home, const QString& fluidsynth, const QString& song) {
  Turn t;
  return firstSoundMs(fluidsynth,
                      {"-ni", "-q", "-a", "file", "-o", "audio.file.name=" + t.sound.filePath("peer.wav"), "-o",
                       "audio.file.type=wav", MidiSoundFontPath(), song},
                      home.environment("offscreen"), t.sound.path());
}

void BM_FirstNoteOfACommandLineSong(benchmark::State& state) {
  const QString fluidsynth = peerExecutable("fluidsynth");
  if (fluidsynth.isEmpty() || MidiSoundFontPath().isEmpty()) {
    state.SkipWithError("fluidsynth or the General MIDI SoundFont is missing");
    return;
  }
  ProgramHome ours, peer;
  QTemporaryDir songs;
  const QString song = writeFile(songs.filePath("song.mid"), shortSong(4));
  oursOnce(ours, song);
  fluidsynthOnce(peer, fluidsynth, song);
  Samples samples;
  for (auto _ : state) {
    const double a = oursOnce(ours, song);
    const double b = fluidsynthOnce(peer, fluidsynth, song);
    if (a < 0 || b < 0) {
      state.SkipWithError(a < 0 ? "no sound came from quavermoor" : "no sound came from fluidsynth");
      return;
    }
    samples.add("ours_ms", a);
    samples.add("fluidsynth_ms", b);
    state.SetIterationTime(a / 1000.0);
  }
  samples.report(state);
  state.counters["ratio_to_fluidsynth"] = samples.medianOf("ours_ms") / samples.medianOf("fluidsynth_ms");
}

}  // namespace

BENCHMARK(BM_FirstNoteOfACommandLineSong)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return RunQtBenchmarks<QCoreApplication>(argc, argv); }
