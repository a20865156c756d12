// The real program, ended as a desktop ends it: a signal (a logout sends SIGTERM), a lost X
// server, and kill -9. It runs in a home of its own (settings, data and cache folders), with a
// stored playlist, a help index file, and track mode stored on, which turns the lyrics window's
// switch on for the run. Each step waits
// for what it needs (the window shown, the file written, the process gone) with generous limits;
// nothing waits a fixed time.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

#include "formats/settings_ini.h"
#include "playlist/playlist_line.h"

namespace {
constexpr int kLimitMs = 120000;

// A process of this test, ended with it.
struct Owned {
  QProcess p;
  ~Owned() {
    if (p.state() == QProcess::NotRunning) return;
    p.kill();
    p.waitForFinished(10000);
  }
};

bool waitFor(const std::function<bool()>& done, int limitMs = kLimitMs) {
  QDeadlineTimer limit(limitMs);
  while (!done()) {
    if (limit.hasExpired()) return false;
    QThread::msleep(50);
  }
  return true;
}

struct Home {
  QTemporaryDir dir;
  QString settings() const { return dir.path() + "/config/Quavermoor/Quavermoor.conf"; }
  QString helpIndex() const { return dir.path() + "/cache/Quavermoor/QV_EN.gid"; }
  QStringList stored = {PlaylistLine::build(1, "/m/a.mp3", " 1'00\"", "/"),
                        PlaylistLine::build(2, "/m/b.mp3", " 2'00\"", "/"),
                        PlaylistLine::build(3, "/m/c.mp3", " 3'00\"", "/")};

  Home() {
    settings_ini::Values v;
    v.insert("UserDef/Language", "EN");
    v.insert("UserDef/ShowTips", "0");
    v.insert("UserDef/SWEDIT", "-1");
    v.insert("UserDef/SWShowInfo", "0");
    v.insert("Linked/MID", "-1");
    for (int i = 0; i < stored.size(); ++i) v.insert("PLAYLIST/PLAY" + QString::number(i), stored[i]);
    write(settings(), settings_ini::write(v));
    write(helpIndex(), "index");
  }
  static void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  settings_ini::Values read() const {
    QFile f(settings());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return settings_ini::parse(f.readAll());
  }
  QString value(const QString& key) const { return settings_ini::textOf(read().value(key)); }

  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    env.insert("XDG_DATA_HOME", dir.path() + "/data");
    env.insert("XDG_CACHE_HOME", dir.path() + "/cache");
    env.insert("QUAVERMOOR_REPORT_SHOWN", "1");
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!env.contains("QUAVERMOOR_AUDIO_SINK")) env.insert("QUAVERMOOR_AUDIO_SINK", "fakesink");
    if (!env.contains("QUAVERMOOR_SYNTH_DRIVER")) env.insert("QUAVERMOOR_SYNTH_DRIVER", "null");
    // Under the sanitizers the program's exit status is what this test reads; a leak report of the
    // libraries it ends with would replace it (the suite's own tests look for leaks).
    const QString asan = env.value("ASAN_OPTIONS");
    if (!asan.isEmpty()) env.insert("ASAN_OPTIONS", asan + ":detect_leaks=0");
    return env;
  }
};

// Starts the program and waits until its main window is shown; false (with its output) when it
// never is.
bool startShown(QProcess& p, const QProcessEnvironment& env, QString* output) {
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(QStringLiteral(QV_QUAVERMOOR_EXE), {});
  QByteArray err;
  const bool shown = waitFor([&] {
    p.waitForReadyRead(100);
    err += p.readAllStandardError();
    return err.contains("main window shown") || p.state() == QProcess::NotRunning;
  });
  *output = QString::fromLocal8Bit(err);
  return shown && err.contains("main window shown");
}

QString outputOf(QProcess& p, const QString& before) {
  return before + QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
}
}  // namespace

// SIGTERM, SIGINT and SIGHUP end the program as Exit does: status 0, the switches and the playlist
// copy stored, the help index removed.
TEST(OrderlyEndRealtime, ASignalEndsTheProgramAsExitDoes) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    Home home;
    ASSERT_TRUE(home.dir.isValid());
    Owned run;
    QString out;
    ASSERT_TRUE(startShown(run.p, home.environment(), &out)) << qPrintable(out);
    ::kill(static_cast<pid_t>(run.p.processId()), sig);
    ASSERT_TRUE(run.p.waitForFinished(kLimitMs)) << qPrintable(outputOf(run.p, out));
    out = outputOf(run.p, out);
    EXPECT_EQ(run.p.exitStatus(), QProcess::NormalExit) << qPrintable(out);
    EXPECT_EQ(run.p.exitCode(), 0) << qPrintable(out);
    // Track mode stored on turned the lyrics window on for the run: stored as the end stores it.
    EXPECT_EQ(home.value("UserDef/SWShowInfo"), "-1");
    EXPECT_EQ(home.value("UserDef/SWEDIT"), "-1");
    EXPECT_FALSE(home.value("UserDef/Volume").isEmpty());  // the keyboard's values, written at the end
    // The playlist copy as the run restored it, written again by the end: its save covers one key
    // past the list, which the file did not have before.
    const settings_ini::Values now = home.read();
    for (int i = 0; i < home.stored.size(); ++i)
      EXPECT_EQ(settings_ini::textOf(now.value("PLAYLIST/PLAY" + QString::number(i))), home.stored[i]) << i;
    EXPECT_TRUE(now.contains("PLAYLIST/PLAY3"));
    EXPECT_EQ(settings_ini::textOf(now.value("PLAYLIST/PLAY3")), "");
    EXPECT_FALSE(QFile::exists(home.helpIndex()));
  }
}

