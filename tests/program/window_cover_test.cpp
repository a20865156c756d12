// The companion windows never lie over the main window's controls: a drag of the main window into
// a corner leaves the docked playlist window below it (not pulled back up onto it), the keyboard
// where it was, and the main window above any companion it now meets; a restore from the taskbar
// brings the companions back beneath it.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

#include "app/twips.h"
#include "companions/keyboard/keyboard_window.h"
#include "player/mainwindow/main_window.h"
#include "player/mainwindow/taskbar_stand_in.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_window.h"
#include "program_run.h"

namespace {

// Drags the main window by its caption so that its top left would land on `to` (twips).
void dragMainTo(MainWindow& main, QPoint to) {
  const QPoint at = main.geometryTw().topLeft();
  main.dragStart(at.x() + 100, at.y() + 100);
  main.dragEnd(to.x() + 100, to.y() + 100);
}

}  // namespace

TEST(WindowCover, ACornerDragLeavesNoCompanionOverTheMainWindowAndARestoreKeepsItOnTop) {
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWKEY", "-1");
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  const QRect screen(0, 0, 1024 * 15, 768 * 15);  // a 1024 x 768 screen
  main.setScreenTw(screen);
  if (!run.program->playlistShown()) main.button(QStringLiteral("playlistButton"))->click();
  PlaylistWindow* playlist = run.program->playlistWindowOf();
  ASSERT_NE(playlist, nullptr);
  ASSERT_TRUE(playlist->isVisible());
  KeyboardWindow* k = run.program->keyboardWindowOf();
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(k->isVisible());
  const QPoint keyboardAt = k->pos();

  // Into each corner: the main window ends flush with it; no companion lies over it afterwards
  // unless the main window was raised above it; the keyboard never moves.
  struct Corner {
    const char* what;
    QPoint to;
  };
  for (const Corner& c : {Corner{"bottom right", QPoint(screen.width(), screen.height())},
                          Corner{"bottom left", QPoint(-5000, screen.height())},
                          Corner{"top left", QPoint(-5000, -5000)},
                          Corner{"onto the keyboard", QPoint(twips::fromPx(k->x()), twips::fromPx(k->y()))}}) {
    const int raisesBefore = run.topmost->raises;
    dragMainTo(main, c.to);
    EXPECT_EQ(k->pos(), keyboardAt) << c.what;
    const QRect mainPx = main.frameGeometry();
    // The docked playlist window follows below the main window, even past the screen's bottom.
    EXPECT_FALSE(playlist->frameGeometry().intersects(mainPx)) << c.what;
    EXPECT_EQ(playlist->y(), main.y() + main.height() + twips::toPx(60)) << c.what;
    const bool keyboardMet = k->frameGeometry().intersects(mainPx);
    EXPECT_EQ(main.companionsOver().empty(), !keyboardMet) << c.what;
    EXPECT_EQ(run.topmost->raises > raisesBefore, keyboardMet) << c.what;
  }
  ASSERT_FALSE(main.companionsOver().empty());  // the last drag put it over the keyboard

  // Minimised and restored from the taskbar: the companions come back, the main window over them.
  main.minimiseButtonClicked();
  EXPECT_FALSE(k->isVisible());
  auto* taskbar = qobject_cast<TaskbarStandIn*>(run.program->taskbarWindow());
  ASSERT_NE(taskbar, nullptr);
  const int raisesBefore = run.topmost->raises;
  taskbar->windowResized();
  EXPECT_TRUE(k->isVisible());
  EXPECT_TRUE(playlist->isVisible());
  EXPECT_GT(run.topmost->raises, raisesBefore);

  // A layout switch places the keyboard again; it may land at the screen's bottom over the main
  // window, which then goes above it.
  dragMainTo(main, QPoint(0, screen.height()));
  const int raisesAtSwitch = run.topmost->raises;
  main.windowDoubleClicked();
  if (k->frameGeometry().intersects(main.frameGeometry())) {
    EXPECT_GT(run.topmost->raises, raisesAtSwitch);
  }
  main.windowDoubleClicked();
}

// The windows the main window carries and the windows it opens stay above the keyboard window: a
// drag that lands the docked playlist over the keyboard brings the playlist up over it, and the
// Search window opened from the menu belongs to the main window for the window manager (a dialog
// kept above the window it is opened from), not an ordinary window beneath the tool windows.
TEST(WindowCover, WhatTheMainWindowCarriesOrOpensStaysAboveTheKeyboard) {
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWKEY", "-1");
  run.start({});
  MainWindow& main = *run.program->mainWindow();
  main.setScreenTw(QRect(0, 0, 1024 * 15, 768 * 15));
  if (!run.program->playlistShown()) main.button(QStringLiteral("playlistButton"))->click();
  PlaylistWindow* playlist = run.program->playlistWindowOf();
  KeyboardWindow* k = run.program->keyboardWindowOf();
  ASSERT_TRUE(playlist && playlist->isVisible() && k && k->isVisible());
  k->move(300, 400);

  // The main window just above the keyboard, the playlist it carries below it, over the keyboard.
  dragMainTo(main, QPoint(twips::fromPx(k->x()), twips::fromPx(k->y() - main.height() - 2)));
  ASSERT_FALSE(main.frameGeometry().intersects(k->frameGeometry()));
  ASSERT_TRUE(playlist->frameGeometry().intersects(k->frameGeometry()));
  EXPECT_NE(std::find(run.topmost->raised.begin(), run.topmost->raised.end(), playlist), run.topmost->raised.end());

  // Search Files: while it is open, it is a dialog of the main window's.
  bool looked = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || looked) return;
    looked = true;
    EXPECT_EQ(w->windowType(), Qt::Dialog) << qPrintable(w->objectName());
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), main.windowHandle()) << qPrintable(w->objectName());
    qobject_cast<QDialog*>(w)->reject();
  });
  poll.start();
  run.program->transport()->openSearch();
  EXPECT_TRUE(looked);
}
