#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/file_messages.h"
#include "app/services.h"
#include "player/media/open_failure_text.h"
#include "support/test_env.h"

// Which box an open that failed shows: a file that was read and is no valid file of its kind
// says so with its name and offers no retry; the drive message stays for real read errors.
TEST(OpenFailureText, EachKindOfFailureHasItsOwnBox) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  struct Case { OpenFailure kind; const char* starts; bool retry; } cases[] = {
      {OpenFailure::BadContent, kMsgBadContent.english, false},
      {OpenFailure::NotRegular, kMsgNotRegularFile.english, false},
      {OpenFailure::NotFound, "File /m/song.mp3 Not Found !", false},
      {OpenFailure::NotReady, "Drive ", true},
      {OpenFailure::Other, "ERROR reading Drive", true},
  };
  for (const Case& c : cases) {
    const OpenFailureText t = openFailureText(services, c.kind, "/m/song.mp3", "/m/song.mp3");
    EXPECT_TRUE(t.text.startsWith(QString::fromUtf8(c.starts))) << t.text.toStdString();
    EXPECT_EQ(t.retry, c.retry) << int(c.kind);
    EXPECT_TRUE(t.text.contains("/m/song.mp3") || c.kind == OpenFailure::NotReady) << int(c.kind);
  }
  // The song reader's errors: content faults never offer a retry.
  for (MidiFileError e : {MidiFileError::NotMidi, MidiFileError::BadHeader, MidiFileError::BadDivision,
                          MidiFileError::UnsupportedFormat, MidiFileError::TooLarge})
    EXPECT_EQ(songFailureKind(e), OpenFailure::BadContent) << int(e);
  EXPECT_EQ(songFailureKind(MidiFileError::ReadFailed), OpenFailure::NotReady);
  EXPECT_EQ(songFailureKind(MidiFileError::NotFound), OpenFailure::NotReady);
}

TEST(OpenFailureText, AFifoNamedAsASongIsRefusedAtOnce) {
  const QString fifo = qvtest::tempPath("song.mid");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EQ(checkReadable(fifo), OpenFailure::NotRegular);
  EXPECT_EQ(checkReadable(qvtest::tempRoot()), OpenFailure::Other);   // a folder keeps its own box
  EXPECT_EQ(checkReadable(qvtest::tempPath("none.mid")), OpenFailure::NotFound);
  Midifile song;
  EXPECT_FALSE(song.load(fifo));
}