namespace {
// What /proc tells of a running process: its threads, and whether it catches `sig`.
struct ProcessState {
  bool running = false;
  int threads = 0;
  bool catches = false;
};
ProcessState stateOf(qint64 pid, int sig) {
  ProcessState st;
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return st;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith("State:")) st.running = !line.contains("zombie");
    if (line.startsWith("Threads:")) st.threads = line.mid(8).trimmed().toInt();
    if (line.startsWith("SigCgt:")) st.catches = (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
  }
  return st;
}
}  // namespace

// A logout while the program is still starting, from the first instant: the catching is in place
// before the process makes anything else (before its first thread), and the signal sent the moment
// it is caught ends the program as Exit does, once it can.
TEST(OrderlyEndRealtime, ASignalDuringTheStartEndsTheProgramInOrderToo) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    Home home;
    ASSERT_TRUE(home.dir.isValid());
    Owned run;
    run.p.setProcessEnvironment(home.environment());
    run.p.setProcessChannelMode(QProcess::SeparateChannels);
    run.p.start(QStringLiteral(QV_QUAVERMOOR_EXE), {});
    ASSERT_TRUE(run.p.waitForStarted(kLimitMs));
    const qint64 pid = run.p.processId();
    bool threadsBeforeTheCatch = false;
    ProcessState st;
    QDeadlineTimer limit(kLimitMs);
    for (;;) {
      st = stateOf(pid, sig);
      if (!st.running || st.catches || limit.hasExpired()) break;
      if (st.threads > 1) threadsBeforeTheCatch = true;
    }
    ASSERT_TRUE(st.catches);
    ::kill(static_cast<pid_t>(pid), sig);
    ASSERT_TRUE(run.p.waitForFinished(kLimitMs));
    const QString out = outputOf(run.p, QString());
    EXPECT_FALSE(threadsBeforeTheCatch);
    EXPECT_EQ(run.p.exitStatus(), QProcess::NormalExit) << qPrintable(out);
    EXPECT_EQ(run.p.exitCode(), 0) << qPrintable(out);
    EXPECT_EQ(home.value("UserDef/SWShowInfo"), "-1");
    EXPECT_FALSE(home.value("UserDef/Volume").isEmpty());  // written by the end
    EXPECT_EQ(home.value("PLAYLIST/PLAY0"), home.stored[0]);
    EXPECT_FALSE(QFile::exists(home.helpIndex()));
  }
}

namespace {
// A song long enough that its own end never ends the run: a piano note every half second for 30 s.
QByteArray longSong() {
  QByteArray track("\x00\xC0\x00", 3);
  for (int i = 0; i < 60; ++i) track.append("\x00\x90\x3C\x64\x83\x60\x80\x3C\x00", 9);
  track.append("\x00\xFF\x2F\x00", 4);
  QByteArray song("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk", 18);
  const uint32_t n = uint32_t(track.size());
  song.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
  return song + track;
}

bool mapsTheProgramLibrary(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
  return f.open(QIODevice::ReadOnly) && f.readAll().contains("quavermoor-program.so");
}
}  // namespace

