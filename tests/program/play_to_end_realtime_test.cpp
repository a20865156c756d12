// The whole program: a file named on the command line plays to its end and the program closes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include "player/transport/player_transport.h"
#include "program_run.h"
#include "platform/smf_fixture.h"
#include "support/test_env.h"

namespace {
// Six notes, a quarter note each at 120 bpm: 3000 ms.
QByteArray sixNotes() {
  using namespace mediatest;
  // The length 2 is given because the second byte is zero, which would end a plain C string.
  std::vector<Ev> ev{{0, QByteArray("\xC0\x00", 2)}};
  for (int i = 0; i < 6; ++i) {
    ev.push_back({0, QByteArray("\x90", 1) + char(60 + i) + char(100)});
    // The note off comes 96 ticks after its note on, one quarter at 96 ticks a quarter, so each
    // note starts as the last one ends: 6 x 500 ms = 3000 ms.
    ev.push_back({96, QByteArray("\x80", 1) + char(60 + i) + char(0)});
  }
  ev.push_back({0, endOfTrack()});
  return smf(1, 96, {track({{0, tempo(500000)}, {0, endOfTrack()}}), track(ev)});
}
}  // namespace

TEST(ProgramRun, ACommandLineFilePlaysToItsEndAndTheProgramCloses) {
  const QString song = mediatest::writeFile(qvtest::tempPath("run/song.mid"), sixNotes());
  struct Case { QString file; double lengthMs; };
  for (const Case& c : {Case{song, 3000}, Case{qvtest::fixture("media/tagged.mp3"), 1500}}) {
    WholeProgram program;
    FakeProgramEnd* end = program.end;
    QElapsedTimer run;
    run.start();
    program.start({c.file});
    while (end->calls == 0 && run.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(end->calls, 1) << c.file.toStdString();
    // A tenth is allowed for: the song must run at least 2700 ms and the mp3 1350 ms, so a program
    // that closes at once fails here.
    EXPECT_GE(run.elapsed(), c.lengthMs * 0.9) << c.file.toStdString();
    ASSERT_TRUE(program.program->transport());
    EXPECT_NEAR(program.program->transport()->lengthMs(), c.lengthMs, 80) << c.file.toStdString();
  }
}
