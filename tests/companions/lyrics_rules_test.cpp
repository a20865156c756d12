// The lyrics window's rules without the window: text size, the printed block, the shown lines,
// the layout at each size and state, where it opens, the grip, and its keys.
#include <gtest/gtest.h>

#include "companions/lyrics/lyrics_host.h"
#include "companions/lyrics/lyrics_layout.h"
#include "companions/lyrics/lyrics_texts.h"
#include "engine/song_texts.h"
#include "windows/tool_window.h"

TEST(LyricsRules, TextSize) {
  EXPECT_EQ(lyricsFontSizeOf(""), 8);
  EXPECT_EQ(lyricsFontSizeOf("abc"), 8);
  EXPECT_EQ(lyricsFontSizeOf("0"), 8);
  EXPECT_EQ(lyricsFontSizeOf("-3"), 8);
  EXPECT_EQ(lyricsFontSizeOf("12"), 12);
  EXPECT_EQ(lyricsFontSizeOf("9.5"), 9.5);
  EXPECT_EQ(lyricsFontSizeOf(" 9,5 "), 9.5);
  // Below 22 each step adds a point, so the last step may end above 22; from 22 nothing.
  EXPECT_EQ(largerFontSize(21.5), 22.5);
  EXPECT_EQ(largerFontSize(22.5), 22.5);
  EXPECT_EQ(largerFontSize(22), 22);
  EXPECT_EQ(smallerFontSize(2), 1);
  EXPECT_EQ(smallerFontSize(1.5), 1.5);
  EXPECT_EQ(smallerFontSize(8), 7);
}

TEST(LyricsRules, PrintedBlockAndEmptyLyrics) {
  LyricsContent c;
  c.showSongTexts({"", " No Copyright Info founded ...", false});
  EXPECT_EQ(c.printText(" song.mid", "/m/song.mid"),
            "File :  song.mid\r\n\r\n(/m/song.mid)\r\n\r\n\r\n\r\n\r\n\r\n No Copyright Info founded ...\r\n");
  c.showSongTexts({"Hel\r\nlo", "(c) 1999", true});
  EXPECT_EQ(c.printText("t", "p"), "File : t\r\n\r\n(p)\r\n\r\n\r\nHel\r\nlo\r\n\r\n\r\n(c) 1999\r\n");
  EXPECT_TRUE(c.printEnabled());
  // No lyrics leave the print button as it was.
  c.showSongTexts({"No Lyrics founded ...", "x", false});
  EXPECT_TRUE(c.printEnabled());
}

TEST(LyricsRules, DisplayLines) {
  EXPECT_EQ(displayLines(""), QStringList{""});
  EXPECT_EQ(displayLines("a\r\nb\rc\nd\r\n"), QStringList({"a", "b", "c", "d", ""}));
  EXPECT_EQ(displayLines(QString("a\tb") + QChar(0) + QChar(7) + "c"), QStringList{"a\tbc"});
  // A huge line is broken at a blank near the limit, or at the limit.
  const QStringList words = displayLines(QString("abcd ").repeated(50), 100);
  ASSERT_EQ(words.size(), 3);
  EXPECT_EQ(words[0], QString("abcd ").repeated(20));
  EXPECT_EQ(words.join(""), QString("abcd ").repeated(50));
  const QStringList hard = displayLines(QString(250, 'x'), 100);
  EXPECT_EQ(hard, QStringList({QString(100, 'x'), QString(100, 'x'), QString(50, 'x')}));
  // Never between the two halves of one character.
  const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // a G clef, two UTF-16 units
  const QStringList split = displayLines(QString(99, 'x') + clef + "y", 100);
  EXPECT_EQ(split[0], QString(99, 'x'));
  EXPECT_EQ(split[1], clef + "y");
  // A limit narrower than one such character ends all the same, the pair kept whole.
  EXPECT_EQ(displayLines(clef + "a" + clef, 1), QStringList({clef, "a", clef}));
  EXPECT_EQ(displayLines("ab", 0), QStringList({"a", "b"}));
}

