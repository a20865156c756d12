// The CPU an MP3 costs while it plays, over 30 s: the whole program started with the file on its
// command line (it plays at once, into GStreamer's fakesink timed like a sound card), beside a bare
// `gst-launch-1.0` playbin with the same sink on the same file, in turns, in the same run. The
// difference is what the program adds to the decoding: its position clock, the lamps and the
// window's repaints, and the watch over the pipeline's messages.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>

#include "qt_benchmark_main.h"
#include "whole_program.h"

using namespace whole_program;

namespace {

constexpr int kSeconds = 30;

// A 45-second MP3 made with sox and lame; empty when either is missing.
QString makeMp3(const QTemporaryDir& dir) {
  const QString wav = dir.filePath("tone.wav"), mp3 = dir.filePath("tone.mp3");
  if (QProcess::execute("sox", {"-q", "-n", "-r", "44100", "-c", "2", wav, "synth", "45", "sine", "220-880"}) != 0)
    return QString();
  if (QProcess::execute("lame", {"--quiet", "-b", "192", wav, mp3}) != 0) return QString();
  return mp3;
}

// CPU of `program` over kSeconds, from 3 s after its start; -1 when it ended first.
double cpuWhilePlaying(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  startQuietly(p, program, args, false);
  if (!p.waitForStarted(10000)) return -1;
  QThread::sleep(3);
  const double cpu = p.state() == QProcess::Running ? cpuPercentOver(p.processId(), kSeconds) : -1;
  const bool stillRunning = p.state() == QProcess::Running;
  endProcess(p);
  return stillRunning ? cpu : -1;
}

void BM_CpuWhilePlayingAnMp3(benchmark::State& state) {
  const QString gst = peerExecutable("gst-launch-1.0");
  QTemporaryDir dir;
  const QString mp3 = makeMp3(dir);
  if (gst.isEmpty() || mp3.isEmpty()) {
    state.SkipWithError("gst-launch-1.0, sox or lame is missing");
    return;
  }
  ProgramHome home;
  const QProcessEnvironment env = home.environment("offscreen");
  Samples samples;
  for (auto _ : state) {
    const double ours = cpuWhilePlaying(quavermoorExecutable(), {mp3}, env);
    const double peer = cpuWhilePlaying(
        gst, {"-q", "playbin", "uri=" + QUrl::fromLocalFile(mp3).toString(), "audio-sink=fakesink sync=true", "video-sink=fakesink"},
        env);
    if (ours < 0 || peer < 0) {
      state.SkipWithError(ours < 0 ? "quavermoor ended before the measure" : "gst-launch ended before the measure");
      return;
    }
    samples.add("ours_cpu_percent", ours);
    samples.add("gst_launch_cpu_percent", peer);
  }
  samples.report(state);
  state.counters["ratio_to_gst_launch"] = samples.medianOf("ours_cpu_percent") / samples.medianOf("gst_launch_cpu_percent");
}

}  // namespace

BENCHMARK(BM_CpuWhilePlayingAnMp3)->Unit(benchmark::kSecond)->Iterations(3);

int main(int argc, char** argv) { return RunQtBenchmarks<QCoreApplication>(argc, argv); }
