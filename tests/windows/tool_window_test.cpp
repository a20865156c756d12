// The shared tool-window frame: the screen's edges, roll-up, docking and the caption drag.
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/twips.h"
#include "windows/tool_window.h"

TEST(ToolWindowRules, ClampUnrollAndDockKeepEveryWindowOnTheScreen) {
  const QRect screen(0, 0, 15000, 9000);
  const QSize win(5355, 3360);
  struct Case { QPoint wanted, clamped; } cases[] = {
      {{14000, 8000}, {15000 - 5355, 9000 - 3360}}, {{-50, -10}, {0, 0}}, {{100, 100}, {100, 100}}};
  for (const Case& c : cases) EXPECT_EQ(clampToScreen(c.wanted, win, screen), c.clamped);
  EXPECT_EQ(clampToScreen({100, 100}, win, QRect(0, 0, 3000, 2000)), QPoint(0, 0));    // larger than the screen
  EXPECT_EQ(clampToScreen({0, 0}, win, QRect(600, 300, 15000, 9000)), QPoint(600, 300));    // an offset screen
  EXPECT_EQ(unrollPosition({14000, 100}, win, screen), QPoint(15000 - 5355, 100));
  EXPECT_EQ(unrollPosition({-200, -300}, win, screen), QPoint(-200, -300));   // never moved right or down
  // Docked below a main window near the bottom: clamped, not lost below the edge.
  EXPECT_EQ(dockedBelow(QRect(1000, 1000, 5355, 1800), win, screen), QPoint(1000, 1000 + 1800 + 60));
  EXPECT_EQ(dockedBelow(QRect(1000, 7000, 5355, 1800), win, screen), QPoint(1000, 9000 - 3360));
}

TEST(ToolWindowFrame, RollsUpDragsDocksAndStaysOnTheScreen) {
  QWidget w(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  ToolWindowFrame f(w, w, QSize(5355, 3360), QSize(1830, 300));
  f.setScreenTw(QRect(0, 0, 15000, 9000));
  EXPECT_EQ(w.size(), twips::sizePx(5355, 3360));
  int closes = 0, rolls = 0;
  QObject::connect(&f, &ToolWindowFrame::closeClicked, [&] { ++closes; });
  QObject::connect(&f, &ToolWindowFrame::rollClicked, [&] { ++rolls; });
  f.closeButton()->click();
  f.rollButton()->click();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(rolls, 1);

  f.moveTw({13500, 600});
  f.setRolledUp(true);
  EXPECT_EQ(w.size(), twips::sizePx(1830, 300));
  EXPECT_LT(f.rollButton()->x() + f.rollButton()->width(), f.closeButton()->x() + 1);
  f.setRolledUp(false);  // unrolled back onto the screen
  EXPECT_EQ(w.size(), twips::sizePx(5355, 3360));
  EXPECT_EQ(f.placeTw().x() + 5355, 15000);

  // Docked, it follows the main window, kept on the screen.
  f.follow(twips::rectPx(1500, 8250, 5355, 1800));
  EXPECT_EQ(f.placeTw(), QPoint(1500, 9000 - 3360));
  // A drag far past the edge stops at it, and detaches the window.
  f.beginDrag(QPoint(1600, 5700));
  EXPECT_TRUE(f.dragging());
  EXPECT_TRUE(f.endDrag(QPoint(1600 + 20000, 5700 + 20000)));
  EXPECT_EQ(f.placeTw(), QPoint(15000 - 5355, 9000 - 3360));
  EXPECT_TRUE(f.detached());
  const QPoint kept = f.placeTw();
  f.follow(twips::rectPx(0, 0, 5355, 1800));
  EXPECT_EQ(f.placeTw(), kept);
  EXPECT_FALSE(f.endDrag(QPoint(0, 0)));  // no drag under way
}
