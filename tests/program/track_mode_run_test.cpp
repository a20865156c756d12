// The whole program in track mode: a song opened from the running program fills the main
// window's track panel, and the Tracks button hands it to the media player and back.
#include <QAbstractButton>
#include <QFile>
#include <QTableWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "program/program.h"
#include "app/services.h"
#include "player/mainwindow/main_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/transport/player_transport.h"
#include "support/smf_builder.h"
#include "program_run.h"
#include "support/test_env.h"

TEST(ProgramRun, InTrackModeASongFillsTheMainWindowsTrackPanel) {
  qvtest::TrackBytes t;
  t.meta(0, 3, "Melody").program(0, 1, 40).program(0, 2, 0);
  for (int i = 0; i < 8; ++i) t.on(0, 1, 60 + i).off(240, 1, 60 + i);
  t.end();
  const QString song = qvtest::tempPath("run/tracks.mid");
  {
    QFile f(song);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(qvtest::song(1, 480, {t}));
  }
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  services.setMessageBoxes(std::make_unique<FakeMessageBoxes>());
  services.setProgramEnd(std::make_unique<FakeProgramEnd>());
  services.setInstanceLock(std::make_unique<FakeInstanceLock>());
  services.saveSetting("UserDef", "Language", "EN");
  services.saveSetting("Linked", "MID", "-1");
  services.saveSetting("UserDef", "ShowTips", "0");
  services.saveSetting("UserDef", "SWEDIT", "-1");
  Program program(services);
  program.start({});
  MainWindow& w = *program.mainWindow();
  ASSERT_TRUE(program.mainWindow()->trackModeOn);
  // The panel's controls wait for their first use: the start does not make them.
  EXPECT_FALSE(w.trackPanel()->widgetMade());
  program.openMediaFile(song, OpenRequest::ListInRecent, 0, false);

  EXPECT_EQ(program.transport()->medium(), Medium::Song);
  EXPECT_TRUE(program.mainWindow()->trackPanelShown);
  EXPECT_EQ(w.geometryTw().width(), 11850);
  EXPECT_FALSE(w.trackPanelFrame()->isHidden());
  EXPECT_TRUE(w.trackGrid()->isVisible());
  ASSERT_EQ(w.trackGrid()->rowCount(), 2);
  EXPECT_EQ(w.trackGrid()->item(0, 1)->text(), "1. Melody");
  EXPECT_EQ(w.trackGrid()->item(0, 3)->text(), "Violin");

  w.button("tracksButton")->click();
  EXPECT_FALSE(program.mainWindow()->trackModeOn);
  EXPECT_EQ(program.transport()->medium(), Medium::MediaPlayer);
  EXPECT_EQ(w.geometryTw().width(), 5355);
  EXPECT_TRUE(w.trackPanelFrame()->isHidden());
  w.button("tracksButton")->click();
  EXPECT_TRUE(program.mainWindow()->trackPanelShown);
  EXPECT_EQ(w.trackGrid()->rowCount(), 2);  // kept from the earlier time in track mode
  w.stopButtonClicked();
}

// The main window moved by the window manager (an Alt+drag), not by its own caption: whatever the
// window does next with its size keeps the place the user gave it.
TEST(ProgramRun, AMoveByTheWindowManagerIsKeptWhenTheWindowChangesItsSize) {
  FakeDeviceProgram run;
  run.services.saveSetting("UserDef", "SWEDIT", "-1");
  run.start({});
  MainWindow& w = *run.program->mainWindow();
  qvtest::TrackBytes t;
  t.program(0, 1, 40).on(0, 1, 60).off(96, 1, 60).end();
  const QString song = qvtest::writeFile(qvtest::tempPath("run/moved.mid"), qvtest::song(1, 96, {t}));
  run.playable(song);
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"a song opened in track mode widens it",
       [&] { run.program->openMediaFile(song, OpenRequest::ListInRecent, 0, false); }},
      {"the Tracks button narrows it", [&] { w.button("tracksButton")->click(); }},
      {"the Tracks button widens it again", [&] { w.button("tracksButton")->click(); }},
      {"the strip layout", [&] { w.windowDoubleClicked(); }},
      {"the normal layout again", [&] { w.windowDoubleClicked(); }},
  };
  // The wide window is 790 pixels: moved right by no more than 4, it stays whole on the 800 of the
  // offscreen screen, and the rule that brings a window cut by the screen's edge back is not met.
  int by = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    by += 1;
    const QPoint place(5 + by % 5, 20 + 6 * by);
    w.windowHandle()->setPosition(place);  // through the platform, as the window manager moves it
    ASSERT_TRUE(qvtest::waitUntil([&] { return w.pos() == place; }));
    s.act();
    EXPECT_EQ(w.pos(), place);
  }
}
