// Audible timing of a song on the built-in synth: a 20-second click track (a percussion note every
// 100 ms across two tempo changes) played in real time through the song port and the synth into a
// WAV file, each click's onset in that audio against its due time. Lateness is the onset minus the
// due time, less the smallest such difference (the output's constant start offset): p50, p99, max;
// drift is how far the typical lateness of the last two seconds lies from that of the first two.
// Quiet, and with every core kept busy. Beside each, the same measure of the same song rendered
// by `fluidsynth -F`, in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>

#include "formats/midi_file.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "platform/smf_timeline.h"
#include "platform/synth_engine.h"
#include "qt_benchmark_main.h"
#include "song_generator.h"
#include "tests/support/audio_measure.h"
#include "tests/support/busy_cores.h"

namespace {
constexpr int kSeconds = 20;

struct Figures {
  double p50 = 0, p99 = 0, max = 0, drift = 0;
  size_t clicks = 0;
};

// Onsets of `wav` against the note-on times of `song`.
bool measure(const QString& wav, const Midifile& song, Figures& out, std::string* why) {
  std::vector<double> due;
  for (const SmfTimedMessage& m : smfChannelMessages(song))
    if ((m.status & 0xF0) == 0x90 && m.data2 > 0) due.push_back(m.ms);
  const RenderedAudio audio = qvtest::readWav16(wav);
  const std::vector<int64_t> onsets = qvtest::onsetFrames(audio);
  if (onsets.size() != due.size()) {
    *why = "found " + std::to_string(onsets.size()) + " onsets for " + std::to_string(due.size()) + " clicks";
    return false;
  }
  std::vector<double> late;
  for (size_t i = 0; i < due.size(); ++i) late.push_back(onsets[i] * 1000.0 / audio.sampleRate - due[i]);
  const double offset = *std::min_element(late.begin(), late.end());
  for (double& l : late) l -= offset;
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  out.drift = median({late.end() - 20, late.end()}) - median({late.begin(), late.begin() + 20});
  std::vector<double> sorted = late;
  std::sort(sorted.begin(), sorted.end());
  out.p50 = sorted[sorted.size() / 2];
  out.p99 = sorted[size_t(double(sorted.size() - 1) * 0.99)];
  out.max = sorted.back();
  out.clicks = sorted.size();
  return true;
}

void report(benchmark::State& state, const Figures& f) {
  state.counters["clicks"] = double(f.clicks);
  state.counters["late_p50_ms"] = f.p50;
  state.counters["late_p99_ms"] = f.p99;
  state.counters["late_max_ms"] = f.max;
  state.counters["drift_ms"] = f.drift;
}

// Measures `wav` against `song` into the counters; false (the benchmark then stops) when it fails.
bool measureInto(benchmark::State& state, const QString& wav, const Midifile& song) {
  Figures f;
  std::string why;
  if (!measure(wav, song, f, &why)) {
    state.SkipWithError(why.c_str());
    return false;
  }
  report(state, f);
  return true;
}

void BuiltInSynth(benchmark::State& state, bool busy) {
  const QByteArray bytes = generateClickTrack(kSeconds);
  Midifile song;
  song.loadBytes(bytes.constData(), bytes.size());
  const std::vector<SmfTimedMessage> messages = smfChannelMessages(song);
  for (auto _ : state) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("ours.wav");
    SynthEngineOptions o;
    o.driver = "file:" + wav;
    o.releaseAfterMs = 200;
    auto engine = std::make_shared<SynthEngine>(o);
    if (!engine->waitUntilLoaded(30000)) {
      state.SkipWithError(engine->errorText().toStdString().c_str());
      return;
    }
    {
      MidiOutput port(MidiOutput::Options{synthEngineDevices(engine), nullptr, true});
      port.open();
      for (const SmfTimedMessage& m : messages)
        port.queue(int64_t(std::nearbyint(m.ms)), m.status, m.data1, m.data2, 0);
      qvtest::BusyCores cores(busy);
      port.start();
      while (!port.fallenSilent()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
      }
      port.stop();
    }
    engine->waitUntilReleased(10000);
    engine.reset();  // the file is complete
    if (!measureInto(state, wav, song)) return;
  }
}

void FluidsynthFastRender(benchmark::State& state, bool busy) {
  const QString fluidsynth = QStandardPaths::findExecutable("fluidsynth");
  if (fluidsynth.isEmpty() || midiSoundFontPath().isEmpty()) {
    state.SkipWithError("fluidsynth or a SoundFont is missing");
    return;
  }
  const QByteArray bytes = generateClickTrack(kSeconds);
  Midifile song;
  song.loadBytes(bytes.constData(), bytes.size());
  for (auto _ : state) {
    QTemporaryDir dir;
    const QString mid = dir.filePath("clicks.mid"), wav = dir.filePath("peer.wav");
    QFile f(mid);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    qvtest::BusyCores cores(busy);
    QProcess p;
    p.start(fluidsynth, {"-ni", "-q", "-r", "44100", "-F", wav, midiSoundFontPath(), mid});
    p.waitForFinished(120000);
    if (!measureInto(state, wav, song)) return;
  }
}

void BM_AudibleLateness_BuiltInSynth_Quiet(benchmark::State& s) { BuiltInSynth(s, false); }
void BM_AudibleLateness_FluidsynthF_Quiet(benchmark::State& s) { FluidsynthFastRender(s, false); }
void BM_AudibleLateness_BuiltInSynth_Busy(benchmark::State& s) { BuiltInSynth(s, true); }
void BM_AudibleLateness_FluidsynthF_Busy(benchmark::State& s) { FluidsynthFastRender(s, true); }
BENCHMARK(BM_AudibleLateness_BuiltInSynth_Quiet)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudibleLateness_FluidsynthF_Quiet)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudibleLateness_BuiltInSynth_Busy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudibleLateness_FluidsynthF_Busy)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
