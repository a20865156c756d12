// A failed open through the whole program in track mode: after a good song, a damaged one whose
// message is answered (Cancel, or OK where nothing can be retried) leaves the main window empty:
// no title, no length, the track panel shut with an empty grid, nothing to play, to add to the
// favourites or to take notes on; the next good song fills it again.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "companions/keyboard/keyboard_window.h"
#include "player/mainwindow/main_window.h"
#include "playlist/playlist_window.h"
#include "list_window_table.h"
#include "program_run.h"
#include "support/smf_builder.h"

namespace {
QString writeFile(const QString& name, const QByteArray& bytes) {
  const QString path = qvtest::tempPath("failed-open/" + name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

QByteArray goodSong() {
  qvtest::TrackBytes t;
  t.meta(0, 3, "Melody").program(0, 1, 40).program(0, 2, 33);
  for (int i = 0; i < 4; ++i) t.on(0, 1, 60 + i).off(96, 1, 60 + i);
  t.end();
  return qvtest::song(1, 96, {t});
}
}  // namespace

TEST(ProgramFailedOpen, ADamagedSongAfterAGoodOneLeavesTheWindowEmpty) {
  struct Case {
    const char* what;
    QByteArray bytes;
    bool mediaPlayerReadsIt;  // false: measuring fails (Retry/Cancel); true: the song engine refuses it
  };
  const QByteArray good = goodSong();
  const Case cases[] = {
      {"unreadable by the media player", good.left(30), false},
      {"a header the song engine refuses", QByteArray("MThd\0\0\0\2\0", 9), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDeviceProgram run;
    run.services.saveSetting("UserDef", "SWEDIT", "-1");
    run.start({});
    MainWindow& main = *run.program->mainWindow();
    const QString goodPath = writeFile("good.mid", good);
    const QString damaged = writeFile("damaged.mid", c.bytes);
    run.playable(goodPath);
    if (c.mediaPlayerReadsIt) run.playable(damaged);

    run.program->openMediaFile(goodPath, OpenRequest::ListInRecent, 0, false);
    main.stopButtonClicked();
    ASSERT_TRUE(run.program->mainWindow()->trackPanelShown);
    ASSERT_EQ(main.trackGrid()->rowCount(), 2);
    ASSERT_EQ(main.label("songTitleLabel")->text(), " good.mid");

    run.boxes->shown.clear();
    run.program->openMediaFile(damaged, OpenRequest::ListInRecent, 0, false);  // no answer scripted: Cancel, or OK
    ASSERT_EQ(run.boxes->shown.size(), 1u);
    EXPECT_TRUE(run.boxes->shown[0].text.contains("damaged.mid")) << qPrintable(run.boxes->shown[0].text);
    EXPECT_EQ(main.label("songTitleLabel")->text(), "");
    EXPECT_EQ(main.label("songTitleLabel")->toolTip(), "");
    EXPECT_EQ(main.label("totalTimeLabel")->text(), "");
    EXPECT_EQ(main.label("runningTimeLabel")->text(), "");
    EXPECT_FALSE(run.program->mainWindow()->trackPanelShown);
    EXPECT_EQ(main.trackGrid()->rowCount(), 0);
    EXPECT_EQ(run.program->transport()->currentFile(), "");
    for (const char* n : {"playButton", "notepadButton", "tracksButton"})
      EXPECT_FALSE(main.control(n)->isEnabled()) << n;
    EXPECT_FALSE(main.action("addFavouriteItem")->isEnabled());
    ASSERT_NE(main.taskbarWindow, nullptr);
    EXPECT_EQ(main.taskbarWindow->windowTitle(), " Quavermoor");

    // The next good song fills the window again.
    run.program->openMediaFile(goodPath, OpenRequest::ListInRecent, 0, false);
    main.stopButtonClicked();
    EXPECT_TRUE(run.program->mainWindow()->trackPanelShown);
    EXPECT_EQ(main.trackGrid()->rowCount(), 2);
    EXPECT_EQ(main.label("songTitleLabel")->text(), " good.mid");
    EXPECT_EQ(run.program->transport()->currentFile(), goodPath);
    main.closeButtonClicked();
  }
}

// `quavermoor cdda://` with no drive (the fake CD device sees no disc): the same "Not Ready" as the
// menu's CD command, once the main window is up. Cancel leaves an ordinary player: no entry in the
// playlist, repeat and playlist mode off, and no end of the program waiting on a medium.
TEST(ProgramFailedOpen, ACommandLineCdWithNoDriveSaysNotReadyAsTheCdCommandDoes) {
  FakeDeviceProgram run;
  run.boxes->answers = {MsgResult::Retry, MsgResult::Cancel};
  run.start({QStringLiteral("cdda://")});
  ASSERT_FALSE(run.program->programEnding());
  MainWindow& main = *run.program->mainWindow();
  ASSERT_EQ(run.boxes->shown.size(), 2u);  // asked again after Retry
  for (const MsgBoxRequest& b : run.boxes->shown) {
    EXPECT_TRUE(b.text.endsWith(" Not Ready ...")) << qPrintable(b.text);
    EXPECT_EQ(b.buttons, MsgButtons::RetryCancel);
  }
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(run.program->playlist().count(), 0);
  EXPECT_FALSE(run.program->repeatOn());
  EXPECT_FALSE(main.transport()->autoMode());
  EXPECT_TRUE(main.transport()->currentFile().isEmpty());

  // The menu's CD command says the same.
  run.boxes->answers = {MsgResult::Cancel};
  main.action(QStringLiteral("openCdItem"))->trigger();
  ASSERT_EQ(run.boxes->shown.size(), 3u);
  EXPECT_EQ(run.boxes->shown[2].text, run.boxes->shown[0].text);
}

// After "Not Found !" the window still names the file before it (as the open rules say), but
// nothing is loaded: Play is off, and Space, which plays where Play would and else pauses, has
// nothing to pause. In every window it leaves the player as it is: no paused lamps, and no
// second Space playing the earlier file with no title.
TEST(ProgramFailedOpen, SpaceAfterAFileNotFoundPausesAndPlaysNothingInAnyWindow) {
  struct Case {
    const char* window;
    std::function<QWidget*(FakeDeviceProgram&)> shown;
  };
  const Case cases[] = {
      {"main", [](FakeDeviceProgram& run) -> QWidget* { return run.program->mainWindow(); }},
      {"playlist",
       [](FakeDeviceProgram& run) -> QWidget* {
         if (!run.program->playlist().playlistShown) run.program->mainWindow()->button("playlistButton")->click();
         return run.program->playlistWindowOf();
       }},
      {"keyboard",
       [](FakeDeviceProgram& run) -> QWidget* {
         if (!run.program->mainWindow()->keyboardShown) run.program->mainWindow()->button("keyboardButton")->click();
         return run.program->keyboardWindowOf();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    FakeDeviceProgram run;
    run.start({});
    MainWindow& main = *run.program->mainWindow();
    PlayerTransport& t = *run.program->transport();
    const QString tone = qvtable::copyTone(qvtest::tempPath("failed-open/tone.wav"));
    run.playable(tone, 30);
    run.program->openMediaFile(tone, OpenRequest::ListInRecent, 0, false);
    ASSERT_TRUE(t.clockRunning());
    run.program->openMediaFile(qvtest::tempPath("failed-open/gone.wav"), OpenRequest::ListInRecent, 0, false);
    ASSERT_EQ(run.boxes->shown.size(), 1u);
    ASSERT_FALSE(main.control("playButton")->isEnabled());
    QWidget* w = c.shown(run);
    ASSERT_NE(w, nullptr);
    for (int press = 1; press <= 2; ++press) {
      SCOPED_TRACE(press);
      qvtable::key(w, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
      EXPECT_EQ(t.state(), TransportState::Idle);
      EXPECT_FALSE(t.clockRunning());
      EXPECT_EQ(main.lamp("pauseLamp"), QColor(0xE0, 0xE0, 0xE0));
      EXPECT_EQ(main.lamp("playLamp"), QColor(0xE0, 0xE0, 0xE0));
    }
    main.closeButtonClicked();
  }
}
