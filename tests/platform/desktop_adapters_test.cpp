#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

#include "support/test_env.h"

#include "platform/mixer_launcher.h"
#include "platform/session_bus.h"
#include "platform/shell_opener.h"
#include "platform/window_topmost.h"

TEST(MixerLauncher, DetachedProcessIsFollowedByItsId) {
  ProcessMixerLauncher m;
  EXPECT_EQ(m.start("/no/such/mixer-program", {}), 0);
  EXPECT_EQ(m.start("", {}), 0);
  const qint64 pid = m.start("sleep", {"30"});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(m.isRunning(pid));
  // A process with no window the window manager lists (none here): it runs, but unseen.
  EXPECT_EQ(m.activate(pid), MixerLauncher::Activation::RunsUnseen);
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  for (int i = 0; i < 200 && m.isRunning(pid); ++i) ::usleep(10000);
  EXPECT_FALSE(m.isRunning(pid));
  EXPECT_EQ(m.activate(pid), MixerLauncher::Activation::Gone);
  EXPECT_FALSE(m.isRunning(0));
}

TEST(WindowTopmost, StaysOnTopHintKeepsPlaceAndShowsTheWindow) {
  QtWindowTopmost t;
  QWidget w;
  w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  w.setGeometry(120, 80, 200, 100);
  w.show();
  const QPoint pos = w.pos();
  t.setTopmost(&w, true);
  EXPECT_TRUE(t.isTopmost(&w));
  EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.pos(), pos);
  t.setTopmost(&w, false);
  EXPECT_FALSE(t.isTopmost(&w));
  EXPECT_TRUE(w.isVisible());
  t.setTopmost(nullptr, true);  // no window yet: nothing happens
  EXPECT_FALSE(t.isTopmost(nullptr));
  // Switched on a shown window, the state changes on the same native window.
  const QWindow* native = w.windowHandle();
  t.setTopmost(&w, true);
  EXPECT_EQ(w.windowHandle(), native);
  EXPECT_TRUE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  t.setTopmost(&w, false);
  EXPECT_EQ(w.windowHandle(), native);
  EXPECT_FALSE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// The desktop's opener returns at once; its exit status comes later and is the only word on
// whether anything took the address. Played here with programs that end well or badly.
TEST(DesktopShellOpener, ALaterFailureOfTheOpenerIsReportedAndASuccessIsNot) {
  struct Case {
    const char* opener;
    bool started;
    bool failsLater;
  };
  for (const Case& c : {Case{"true", true, false}, Case{"false", true, true}, Case{"no-such-opener-program", false, false}}) {
    DesktopShellOpener o{QString::fromLatin1(c.opener)};
    int failures = 0;
    EXPECT_EQ(o.open(QUrl("https://example.org/"), [&] { ++failures; }), c.started) << c.opener;
    QElapsedTimer t;
    t.start();
    // A failure is waited for generously; a success has nothing to wait for but a wrong report.
    const int wait = c.failsLater ? 10000 : 300;
    while (c.started && failures == 0 && t.elapsed() < wait) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(failures, c.failsLater ? 1 : 0) << c.opener;
  }
  DesktopShellOpener o;
  EXPECT_FALSE(o.open(QUrl(), [] {}));  // nothing to open
}

// Without a session bus, asking for it (as the toolkit's accessibility bridge does at every start)
// starts no helper: the D-Bus library would run "dbus-launch --autolaunch", which here is a stand-in
// on the path that says when it runs.
TEST(SessionBus, WithoutABusNoHelperIsStartedToMakeOne) {
  const QString folder = qvtest::tempPath("no-bus");
  QDir().mkpath(folder + "/bin");
  QDir().mkpath(folder + "/runtime");
  const QString marker = folder + "/helper-ran";
  const QString helper = qvtest::writeFile(folder + "/bin/dbus-launch", ("#!/bin/sh\ntouch '" + marker + "'\nexit 1\n").toUtf8());
  QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS"), runtime = qgetenv("XDG_RUNTIME_DIR");
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder + "/runtime"));
  auto askForTheBus = [&] {
    QProcess ask;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", folder + "/bin:" + env.value("PATH"));
    env.insert("DISPLAY", ":98");
    ask.setProcessEnvironment(env);
    ask.start("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus.GetId"});
    ask.waitForFinished(20000);
  };
  if (QStandardPaths::findExecutable("dbus-send").isEmpty() || QFileInfo::exists("/usr/bin/dbus-launch")) {
    if (address.isNull()) qunsetenv("DBUS_SESSION_BUS_ADDRESS"); else qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    GTEST_SKIP() << "needs dbus-send, and no dbus-launch of the system's that would run before the stand-in";
  }
  askForTheBus();
  const bool ranWithoutUs = QFileInfo::exists(marker);
  QFile::remove(marker);

  EXPECT_TRUE(pointAtTheAbsentSessionBus());
  askForTheBus();
  EXPECT_FALSE(QFileInfo::exists(marker));
  EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + QFile::encodeName(folder + "/runtime/bus"));
  // With a bus named, nothing changes.
  EXPECT_FALSE(pointAtTheAbsentSessionBus());

  if (address.isNull()) qunsetenv("DBUS_SESSION_BUS_ADDRESS"); else qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  if (runtime.isNull()) qunsetenv("XDG_RUNTIME_DIR"); else qputenv("XDG_RUNTIME_DIR", runtime);
  EXPECT_TRUE(ranWithoutUs) << "the stand-in shows what the library does without a bus";
}