// The fault: a logout in the first tens of milliseconds after exec, while the launcher was still
// reading the song, beginning the synth and loading the program, killed the process by the signal
// and left the help index behind. Now the launcher catches the signals before it does anything
// else and hands what it caught to the program, which ends as Exit does. Swept over the moments
// of the launcher's own work (its synth thread begun, the program's library being mapped) and
// over 10 to 100 ms after exec, with and without a song on the command line, each signal in turn.
TEST(OrderlyEndRealtime, ASignalInTheFirstMomentsAfterExecEndsTheProgramInOrder) {
  struct Moment {
    const char* name;
    int afterExecMs;  // -1: the event below
    bool (*reached)(qint64 pid);
  };
  const Moment moments[] = {
      {"the launcher's first thread", -1, [](qint64 pid) { return stateOf(pid, SIGTERM).threads > 1; }},
      {"the program's library mapped", -1, mapsTheProgramLibrary},
      {"10 ms", 10, nullptr},
      {"25 ms", 25, nullptr},
      {"50 ms", 50, nullptr},
      {"75 ms", 75, nullptr},
      {"100 ms", 100, nullptr},
  };
  const int ends[] = {SIGTERM, SIGINT, SIGHUP};
  int turn = 0;
  for (const bool withSong : {true, false}) {
    for (const Moment& m : moments) {
      if (!withSong && m.afterExecMs < 0 && m.reached != mapsTheProgramLibrary) continue;  // no thread without a song
      const int sig = ends[turn++ % 3];
      SCOPED_TRACE(testing::Message() << (withSong ? "a song named, " : "nothing named, ") << m.name << ", signal "
                                      << sig);
      Home home;
      ASSERT_TRUE(home.dir.isValid());
      QStringList args;
      if (withSong) {
        const QString song = home.dir.filePath("song.mid");
        Home::write(song, longSong());
        args << song;
      }
      Owned run;
      run.p.setProcessEnvironment(home.environment());
      run.p.setProcessChannelMode(QProcess::SeparateChannels);
      run.p.start(QStringLiteral(QV_QUAVERMOOR_EXE), args);
      ASSERT_TRUE(run.p.waitForStarted(kLimitMs));
      const qint64 pid = run.p.processId();
      if (m.afterExecMs >= 0) {
        QThread::msleep(static_cast<unsigned long>(m.afterExecMs));
      } else {
        QDeadlineTimer limit(kLimitMs);
        while (!m.reached(pid) && stateOf(pid, sig).running && !limit.hasExpired()) {
        }
      }
      ::kill(static_cast<pid_t>(pid), sig);
      ASSERT_TRUE(run.p.waitForFinished(kLimitMs));
      const QString out = outputOf(run.p, QString());
      EXPECT_EQ(run.p.exitStatus(), QProcess::NormalExit) << qPrintable(out);
      EXPECT_EQ(run.p.exitCode(), 0) << qPrintable(out);
      EXPECT_FALSE(home.value("UserDef/Volume").isEmpty());  // written by the end
      EXPECT_FALSE(QFile::exists(home.helpIndex()));
    }
  }
}

// kill -9 a while after a change: what was set more than a second before is on disk, in a file
// that reads whole.
TEST(OrderlyEndRealtime, AKillLosesNothingSetBeforeTheLastSecond) {
  Home home;
  ASSERT_TRUE(home.dir.isValid());
  Owned run;
  QString out;
  ASSERT_TRUE(startShown(run.p, home.environment(), &out)) << qPrintable(out);
  // The switch the run changed reaches the file while the program runs.
  EXPECT_TRUE(waitFor([&] { return home.value("UserDef/SWShowInfo") == "-1"; })) << qPrintable(outputOf(run.p, out));
  run.p.kill();
  ASSERT_TRUE(run.p.waitForFinished(kLimitMs));
  EXPECT_EQ(home.value("UserDef/SWShowInfo"), "-1");
  EXPECT_EQ(home.value("UserDef/Language"), "EN");
  EXPECT_EQ(home.value("PLAYLIST/PLAY0"), home.stored[0]);
}

// The X server goes away under the program: it ends (Qt gives up on the display), with what the
// user set stored and, on the way out, the help index removed.
TEST(OrderlyEndRealtime, ALostXServerStillKeepsWhatWasSet) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  Owned x;
  x.p.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  QByteArray number;
  waitFor([&] {
    x.p.waitForReadyRead(100);
    number += x.p.readAllStandardOutput();
    return number.contains('\n') || x.p.state() == QProcess::NotRunning;
  }, 30000);
  if (!number.contains('\n')) GTEST_SKIP() << "no X server could be started";

  Home home;
  ASSERT_TRUE(home.dir.isValid());
  QProcessEnvironment env = home.environment();
  env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
  env.insert("QT_QPA_PLATFORM", "xcb");
  const QString asan = env.value("ASAN_OPTIONS");
  if (!asan.isEmpty()) env.insert("ASAN_OPTIONS", asan + ":strict_string_checks=0");
  Owned run;
  QString out;
  ASSERT_TRUE(startShown(run.p, env, &out)) << qPrintable(out);
  // The run is under way: what it changed is on disk as it changed.
  EXPECT_TRUE(waitFor([&] { return home.value("UserDef/SWShowInfo") == "-1"; })) << qPrintable(outputOf(run.p, out));
  x.p.kill();
  x.p.waitForFinished(30000);
  ASSERT_TRUE(run.p.waitForFinished(kLimitMs)) << qPrintable(outputOf(run.p, out));
  out = outputOf(run.p, out);
  EXPECT_EQ(run.p.exitStatus(), QProcess::NormalExit) << qPrintable(out);
  EXPECT_EQ(home.value("UserDef/SWShowInfo"), "-1") << qPrintable(out);
  EXPECT_EQ(home.value("UserDef/Language"), "EN");
  EXPECT_EQ(home.value("PLAYLIST/PLAY0"), home.stored[0]);
  EXPECT_FALSE(QFile::exists(home.helpIndex())) << qPrintable(out);
}
