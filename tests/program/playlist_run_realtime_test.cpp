// The whole program with its playlist: a playlist named on the command line is loaded, and its
// entries play in turn.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include "program_run.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "support/test_env.h"

TEST(ProgramRun, ACommandLinePlaylistLoadsAndItsEntriesPlayInTurn) {
  const QString first = qvtest::fixture("media/tone.wav");
  const QString second = qvtest::fixture("media/stereo.wav");
  const QString list = qvtest::tempPath("run/two.m3u");
  {
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#EXTM3U\n" + first + "\n" + second + "\n").toUtf8());
  }
  WholeProgram run;
  Techmod2& tm = run.tm;
  run.start({list});

  // Loaded as the playlist, in playlist mode with repeat on; loading selects the first entry,
  // which opens it.
  ASSERT_EQ(Playlist_Of(tm).count(), 2);
  EXPECT_EQ(Playlist_Of(tm).pathAt(0), first);
  EXPECT_EQ(Playlist_Of(tm).pathAt(1), second);
  EXPECT_TRUE(tm.PlaylistMode);
  EXPECT_TRUE(tm.RepeatOn);
  EXPECT_EQ(tm.CurrentFile, first);

  // At its end the second follows.
  QElapsedTimer waited;
  waited.start();
  while (tm.CurrentFile != second && waited.elapsed() < 15000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(tm.CurrentFile, second);
  EXPECT_EQ(run.end->calls, 0);  // a playlist start is no command-line medium: the program stays
}
