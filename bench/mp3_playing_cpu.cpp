// The CPU an MP3 costs, the whole program started with the file on its command line (it plays at
// once, into GStreamer's fakesink timed like a sound card) beside a bare `gst-launch-1.0` playbin
// with the same sink on the same file, in turns, in the same run: over the whole of a short one
// played to its end (both processes end with it; their starts included), and over 30 s while one
// plays. The difference is what the program adds to the decoding: its start, its position clock,
// the lamps and the window's repaints, and the watch over the pipeline's messages. The program's
// GUI thread, where all of that runs, is reported on its own.
//
// While one plays, the CPU is read from each thread's scheduler statistics (nanoseconds), not from
// /proc/PID/stat: a process near 1% over 30 s uses some twenty of its 10 ms ticks, too coarse for a
// ratio. Over a whole run it is what the kernel gives the parent when the process is reaped.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// CPU of `program` (user and system, every thread) from its start until it ends by itself, in
// seconds, as the kernel counts it when the process is reaped; -1 when it did not end within
// `limitMs`.
double cpuToTheEnd(const QString& program, const QStringList& args, const QProcessEnvironment& env, int limitMs) {
  std::vector<std::string> words{QFile::encodeName(program).toStdString()}, vars;
  for (const QString& a : args) words.push_back(a.toStdString());
  for (const QString& v : env.toStringList()) vars.push_back(v.toStdString());
  std::vector<char*> argv, envp;
  for (std::string& w : words) argv.push_back(w.data());
  for (std::string& v : vars) envp.push_back(v.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&quiet, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  const int64_t until = monotonicNs() + int64_t(limitMs) * 1000000;
  rusage used{};
  int status = 0;
  while (wait4(pid, &status, WNOHANG, &used) == 0) {
    if (monotonicNs() > until) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &used);
      return -1;
    }
    QThread::msleep(20);
  }
  return double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

// A short MP3 played from the command line to its end, ours (which ends with it, as a command-line
// start does) beside the bare playbin, in turns: the whole process, its start and its end included.
void BM_CpuOfAnMp3PlayedToItsEnd(benchmark::State& state) {
  const QString gst = peerExecutable("gst-launch-1.0");
  QTemporaryDir dir;
  const int seconds = int(state.range(0));
  const QString mp3 = makeMp3(dir, seconds);
  if (gst.isEmpty() || mp3.isEmpty()) {
    state.SkipWithError("gst-launch-1.0, sox or lame is missing");
    return;
  }
  ProgramHome home;
  const QProcessEnvironment env = home.environment("offscreen");
  const int limit = (seconds + 30) * 1000;
  Samples samples;
  int round = 0;
  for (auto _ : state) {
    double ours = -1, peer = -1;
    auto mine = [&] { ours = cpuToTheEnd(quavermoorExecutable(), {mp3}, env, limit); };
    auto theirs = [&] {
      peer = cpuToTheEnd(gst,
                         {"-q", "playbin", "uri=" + QUrl::fromLocalFile(mp3).toString(),
                          "audio-sink=fakesink sync=true", "video-sink=fakesink"},
                         env, limit);
    };
    if (round++ % 2 == 0) {
      mine();
      theirs();
    } else {
      theirs();
      mine();
    }
    if (ours < 0 || peer < 0) {
      state.SkipWithError(ours < 0 ? "quavermoor did not end with the MP3" : "gst-launch did not end with the MP3");
      return;
    }
    samples.add("ours_cpu_s", ours);
    samples.add("gst_launch_cpu_s", peer);
    samples.add("ratio_of_round", ours / peer);
  }
  samples.report(state);
  state.counters["ratio_to_gst_launch"] = samples.medianOf("ours_cpu_s") / samples.medianOf("gst_launch_cpu_s");
}

}  // namespace

BENCHMARK(BM_CpuOfAnMp3PlayedToItsEnd)->Arg(45)->Unit(benchmark::kSecond)->Iterations(4);

// The MP3's length in seconds: a short clip, whose slider thumb moves at almost every tick of the
// clock, and a song of ordinary length, whose thumb moves every few ticks.
BENCHMARK(BM_CpuWhilePlayingAnMp3)->Arg(45)->Arg(240)->Unit(benchmark::kSecond)->Iterations(3);

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
