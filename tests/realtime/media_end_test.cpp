// A medium plays to the end its back end reports, not to the end its first frames promise.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <gtest/gtest.h>

#include "playlist/playlist_line.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "program/program_run.h"
#include "support/test_env.h"

namespace {
bool run(const QString& program, const QStringList& args) { return QProcess::execute(program, args) == 0; }

// 6 s of sound, loud noise first and near silence after, as a VBR MP3 without a Xing header: its
// first frames have a high bit rate, so a measure from them comes out far too short.
QString vbrWithoutXing() {
  const QString wav = qvtest::tempPath("mp3/vbr.wav"), mp3 = qvtest::tempPath("mp3/vbr.mp3");
  if (!run("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth", "1.5", "whitenoise", "pad", "0", "4.5"}) ||
      !run("lame", {"--quiet", "-V", "0", "-t", wav, mp3}))
    return {};
  return mp3;
}

// Two 3 s files joined with cat: the first one's header tells of 3 s.
QString joined() {
  const QString wav = qvtest::tempPath("mp3/part.wav"), part = qvtest::tempPath("mp3/part.mp3");
  const QString both = qvtest::tempPath("mp3/joined.mp3");
  if (!run("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth", "3", "sine", "440"}) ||
      !run("lame", {"--quiet", "-b", "128", wav, part}) ||
      !run("sh", {"-c", QStringLiteral("cat '%1' '%1' > '%2'").arg(part, both)}))
    return {};
  return both;
}
}  // namespace

TEST(MediaEnd, AnMp3LongerThanItsMeasurePlaysToItsRealEnd) {
  for (const QString& file : {vbrWithoutXing(), joined()}) {
    ASSERT_FALSE(file.isEmpty()) << "sox and lame make the files";
    WholeProgram program;
    QElapsedTimer clock;
    clock.start();
    // What the playlist shows when the medium has ended (the program's end empties it).
    QString lineAtEnd;
    PlaylistModel& list = program.program->playlist();
    QObject::connect(&list, &PlaylistModel::dataChanged, [&] { lineAtEnd = list.line(0); });
    program.start({file});
    ASSERT_TRUE(program.program->transport());
    const double measured = program.program->transport()->lengthMs();
    while (program.end->calls == 0 && clock.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    SCOPED_TRACE(file.toStdString() + " measured " + std::to_string(measured));
    EXPECT_EQ(program.end->calls, 1);
    // The whole 6 s played, and the shown length grew to it.
    EXPECT_GE(clock.elapsed(), 5500);
    ASSERT_TRUE(program.program->transport());
    EXPECT_GE(program.program->transport()->lengthMs(), 5500);
    // The playlist shows the length that playing found.
    const auto shown = PlaylistLine::lengthMsOf(lineAtEnd);
    ASSERT_TRUE(shown.has_value()) << lineAtEnd.toStdString();
    EXPECT_GE(*shown, 5000);
  }
}
