// The whole program with its playlist: a playlist named on the command line is loaded, and its
// entries play in turn.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include "player/transport/player_transport.h"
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
  run.start({list});

  // Loaded as the playlist once the file is read, in playlist mode with repeat on; loading selects
  // the first entry, which opens it.
  ASSERT_TRUE(qvtest::waitUntil([&] { return !run.program->playlist().reading; }));
  ASSERT_EQ(run.program->playlist().count(), 2);
  EXPECT_EQ(run.program->playlist().pathAt(0), first);
  EXPECT_EQ(run.program->playlist().pathAt(1), second);
  EXPECT_TRUE(run.program->playlist().playlistMode);
  EXPECT_TRUE(run.program->transport()->repeatOn());
  EXPECT_EQ(run.program->transport()->currentFile(), first);

  // At its end the second follows.
  QElapsedTimer waited;
  waited.start();
  while (run.program->transport()->currentFile() != second && waited.elapsed() < 15000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(run.program->transport()->currentFile(), second);
  EXPECT_EQ(run.end->calls, 0);  // a playlist start is no command-line medium: the program stays
}
