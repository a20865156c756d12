#include <QFile>

#include "app/file_messages.h"
#include "platform/smf_fixture.h"
#include "playlist/entry_length_update.h"
#include "playlist/playlist_files.h"
#include "playlist/playlist_line.h"
#include "playlist_fixture.h"
#include "support/playlist_load.h"

// A playlist that is not loaded says why, and the list stays as it was.
TEST_F(PlaylistTest, APlaylistThatIsNotLoadedSaysWhyAndKeepsTheList) {
  model().setLines({PlaylistLine::build(1, "/m/kept.mp3", " 3'05\"", "/")});
  const QString junk = mediatest::writeFile(qvtest::tempPath("junk.pls"), QByteArray(4096, '\0'));
  const QString big = qvtest::tempPath("big.m3u");
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(kMaxPlaylistBytes + 1));
  }
  EXPECT_FALSE(qvtest::loadPlaylistNow(model(), junk, QString()));
  EXPECT_FALSE(qvtest::loadPlaylistNow(model(), big, QString()));
  EXPECT_FALSE(qvtest::loadPlaylistNow(model(), qvtest::tempPath("none.pls"), QString()));  // its callers say "not found"
  ASSERT_EQ(boxes->shown.size(), 2u);
  EXPECT_TRUE(boxes->shown[0].text.startsWith(QString::fromUtf8(kMsgPlaylistNotText.english)));
  EXPECT_TRUE(boxes->shown[0].text.endsWith(junk));
  EXPECT_TRUE(boxes->shown[1].text.startsWith(QString::fromUtf8(kMsgPlaylistTooLarge.english)));
  ASSERT_EQ(model().count(), 1);
  EXPECT_EQ(PlaylistLine::pathOf(model().line(0)), "/m/kept.mp3");
}

// The length playing found replaces the measure on every entry of that file, nothing else.
TEST_F(PlaylistTest, ThePlayedLengthReplacesTheMeasure) {
  PlaylistModel& m = model();
  m.setLines({PlaylistLine::build(1, "/m/a.mp3", " 0'02\"", "/"), PlaylistLine::build(2, "/m/b.mp3", " 0'02\"", "/"),
              PlaylistLine::build(13, "/m/a.mp3", " 0'02\"", "/")});
  EXPECT_EQ(setEntryLength(m, "/m/a.mp3", 6100), 2);
  EXPECT_EQ(m.line(0), PlaylistLine::build(1, "/m/a.mp3", " 0'06\"", "/"));
  EXPECT_EQ(m.line(2), PlaylistLine::build(13, "/m/a.mp3", " 0'06\"", "/"));
  EXPECT_EQ(PlaylistLine::lengthField(m.line(1)), "0'02\"");
  EXPECT_EQ(setEntryLength(m, "/m/a.mp3", 6900), 0);    // the same text: nothing to change
}
