#include <gtest/gtest.h>

#include "playlist/playlist_line.h"

namespace {
QString pad(const QString& s, int n) { return s.leftJustified(n, ' '); }
}

TEST(PlaylistLine, BuildsFixedColumns) {
  struct Case {
    int n;
    QString xfile, xtim, expected;
  };
  const QString t35 = QString("abcdefghijklmnopqrstuvwxyz012345678");  // 35 characters
  const QString t50 = t35 + "ABCDEFGHIJKLMNO";
  const std::vector<Case> cases = {
      {1, "/m/song.mp3", " 3'05\"", "1. " + pad("song.mp3", 37) + " 3'05\"" + QString(6, ' ') + "/m/song.mp3"},
      // Entry 100: the blank in front of the length takes the title's 35th character.
      {100, "/m/" + t35, " 3'05\"", "100. " + t35.left(34) + " " + " 3'05\"" + QString(8, ' ') + "/m/" + t35},
      {1, "/m/" + t50, "12'40\"", "1. " + pad(t35, 37) + "12'40\"" + QString(6, ' ') + "/m/" + t50},
      {12, "/x/a.mid", "", "12. " + pad("a.mid", 42) + QString(7, ' ') + "/x/a.mid"},
      {1, "  /x/gone.mp3 ", " -- - ", "1. " + pad("gone.mp3", 37) + " -- - " + QString(6, ' ') + "/x/gone.mp3"},
      {1, "CD Track 12", "", "1. " + pad("CD Track 12", 43) + QString(6, ' ') + "CD 12"},
      {3, "CD 7", " 4'00\"", "3. " + pad("CD 7", 37) + " 4'00\"" + QString(6, ' ') + "CD 7"},
      // A bare name goes into the current folder.
      {1, "a.mid", "", "1. " + pad("a.mid", 43) + QString(6, ' ') + "/x/a.mid"},
  };
  for (const auto& c : cases) {
    const QString got = PlaylistLine::build(c.n, c.xfile, c.xtim, "/x");
    EXPECT_EQ(got, c.expected) << c.xfile.toStdString();
    EXPECT_EQ(got.size(), QString::number(c.n).size() + 51 + PlaylistLine::pathOf(got).size());
  }
  const QString first = PlaylistLine::build(1, "/m/song.mp3", " 3'05\"", "/x");
  EXPECT_EQ(first.indexOf("/m/"), 52);  // column 53
  EXPECT_EQ(PlaylistLine::lengthColumns(first), " 3'05");
  EXPECT_EQ(PlaylistLine::numberOf(first), "1");
}

TEST(PlaylistLine, DurationTexts) {
  EXPECT_EQ(durationText(0, true), " 0'00\"");
  EXPECT_EQ(durationText(185000, true), " 3'05\"");
  EXPECT_EQ(durationText(760000, true), "12'40\"");
  EXPECT_EQ(durationText(599999, true), " 9'59\"");
  EXPECT_EQ(durationText(185000, false), "3'05\"");
  EXPECT_EQ(durationText(6000000, true), "100'00\"");
  EXPECT_EQ(lengthFromClockText(" 3' 05\" "), "3'05\"");
}

// A renumbered entry is laid out afresh: its length still ends in column 46 and its path follows
// the number's width (a line is never shifted by hand).
TEST(PlaylistLine, RenumberKeepsLengthOnColumn46) {
  PlaylistEntry ten = PlaylistLine::entryFor(10, "/m/ten.mp3", " 3'05\"", "/x");
  ten.number = 9;
  const QString nine = PlaylistLine::format(ten);
  EXPECT_TRUE(nine.startsWith("9. ten.mp3"));
  EXPECT_EQ(nine.mid(40, 6), " 3'05\"");
  EXPECT_EQ(nine.indexOf("/m/"), 52);
  PlaylistEntry n99 = PlaylistLine::entryFor(99, "/m/x.mp3", "12'40\"", "/x");
  n99.number = 100;
  const QString n100 = PlaylistLine::format(n99);
  EXPECT_TRUE(n100.startsWith("100. x.mp3"));
  EXPECT_EQ(n100.mid(40, 6), "12'40\"");
  EXPECT_EQ(PlaylistLine::pathOf(n100), "/m/x.mp3");
}

