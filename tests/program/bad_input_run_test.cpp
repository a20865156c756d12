// The whole program given inputs that are not what they claim: it tells the user and never waits.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/file_messages.h"
#include "platform/smf_fixture.h"
#include "program_run.h"
#include "support/test_env.h"

TEST(BadInputRun, AFifoATextFileOrAnImpossibleWaveOnTheCommandLineIsToldAndNothingWaits) {
  const QString fifo = qvtest::tempPath("in/song.mid");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString text = mediatest::writeFile(qvtest::tempPath("in/list.mp3"),
                                            QByteArray("This is a shopping list, not a song.\n").repeated(40));
  // A wave header of 0 channels once sent the decoder into a loop that never ended.
  const QString noChannels = qvtest::fixture("media/no-channels.wav");
  struct Case { QString file; MessageText message; } cases[] = {
      {fifo, kMsgNotRegularFile}, {text, kMsgBadContent}, {noChannels, kMsgBadContent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    WholeProgram program;
    auto* boxes = qvtest::installFake<FakeMessageBoxes>(program.services, &Services::setMessageBoxes);
    QElapsedTimer clock;
    clock.start();
    program.start({c.file});
    // Waiting for ever is the fault; the limit leaves room for a busy machine starting GStreamer.
    while (boxes->shown.empty() && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.startsWith(QString::fromUtf8(c.message.english)));
    EXPECT_TRUE(boxes->shown[0].text.endsWith(c.file));
    EXPECT_EQ(boxes->shown[0].buttons, MsgButtons::Ok);
  }
}
