// Opens that overlap other commands in time: a song long enough to be read on a worker keeps the
// window greyed while the event loop runs on, and what the user does meanwhile (another song, the
// program's end, the window minimised) acts at once, with nothing of the long song left behind.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTableWidget>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "engine/song_engine.h"
#include "player/mainwindow/main_window.h"
#include "player/transport/player_transport.h"
#include "program/program_run.h"
#include "support/smf_builder.h"

namespace {
QString writeSong(const QString& name, const qvtest::TrackBytes& track) {
  const QString path = qvtest::tempPath("overlap/" + name);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(qvtest::song(1, 480, {track}));
  return path;
}

// Over a megabyte of notes on channel 3 (a violin): read on a worker.
QString longSong() {
  qvtest::TrackBytes t;
  t.meta(0, 3, "Long").program(0, 3, 40);
  for (int i = 0; i < 160000; ++i) t.on(0, 3, 60 + i % 12).off(1, 3, 60 + i % 12);
  t.end();
  return writeSong("long.mid", t);
}

// A few notes on channel 5 (a piano).
QString shortSong() {
  qvtest::TrackBytes t;
  t.meta(0, 3, "Short").program(0, 5, 0);
  for (int i = 0; i < 4; ++i) t.on(0, 5, 64).off(240, 5, 64);
  t.end();
  return writeSong("short.mid", t);
}

// The whole program in track mode on fake devices, the two songs measured by its media players.
struct OverlapRun : FakeDeviceProgram {
  const QString longPath = longSong(), shortPath = shortSong();
  OverlapRun() {
    services.saveSetting("UserDef", "SWEDIT", "-1");
    start({});
    playable(longPath, 300);
    playable(shortPath, 2);
  }
  PlayerTransport& transport() { return *program->transport(); }
  MainWindow& main() { return *program->mainWindow(); }
  // The long song's open, still reading it.
  void openLong() {
    program->openMediaFile(longPath, OpenRequest::ListInRecent, 0, false);
    ASSERT_TRUE(transport().openInProgress());
    ASSERT_TRUE(transport().busy());
    EXPECT_FALSE(main().isEnabled());  // greyed while it reads
  }
  // Every read under way has landed (and, for an open given up, been dropped).
  void readsLanded() {
    QThreadPool::globalInstance()->waitForDone();
    qvtest::waitUntil([] { return false; }, 50);
  }
};
}  // namespace

// The user picks a recent song while a long one is still being read: the recent one opens, and
// neither its title, its length nor its channels hold anything of the long one, even once the long
// one's read has landed.
TEST(OpenOverlap, ASongChosenWhileALongOneIsReadWinsWithNothingOfTheLongOne) {
  OverlapRun run;
  run.program->openMediaFile(run.shortPath, OpenRequest::ListInRecent, 0, false);  // now among the recent files
  ASSERT_EQ(run.transport().loadedSong(), run.shortPath);
  run.openLong();
  QAction* recent = nullptr;
  for (QAction* a : run.main().recentMenu()->actions())
    if (a->data().toString() == run.shortPath) recent = a;
  ASSERT_NE(recent, nullptr);
  recent->trigger();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !run.transport().openInProgress(); }));
  run.readsLanded();

  PlayerTransport& t = run.transport();
  EXPECT_EQ(t.loadedSong(), run.shortPath);
  EXPECT_EQ(t.title(), " short.mid");
  EXPECT_EQ(t.lengthMs(), 2000);
  EXPECT_TRUE(t.state() == TransportState::Ready || t.state() == TransportState::Playing);
  EXPECT_TRUE(run.main().isEnabled());
  const ChannelStateTable& c = run.program->songEngine().channels();
  EXPECT_EQ(c.channel(3).songProgram, std::nullopt);
  EXPECT_EQ(c.channel(3).gridRow, std::nullopt);
  EXPECT_EQ(c.channel(5).songProgram, 0);
  ASSERT_EQ(run.main().trackGrid()->rowCount(), 1);
  EXPECT_EQ(run.main().trackGrid()->item(0, 1)->text(), "1. Short");
}

// The user ends the program while a long song is being read: it ends at once, nothing of the song
// is loaded or played afterwards, and no box comes up.
TEST(OpenOverlap, TheProgramEndsAtOnceWhileALongSongIsRead) {
  OverlapRun run;
  run.openLong();
  run.main().closeButtonClicked();
  EXPECT_EQ(run.end->calls, 1);
  EXPECT_FALSE(run.transport().openInProgress());
  run.readsLanded();
  EXPECT_TRUE(run.transport().loadedSong().isEmpty());
  EXPECT_FALSE(run.program->songEngine().songReady());
  EXPECT_TRUE(run.notes().empty());
  EXPECT_TRUE(run.boxes->shown.empty());
}

// The window is minimised while a long song is read, and the song comes up ready in the track
// panel; restored, the window has the track panel's width.
TEST(OpenOverlap, AWindowMinimisedWhileALongSongIsReadComesBackWithItsTrackPanel) {
  OverlapRun run;
  run.openLong();
  run.main().showMinimized();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !run.transport().openInProgress(); }));
  EXPECT_EQ(run.transport().loadedSong(), run.longPath);
  EXPECT_TRUE(run.program->songEngine().songReady());
  run.main().showNormal();
  qvtest::waitUntil([&] { return !run.main().isMinimized(); }, 2000);
  EXPECT_TRUE(run.main().trackPanelShown);
  EXPECT_EQ(run.main().geometryTw().width(), 11850);
  EXPECT_EQ(run.main().trackGrid()->rowCount(), 1);
  EXPECT_EQ(run.main().trackGrid()->item(0, 1)->text(), "1. Long");
}
