// The whole program as a user meets it, beside the players a Linux user would pick instead, all
// started as processes in the same run:
// - launch to the main window shown: process start (just before the fork) to the main window's
//   first show. Ours on the offscreen platform (the moment its launch report gives) and, beside the
//   peers, on a virtual X display; `vmpk` and `qmmp` on the same display, to their first mapped
//   window. Without a window manager a map is immediate, so the X figures compare like with like.
//   The programs take turns in each round, so a change of the machine's load falls on all alike;
//   one untimed round first warms the page cache and each program's own caches and settings.
// - idle: the CPU a program uses over 10 s with nothing playing, and its resident memory then;
//   ours and the peers after start (ours after a song: bench/started_program.cpp).
// The real SoundFont is present (the synth finds it as a user's would); no sound card is needed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <map>

#include "qt_benchmark_main.h"
#include "virtual_display.h"
#include "whole_program.h"

using namespace whole_program;

namespace {

constexpr int kStartTimeoutMs = 30000;

struct Peer {
  QString name;
  QString executable;
};

std::vector<Peer> peers() {
  std::vector<Peer> list;
  for (const char* n : {"vmpk", "qmmp"}) list.push_back({QString::fromLatin1(n), peerExecutable(QString::fromLatin1(n))});
  return list;
}

// Launch of ours to the first show of the main window, in ms (-1: it never showed).
double launchQuavermoor(const ProgramHome& home, const VirtualDisplay* display) {
  QProcessEnvironment env = display ? home.environment("xcb", display->name()) : home.environment("offscreen");
  env.insert("QUAVERMOOR_REPORT_SHOWN", "1");
  QProcess p;
  p.setProcessEnvironment(env);
  const int64_t t0 = monotonicNs();
  startQuietly(p, quavermoorExecutable(), {}, true);
  const ShownReport shown = waitForShownReport(p, kStartTimeoutMs);
  int64_t at = shown.shownNs;
  if (display && at >= 0) at = display->waitForMap(t0, uint32_t(shown.windowId), 5000);
  endProcess(p);
  return at < 0 ? -1 : double(at - t0) / 1e6;
}

// Launch of a peer to its first mapped window, in ms.
double launchPeer(const Peer& peer, const ProgramHome& home, const VirtualDisplay& display) {
  QProcess p;
  p.setProcessEnvironment(home.environment("xcb", display.name()));
  const int64_t t0 = monotonicNs();
  startQuietly(p, peer.executable, {}, false);
  const int64_t at = display.waitForMap(t0, 0, kStartTimeoutMs);
  endProcess(p);
  return at < 0 ? -1 : double(at - t0) / 1e6;
}

void BM_LaunchToMainWindowShown(benchmark::State& state) {
  VirtualDisplay display;
  if (!display.ok()) {
    state.SkipWithError("no virtual display (Xvfb)");
    return;
  }
  const std::vector<Peer> others = peers();
  for (const Peer& p : others)
    if (p.executable.isEmpty()) {
      state.SkipWithError(qPrintable(p.name + " is missing: scripts/bench-deps.sh installs it"));
      return;
    }
  ProgramHome ours;
  std::map<QString, ProgramHome> homes;
  for (const Peer& p : others) homes[p.name];

  // The warming round.
  launchQuavermoor(ours, nullptr);
  launchQuavermoor(ours, &display);
  for (const Peer& p : others) launchPeer(p, homes[p.name], display);

  Samples samples;
  for (auto _ : state) {
    const double off = launchQuavermoor(ours, nullptr);
    const double onX = launchQuavermoor(ours, &display);
    if (off < 0 || onX < 0) {
      state.SkipWithError("the main window never showed");
      return;
    }
    samples.add("ours_offscreen_ms", off);
    samples.add("ours_x11_ms", onX);
    for (const Peer& p : others) {
      const double ms = launchPeer(p, homes[p.name], display);
      if (ms < 0) {
        state.SkipWithError(qPrintable(p.name + " showed no window"));
        return;
      }
      samples.add(p.name.toStdString() + "_x11_ms", ms);
    }
    state.SetIterationTime(onX / 1000.0);
  }
  samples.report(state);
  for (const Peer& p : others)
    state.counters["ratio_to_" + p.name.toStdString()] =
        samples.medianOf("ours_x11_ms") / samples.medianOf(p.name.toStdString() + "_x11_ms");
}

constexpr int kIdleSeconds = 10;
constexpr int kSettleSeconds = 3;

// Once the start of `p` is over: its CPU use over 10 s and its resident memory then.
void measureIdle(benchmark::State& state, QProcess& p) {
  QThread::sleep(kSettleSeconds);
  state.counters["cpu_percent"] = cpuPercentOver(p.processId(), kIdleSeconds);
  state.counters["rss_mb"] = processResidentMb(p.processId());
  state.counters["load"] = loadAverage();
  endProcess(p);
}

// Ours, started on the offscreen platform.
void BM_IdleAfterStart_Quavermoor(benchmark::State& state) {
  ProgramHome home;
  for (auto _ : state) {
    QProcessEnvironment env = home.environment("offscreen");
    env.insert("QUAVERMOOR_REPORT_SHOWN", "1");
    QProcess p;
    p.setProcessEnvironment(env);
    startQuietly(p, quavermoorExecutable(), {}, true);
    if (waitForShownReport(p, kStartTimeoutMs).shownNs < 0) {
      state.SkipWithError("the main window never showed");
      endProcess(p);
      return;
    }
    measureIdle(state, p);
  }
}

// A peer, on a virtual display (it has no offscreen platform of the same kind).
void IdlePeer(benchmark::State& state, const char* name) {
  const QString exe = peerExecutable(QString::fromLatin1(name));
  if (exe.isEmpty()) {
    state.SkipWithError("missing: scripts/bench-deps.sh installs it");
    return;
  }
  VirtualDisplay display;
  if (!display.ok()) {
    state.SkipWithError("no virtual display (Xvfb)");
    return;
  }
  ProgramHome home;
  for (auto _ : state) {
    QProcess p;
    p.setProcessEnvironment(home.environment("xcb", display.name()));
    const int64_t t0 = monotonicNs();
    startQuietly(p, exe, {}, false);
    if (display.waitForMap(t0, 0, kStartTimeoutMs) < 0) {
      state.SkipWithError("no window came");
      endProcess(p);
      return;
    }
    measureIdle(state, p);
  }
}
void BM_IdleAfterStart_Vmpk(benchmark::State& s) { IdlePeer(s, "vmpk"); }
void BM_IdleAfterStart_Qmmp(benchmark::State& s) { IdlePeer(s, "qmmp"); }

}  // namespace

BENCHMARK(BM_LaunchToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_IdleAfterStart_Quavermoor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IdleAfterStart_Vmpk)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IdleAfterStart_Qmmp)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
