// The first note of a song named on the command line: from process start (just before the fork)
// to the first sample above the quiet in the sound the player writes, ours beside the peers
// playing the same song with the same SoundFont, in turns, in the same run: `fluidsynth` with its
// dynamic sample loading (instruments read as a program change selects them), plain `fluidsynth`
// (the whole SoundFont read first), and `timidity` when installed. On a short song and on a song
// of 5,000,000 events, where reading and queueing the song is what the listener waits for.
//
// Ours and fluidsynth write their sound in real time, as a sound card would take it (ours where
// QUAVERMOOR_SYNTH_DRIVER=file:PATH says, fluidsynth through its file driver), so the first loud
// sample appears when a listener would hear it; timidity writes its WAV as fast as it renders,
// which is when its first sample could reach a sound card. Every WAV file in the turn's folder is
// watched. One untimed turn first warms the page cache (the SoundFont, the song) for all alike.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <map>

#include "song_generator.h"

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

double fluidsynthOnce(const ProgramHome& home, const QString& fluidsynth, const QString& song, bool dynamic) {
  Turn t;
  return firstSoundMs(fluidsynth,
                      {"-ni", "-q", "-a", "file", "-o", "audio.file.name=" + t.sound.filePath("peer.wav"), "-o",
                       "audio.file.type=wav", "-o", dynamic ? "synth.dynamic-sample-loading=1" : "synth.dynamic-sample-loading=0",
                       midiSoundFontPath(), song},
                      home.environment("offscreen"), t.sound.path());
}

double timidityOnce(const ProgramHome& home, const QString& timidity, const QString& song) {
  Turn t;
  return firstSoundMs(timidity,
                      {"-q", "-x", "soundfont " + midiSoundFontPath(), "-Ow", "-o", t.sound.filePath("peer.wav"), song},
                      home.environment("offscreen"), t.sound.path());
}

// state.range(0): 0 the short song, 1 the song of 5,000,000 events.
void BM_FirstNoteOfACommandLineSong(benchmark::State& state) {
  const QString fluidsynth = peerExecutable("fluidsynth");
  const QString timidity = peerExecutable("timidity");
  if (fluidsynth.isEmpty() || midiSoundFontPath().isEmpty()) {
    state.SkipWithError("fluidsynth or the General MIDI SoundFont is missing");
    return;
  }
  ProgramHome ours, peer;
  QTemporaryDir songs;
  const QString song =
      writeFile(songs.filePath("song.mid"), state.range(0) == 0 ? shortSong(4) : generateLargeSong(5000000));
  auto peers = [&](Samples* samples) {
    const double dyn = fluidsynthOnce(peer, fluidsynth, song, true);
    const double plain = fluidsynthOnce(peer, fluidsynth, song, false);
    const double tim = timidity.isEmpty() ? -1 : timidityOnce(peer, timidity, song);
    if (!samples) return true;
    if (dyn < 0 || plain < 0) return false;
    samples->add("fluidsynth_dynamic_ms", dyn);
    samples->add("fluidsynth_ms", plain);
    if (tim >= 0) samples->add("timidity_ms", tim);
    return true;
  };
  oursOnce(ours, song);
  peers(nullptr);
  Samples samples;
  for (auto _ : state) {
    const double a = oursOnce(ours, song);
    if (a < 0) {
      state.SkipWithError("no sound came from quavermoor");
      return;
    }
    if (!peers(&samples)) {
      state.SkipWithError("no sound came from fluidsynth");
      return;
    }
    samples.add("ours_ms", a);
    state.SetIterationTime(a / 1000.0);
  }
  samples.report(state);
  const double oursMs = samples.medianOf("ours_ms");
  state.counters["ratio_to_fluidsynth_dynamic"] = oursMs / samples.medianOf("fluidsynth_dynamic_ms");
  state.counters["ratio_to_fluidsynth"] = oursMs / samples.medianOf("fluidsynth_ms");
  if (samples.medianOf("timidity_ms") > 0) state.counters["ratio_to_timidity"] = oursMs / samples.medianOf("timidity_ms");
}

}  // namespace

BENCHMARK(BM_FirstNoteOfACommandLineSong)
    ->ArgName("huge")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
