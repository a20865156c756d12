#include <QWidget>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

#include "platform/mixer_launcher.h"
#include "platform/window_topmost.h"

TEST(MixerLauncher, DetachedProcessIsFollowedByItsId) {
  ProcessMixerLauncher m;
  EXPECT_EQ(m.start("/no/such/mixer-program", {}), 0);
  EXPECT_EQ(m.start("", {}), 0);
  const qint64 pid = m.start("sleep", {"30"});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(m.isRunning(pid));
  EXPECT_TRUE(m.activate(pid));
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  for (int i = 0; i < 200 && m.isRunning(pid); ++i) ::usleep(10000);
  EXPECT_FALSE(m.isRunning(pid));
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
}