TEST(LyricsRules, LayoutAtEachSizeAndState) {
  LyricsBoxes b;
  LyricsLayout l = lyricsLayout(6495, 3360, false, false, b);
  EXPECT_EQ(l.exitLeft, 6195);
  EXPECT_EQ(l.maxLeft, 5985);
  EXPECT_EQ(l.barLeft, 5775);
  EXPECT_EQ(l.captionLeft, (6495 - 5475) / 2);
  EXPECT_EQ(l.corner, QPoint(6275, 3140));
  EXPECT_EQ(b.lyricWidth, 6305);
  EXPECT_EQ(b.lyricHeight, 2580);
  EXPECT_EQ(b.copyrightWidth, 5070);
  EXPECT_EQ(b.copyrightTop, 2930);
  EXPECT_EQ(l.buttonsTop, 2945);
  EXPECT_TRUE(b.bottomRowShown);

  // Rolled up: the caption at 500, the strip's buttons overlapping by 10, no bottom row.
  l = lyricsLayout(1830, 300, false, true, b);
  EXPECT_EQ(l.captionLeft, 500);
  EXPECT_EQ(l.maxLeft, 1530 - 200);
  EXPECT_EQ(l.barLeft, 1330 - 200);
  EXPECT_FALSE(b.bottomRowShown);

  // Maximised: copyright at 360, lyrics at 730 down to 780 from the bottom; the row as it was.
  LyricsBoxes m;
  l = lyricsLayout(28800, 15000, true, false, m);
  EXPECT_EQ(m.copyrightTop, 360);
  EXPECT_EQ(m.lyricTop, 730);
  EXPECT_EQ(m.lyricHeight, 15000 - 780);
  EXPECT_EQ(l.ruleWidth, 28800);
  EXPECT_TRUE(m.bottomRowShown);

  // 480 high or less: no bottom row; 190 wide or less: the widths stay.
  LyricsBoxes s;
  lyricsLayout(180, 480, false, false, s);
  EXPECT_FALSE(s.bottomRowShown);
  EXPECT_EQ(s.lyricWidth, 6305);
}

TEST(LyricsRules, PlacesAndGrip) {
  LyricsSurroundings s;
  s.screen = QRect(0, 0, 12000, 9000);
  s.mainWindow = QRect(1000, 1000, 11850, 4000);
  const QSize size(6495, 3360);
  s.trackPanelMode = true;
  EXPECT_EQ(lyricsCreationPlace(s, QPoint(0, 0), size), QPoint(1000 + 11850 - 6495, 5060));
  s.trackPanelMode = false;
  s.playlist = {true, true, false, QRect(1000, 5060, 5355, 3360)};
  EXPECT_EQ(lyricsCreationPlace(s, QPoint(0, 0), size), QPoint(6355, 5060));
  EXPECT_EQ(lyricsShowPlace(s, QPoint(0, 0), size), QPoint(6355, 5060));
  s.playlist.shown = false;
  EXPECT_EQ(lyricsCreationPlace(s, QPoint(77, 0), size), QPoint(77, 5060));
  // Near the screen's bottom: above the main window, never above 100 at creation (0 when shown).
  s.mainWindow = QRect(1000, 2000, 4800, 6000);
  EXPECT_EQ(lyricsCreationPlace(s, QPoint(0, 0), size), QPoint(0, 100));
  EXPECT_EQ(lyricsShowPlace(s, QPoint(0, 0), size), QPoint(0, 0));
  s.mainWindow = QRect(1000, 5000, 4800, 1000);
  EXPECT_EQ(lyricsShowPlace(s, QPoint(0, 0), size), QPoint(0, 5000 - 3360));

  // Unrolled, it comes back on the screen by the tool windows' rule.
  EXPECT_EQ(unrollPosition(QPoint(9000, 8000), size, s.screen), QPoint(12000 - 6495, 9000 - 3360));
  EXPECT_EQ(unrollPosition(QPoint(10, 20), size, s.screen), QPoint(10, 20));
  // A side that would not exceed its minimum keeps its size; the other still changes.
  EXPECT_EQ(lyricsGripSize(QSize(6495, 3360), QPoint(-6100, 500)), QSize(6495, 3860));
  EXPECT_EQ(lyricsGripSize(QSize(6495, 3360), QPoint(300, -3200)), QSize(6795, 3360));
}
