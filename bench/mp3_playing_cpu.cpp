// The CPU an MP3 costs while it plays, over 30 s: the whole program started with the file on its
// command line (it plays at once, into GStreamer's fakesink timed like a sound card), beside a bare
// `gst-launch-1.0` playbin with the same sink on the same file, in turns, in the same run. The
// difference is what the program adds to the decoding: its position clock, the lamps and the
// window's repaints, and the watch over the pipeline's messages. The program's GUI thread, where
// all of that runs, is reported on its own.
//
// The CPU is read from each thread's scheduler statistics (nanoseconds), not from /proc/PID/stat:
// a process near 1% over 30 s uses some twenty of its 10 ms ticks, too coarse for a ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <fstream>
#include <map>

#include "qt_benchmark_main.h"
#include "whole_program.h"

using namespace whole_program;

namespace {

constexpr int kSeconds = 30;

// An MP3 of `seconds` made with sox and lame; empty when either is missing.
QString makeMp3(const QTemporaryDir& dir, int seconds) {
  const QString wav = dir.filePath("tone.wav"), mp3 = dir.filePath("tone.mp3");
  if (QProcess::execute("sox", {"-q", "-n", "-r", "44100", "-c", "2", wav, "synth", QString::number(seconds), "sine",
                                "220-880"}) != 0)
    return QString();
  if (QProcess::execute("lame", {"--quiet", "-b", "192", wav, mp3}) != 0) return QString();
  return mp3;
}

// The run time of each thread of `pid` so far, in nanoseconds, by thread id.
std::map<qint64, int64_t> threadRunNs(qint64 pid) {
  std::map<qint64, int64_t> run;
  const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
  for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    std::ifstream f((tasks + '/' + tid + "/schedstat").toStdString());
    int64_t ns = 0;
    if (f >> ns) run[tid.toLongLong()] = ns;
  }
  return run;
}

struct PlayingCpu {
  double total = -1;      // % of one core, the whole process
  double mainThread = 0;  // % of one core, the thread that started the process (the GUI thread)
};

// CPU of `program` over kSeconds, from 3 s after its start; total -1 when it ended first. A thread
// that starts inside the measure counts from its start; one that ends inside it is not counted.
PlayingCpu cpuWhilePlaying(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  startQuietly(p, program, args, false);
  if (!p.waitForStarted(10000)) return {};
  QThread::sleep(3);
  if (p.state() != QProcess::Running) return {};
  const qint64 pid = p.processId();
  const auto before = threadRunNs(pid);
  const int64_t from = monotonicNs();
  QThread::sleep(kSeconds);
  const auto after = threadRunNs(pid);
  const double wallNs = double(monotonicNs() - from);
  const bool stillRunning = p.state() == QProcess::Running;
  endProcess(p);
  if (!stillRunning || after.empty()) return {};
  PlayingCpu cpu;
  int64_t total = 0;
  for (const auto& [tid, ns] : after) {
    const auto was = before.find(tid);
    const int64_t used = ns - (was == before.end() ? 0 : was->second);
    total += used;
    if (tid == pid) cpu.mainThread = used * 100.0 / wallNs;
  }
  cpu.total = total * 100.0 / wallNs;
  return cpu;
}

void BM_CpuWhilePlayingAnMp3(benchmark::State& state) {
  const QString gst = peerExecutable("gst-launch-1.0");
  QTemporaryDir dir;
  const QString mp3 = makeMp3(dir, int(state.range(0)));
  if (gst.isEmpty() || mp3.isEmpty()) {
    state.SkipWithError("gst-launch-1.0, sox or lame is missing");
    return;
  }
  ProgramHome home;
  const QProcessEnvironment env = home.environment("offscreen");
  Samples samples;
  for (auto _ : state) {
    const PlayingCpu ours = cpuWhilePlaying(quavermoorExecutable(), {mp3}, env);
    const PlayingCpu peer = cpuWhilePlaying(
        gst, {"-q", "playbin", "uri=" + QUrl::fromLocalFile(mp3).toString(), "audio-sink=fakesink sync=true", "video-sink=fakesink"},
        env);
    if (ours.total < 0 || peer.total < 0) {
      state.SkipWithError(ours.total < 0 ? "quavermoor ended before the measure" : "gst-launch ended before the measure");
      return;
    }
    samples.add("ours_cpu_percent", ours.total);
    samples.add("ours_gui_thread_cpu_percent", ours.mainThread);
    samples.add("gst_launch_cpu_percent", peer.total);
    samples.add("gst_launch_main_thread_cpu_percent", peer.mainThread);
  }
  samples.report(state);
  state.counters["ratio_to_gst_launch"] = samples.medianOf("ours_cpu_percent") / samples.medianOf("gst_launch_cpu_percent");
}

}  // namespace

// The MP3's length in seconds: a short clip, whose slider thumb moves at almost every tick of the
// clock, and a song of ordinary length, whose thumb moves every few ticks.
BENCHMARK(BM_CpuWhilePlayingAnMp3)->Arg(45)->Arg(240)->Unit(benchmark::kSecond)->Iterations(3);

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