// Every line the program writes reads back as the entry it was made from, byte for byte; lines
// of old stored copies (renumbered in place, so their path stands further right) keep their
// number, title, length and path.
TEST(PlaylistLine, StoredLinesReadBackAsTheirEntries) {
  const QString t35 = QString("abcdefghijklmnopqrstuvwxyz012345678");
  struct Case {
    int n;
    QString xfile, xtim;
  };
  const std::vector<Case> cases = {
      {1, "/m/song.mp3", " 3'05\""},      {1, "/m/song.mp3", "3'05\""},   {100, "/m/" + t35, " 3'05\""},
      {100, "/m/" + t35, "3'05\""},       {1, "/m/" + t35 + "XYZ", "12'40\""}, {12, "/x/a.mid", ""},
      {1, "/x/gone.mp3", " -- - "},        {1, "CD Track 12", ""},         {3, "CD 7", " 4'00\""},
      {1000, "/m/" + t35, "125'30\""},    {7, "/m/a b  .mp3", " 0'00\""},  {9999, "/m/" + t35, " -- - "},
  };
  for (const auto& c : cases) {
    const PlaylistEntry e = PlaylistLine::entryFor(c.n, c.xfile, c.xtim, "/x");
    const QString line = PlaylistLine::format(e);
    const PlaylistEntry back = PlaylistLine::parse(line);
    EXPECT_EQ(PlaylistLine::format(back), line) << line.toStdString();
    EXPECT_EQ(back.path, e.path);
    EXPECT_EQ(back.number, c.n);
    EXPECT_EQ(back.length.trimmed(), c.xtim.trimmed()) << line.toStdString();
    EXPECT_EQ(PlaylistLine::shown(back), line.left(46));
  }
  // An old line renumbered in place: entry 10 made entry 9, its path one column further right.
  const QString old = "9. ten.mp3" + QString(30, ' ') + " 3'05\"" + QString(7, ' ') + "/m/ten.mp3";
  const PlaylistEntry e = PlaylistLine::parse(old);
  EXPECT_EQ(e.number, 9);
  EXPECT_EQ(e.title, "ten.mp3");
  EXPECT_EQ(e.length, " 3'05\"");
  EXPECT_EQ(e.path, "/m/ten.mp3");
  EXPECT_EQ(PlaylistLine::parse("garbage").path, "");
}

// Every boundary of the length text: the seconds under and at 10, the minute, the 10 minutes
// that end the leading blank; each length stands on column 46 of its line and reads back as the
// whole seconds it shows.
TEST(PlaylistLine, LengthsAtTheirBoundariesShowAndReadBackTheirWholeSeconds) {
  struct Case {
    qint64 ms;
    const char* blanked;  // with the leading blank the list shows
    const char* bare;
  };
  const Case cases[] = {
      {0, " 0'00\"", "0'00\""},       {999, " 0'00\"", "0'00\""},     {1000, " 0'01\"", "0'01\""},
      {9999, " 0'09\"", "0'09\""},    {10000, " 0'10\"", "0'10\""},   {10999, " 0'10\"", "0'10\""},
      {59999, " 0'59\"", "0'59\""},   {60000, " 1'00\"", "1'00\""},   {69999, " 1'09\"", "1'09\""},
      {70000, " 1'10\"", "1'10\""},   {599999, " 9'59\"", "9'59\""},  {600000, "10'00\"", "10'00\""},
      {609999, "10'09\"", "10'09\""}, {610000, "10'10\"", "10'10\""}, {5999999, "99'59\"", "99'59\""},
      {-1, " 0'00\"", "0'00\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(durationText(c.ms, true), c.blanked);
    EXPECT_EQ(durationText(c.ms, false), c.bare);
    const qint64 whole = std::max<qint64>(c.ms, 0) / 1000 * 1000;
    EXPECT_EQ(durationTextMs(c.blanked), whole);
    EXPECT_EQ(durationTextMs(c.bare), whole);
    const QString line = PlaylistLine::build(7, "/m/song.mp3", c.blanked, "/x");
    EXPECT_EQ(line.mid(40, 6), c.blanked);
    EXPECT_EQ(PlaylistLine::lengthField(line), QString(c.bare));
    EXPECT_EQ(PlaylistLine::lengthMsOf(line), whole);
  }
}
