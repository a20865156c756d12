// The first note of a song named on the command line, as a listener hears it: from process start
// (just before the fork) to the first sample above the quiet in the sound the player writes, ours
// beside the peers playing the same song with the same SoundFont, in turns, in the same rounds:
// `fluidsynth` with its dynamic sample loading (instruments read as a program change selects them),
// plain `fluidsynth` (the whole SoundFont read first), and `timidity` when installed.
//
// Three songs: one note (all a listener waits for is the synth and one instrument), the short song
// (a piano note every half second) and a song of 5,000,000 events, where reading and queueing the
// song is what the listener waits for. Ours twice in every round: on the offscreen platform and on
// a virtual X display managed by a window manager (openbox), as on a desktop, where the windows'
// connection, making and first paints run beside the song's start.
//
// Ours and fluidsynth write their sound in real time, as a sound card would take it (ours where
// QUAVERMOOR_SYNTH_DRIVER=file:PATH says, fluidsynth through its file driver), so the first loud
// sample appears when a listener would hear it, not when the output starts; timidity writes its
// WAV as fast as it renders, which is when its first sample could reach a sound card. Every WAV
// file in the turn's folder is watched. One untimed round first warms the page cache (the
// SoundFont, the song) for all alike. The time reported is ours on the X display (offscreen when
// no display could be made).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>
#include <map>
#include <vector>

#include "song_generator.h"

#include "platform/midi_synth.h"
#include "qt_benchmark_main.h"
#include "virtual_display.h"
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

// On `display` (X), or offscreen without one.
double oursOnce(const ProgramHome& home, const QString& song, const VirtualDisplay* display) {
  Turn t;
  const QString driver = "file:" + t.sound.filePath("ours.wav");
  return firstSoundMs(
      quavermoorExecutable(), {song},
      display ? home.environment("xcb", display->name(), driver) : home.environment("offscreen", QString(), driver),
      t.sound.path());
}

double fluidsynthOnce(const ProgramHome& home, const QString& fluidsynth, const QString& song, bool dynamic) {
  Turn t;
  return firstSoundMs(
      fluidsynth,
      {"-ni", "-q", "-a", "file", "-o", "audio.file.name=" + t.sound.filePath("peer.wav"), "-o", "audio.file.type=wav",
       "-o", dynamic ? "synth.dynamic-sample-loading=1" : "synth.dynamic-sample-loading=0", midiSoundFontPath(), song},
      home.environment("offscreen"), t.sound.path());
}

double timidityOnce(const ProgramHome& home, const QString& timidity, const QString& song) {
  Turn t;
  return firstSoundMs(timidity,
                      {"-q", "-x", "soundfont " + midiSoundFontPath(), "-Ow", "-o", t.sound.filePath("peer.wav"), song},
                      home.environment("offscreen"), t.sound.path());
}

// The virtual display, made once for the whole run; null when Xvfb or the window manager is missing.
const VirtualDisplay* managedDisplay() {
  static const std::unique_ptr<VirtualDisplay> display = [] {
    auto d = std::make_unique<VirtualDisplay>(VirtualDisplay::Manager::Openbox);
    return d->ok() && d->managed() ? std::move(d) : nullptr;
  }();
  return display.get();
}

enum SongKind { kOneNote = 0, kShort = 1, kHuge = 2 };

// state.range(0): the song (SongKind).
void BM_FirstNoteOfACommandLineSong(benchmark::State& state) {
  const QString fluidsynth = peerExecutable("fluidsynth");
  const QString timidity = peerExecutable("timidity");
  if (fluidsynth.isEmpty() || midiSoundFontPath().isEmpty()) {
    state.SkipWithError("fluidsynth or the General MIDI SoundFont is missing");
    return;
  }
  const VirtualDisplay* display = managedDisplay();
  ProgramHome ours, peer;
  QTemporaryDir songs;
  const int kind = int(state.range(0));
  const QString song = writeFile(songs.filePath("song.mid"), kind == kOneNote ? oneNoteSong()
                                                             : kind == kShort ? shortSong(4)
                                                                              : generateLargeSong(5000000));
  // One round: ours offscreen and on X, and the peers, each once, the order turned by one from
  // round to round (whoever follows the previous round's last turn starts on a machine still
  // tidying up after it); false when someone made no sound.
  int roundsRun = 0;
  auto round = [&](Samples* samples) {
    double off = -1, onX = 0, dyn = -1, plain = -1, tim = -1;
    std::vector<std::function<void()>> turns = {
        [&] { off = oursOnce(ours, song, nullptr); },
        [&] { dyn = fluidsynthOnce(peer, fluidsynth, song, true); },
        [&] { plain = fluidsynthOnce(peer, fluidsynth, song, false); },
    };
    if (display) turns.push_back([&] { onX = oursOnce(ours, song, display); });
    if (!timidity.isEmpty()) turns.push_back([&] { tim = timidityOnce(peer, timidity, song); });
    for (size_t i = 0; i < turns.size(); ++i) turns[(i + size_t(roundsRun)) % turns.size()]();
    ++roundsRun;
    if (!samples) return true;
    if (off < 0 || onX < 0) {
      state.SkipWithError("no sound came from quavermoor");
      return false;
    }
    if (dyn < 0 || plain < 0) {
      state.SkipWithError("no sound came from fluidsynth");
      return false;
    }
    samples->add("ours_offscreen_ms", off);
    if (display) samples->add("ours_x_ms", onX);
    samples->add("fluidsynth_dynamic_ms", dyn);
    samples->add("fluidsynth_ms", plain);
    if (tim >= 0) samples->add("timidity_ms", tim);
    state.SetIterationTime((display ? onX : off) / 1000.0);
    return true;
  };
  round(nullptr);
  Samples samples;
  for (auto _ : state)
    if (!round(&samples)) return;
  samples.report(state);
  state.counters["rounds"] = double(state.iterations());
  state.counters["x_with_window_manager"] = display ? 1 : 0;
  const double off = samples.medianOf("ours_offscreen_ms"), onX = samples.medianOf("ours_x_ms");
  const double dyn = samples.medianOf("fluidsynth_dynamic_ms"), plain = samples.medianOf("fluidsynth_ms");
  state.counters["offscreen_to_fluidsynth_dynamic"] = off / dyn;
  state.counters["offscreen_to_fluidsynth"] = off / plain;
  if (display) {
    state.counters["x_to_fluidsynth_dynamic"] = onX / dyn;
    state.counters["x_to_fluidsynth"] = onX / plain;
    state.counters["x_to_offscreen"] = onX / off;
  }
  if (samples.medianOf("timidity_ms") > 0)
    state.counters["offscreen_to_timidity"] = off / samples.medianOf("timidity_ms");
}

}  // namespace

BENCHMARK(BM_FirstNoteOfACommandLineSong)
    ->ArgName("song")  // 0 one note, 1 the short song, 2 the song of 5,000,000 events
    ->Arg(kOneNote)
    ->Arg(kShort)
    ->Arg(kHuge)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);  // each turn of a round comes first twice

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
