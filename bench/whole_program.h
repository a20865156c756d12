#pragma once
// What the whole-program benchmarks share: the real `quavermoor` executable started as a user
// starts it (a fresh home with the settings of a user who has run it before, caches kept from run
// to run), the peers beside it, and what can be read of a running process from outside (its CPU
// time and resident memory in /proc, the moment its main window is shown).
//
// No sound card is needed: the media player plays into GStreamer's fakesink and the synth renders
// in real time into nothing or into a WAV file, the two ways the program offers for that.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace whole_program {

// CLOCK_MONOTONIC, the clock the program's launch report reads.
inline int64_t monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Figures gathered run by run, reported as their medians (with the machine's load at the end).
class Samples {
 public:
  void add(const std::string& name, double value) { values_[name].push_back(value); }
  double medianOf(const std::string& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? -1 : median(it->second);
  }
  void report(benchmark::State& state) const;

 private:
  std::map<std::string, std::vector<double>> values_;
};

// The machine's load over the last minute: the figures of a shared machine need it beside them.
inline double loadAverage() {
  std::ifstream f("/proc/loadavg");
  double one = 0;
  f >> one;
  return one;
}

inline void Samples::report(benchmark::State& state) const {
  for (const auto& [name, v] : values_) state.counters[name] = median(v);
  state.counters["load"] = loadAverage();
}

inline QString quavermoorExecutable() { return QCoreApplication::applicationDirPath() + "/../quavermoor"; }

// A peer's executable, or empty (scripts/bench-deps.sh installs them).
inline QString peerExecutable(const QString& name) { return QStandardPaths::findExecutable(name); }

// A home of its own for one program: config, data, runtime folder; the cache folder is shared by
// every run of the benchmark, as a user's machine keeps GStreamer's plugin registry.
class ProgramHome {
 public:
  ProgramHome() {
    QDir d(dir_.path());
    d.mkpath("config/Quavermoor");
    d.mkpath("data");
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A user who has run the program before: the language chosen, no tip of the day, the file
    // types answered.
    QFile conf(dir_.filePath("config/Quavermoor/Quavermoor.conf"));
    if (conf.open(QIODevice::WriteOnly)) conf.write("[UserDef]\nLanguage=EN\nShowTips=0\n[Linked]\nMID=-1\n");
  }
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }

  // `platform`: "offscreen", or "xcb" with `display`. `synthDriver`: "null", or "file:PATH".
  QProcessEnvironment environment(const QString& platform, const QString& display = QString(),
                                  const QString& synthDriver = QStringLiteral("null")) const {
    static QTemporaryDir cache;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir_.path());
    env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
    env.insert("XDG_DATA_HOME", dir_.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("XDG_CACHE_HOME", cache.path());
    env.insert("QT_QPA_PLATFORM", platform);
    if (display.isEmpty())
      env.remove("DISPLAY");
    else
      env.insert("DISPLAY", display);
    env.remove("WAYLAND_DISPLAY");
    env.insert("QUAVERMOOR_AUDIO_SINK", "fakesink");
    env.insert("QUAVERMOOR_SYNTH_DRIVER", synthDriver);
    return env;
  }

  static QString runtimeTemplate() {
    const QString memory = QStringLiteral("/dev/shm");
    return (QFileInfo(memory).isWritable() ? memory : QDir::tempPath()) + QStringLiteral("/quavermoor-bench-XXXXXX");
  }

 private:
  QTemporaryDir dir_;
  // The runtime folder (the instance lock) lies in memory, as a desktop session's does.
  QTemporaryDir runtime_{runtimeTemplate()};
};

// Starts `program` with nothing read from its output but, when `readErrors`, its standard error
// (a pipe nobody reads could fill and stop it).
inline void startQuietly(QProcess& p, const QString& program, const QStringList& args, bool readErrors) {
  p.setStandardInputFile(QProcess::nullDevice());
  p.setStandardOutputFile(QProcess::nullDevice());
  if (!readErrors) p.setStandardErrorFile(QProcess::nullDevice());
  p.setReadChannel(QProcess::StandardError);
  p.start(program, args);
}

inline void endProcess(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.kill();
  p.waitForFinished(5000);
}

// What the program's launch report says (QUAVERMOOR_REPORT_SHOWN): the moment its main window was
// first shown and the window's id; waits up to `timeoutMs`.
struct ShownReport {
  int64_t shownNs = -1;
  uint64_t windowId = 0;
};
inline ShownReport waitForShownReport(QProcess& p, int timeoutMs) {
  static const QByteArray kPrefix("quavermoor: main window shown ");
  QElapsedTimer waited;
  waited.start();
  ShownReport r;
  while (waited.elapsed() < timeoutMs && p.state() != QProcess::NotRunning) {
    while (p.canReadLine()) {
      const QByteArray line = p.readLine().trimmed();
      if (!line.startsWith(kPrefix)) continue;
      const QList<QByteArray> f = line.mid(kPrefix.size()).split(' ');
      if (f.size() < 2) continue;
      r.shownNs = f[0].toLongLong();
      r.windowId = f[1].toULongLong();
      return r;
    }
    p.waitForReadyRead(20);
  }
  return r;
}

// CPU time (user + system, every thread) a process has used, in seconds; negative when gone.
inline double processCpuSeconds(qint64 pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s;
  if (!std::getline(f, s)) return -1;
  const size_t close = s.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream in(s.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Resident memory of a process in MB (VmRSS); negative when gone.
inline double processResidentMb(qint64 pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return -1;
}

// CPU use of a running process over `seconds`, in percent of one core.
inline double cpuPercentOver(qint64 pid, int seconds) {
  const double before = processCpuSeconds(pid);
  const int64_t from = monotonicNs();
  QThread::sleep(seconds);
  const double after = processCpuSeconds(pid);
  if (before < 0 || after < 0) return -1;
  return (after - before) * 100.0 / (double(monotonicNs() - from) / 1e9);
}

// One piano note at the start, held half a second: all a listener waits for is the synth and one
// instrument.
inline QByteArray oneNoteSong() {
  const QByteArray track("\x00\xC0\x00\x00\x90\x3C\x64\x83\x60\x80\x3C\x00\x00\xFF\x2F\x00", 16);
  QByteArray song("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk", 18);  // format 0, one track, 480 a quarter
  const uint32_t n = uint32_t(track.size());
  song.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
  return song + track;
}

// A short General MIDI song: one track, a piano note every half second for `seconds`.
inline QByteArray shortSong(int seconds) {
  QByteArray track;
  track.append("\x00\xC0\x00", 3);  // piano
  for (int i = 0; i < seconds * 2; ++i) {
    track.append("\x00\x90\x3C\x64", 4);
    track.append("\x83\x60\x80\x3C\x00", 5);  // 480 ticks later: off
  }
  track.append("\x00\xFF\x2F\x00", 4);
  QByteArray song("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14);  // format 0, one track, 480 a quarter
  song.append("MTrk", 4);
  const uint32_t n = uint32_t(track.size());
  song.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
  song.append(track);
  return song;
}

inline QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  return path;
}

}  // namespace whole_program
