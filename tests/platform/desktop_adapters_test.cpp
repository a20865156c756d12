#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

#include "platform/mixer_launcher.h"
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
