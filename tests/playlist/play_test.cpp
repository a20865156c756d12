#include <unistd.h>

#include "playlist_fixture.h"
#include "playlist/playlist_line.h"

class PlayTest : public PlaylistTest {
 protected:
  QStringList entries;
  // Entries 0..n-1; those in `missing` do not exist on disk.
  void make(int n, std::initializer_list<int> missing = {}) {
    for (int i = 0; i < n; ++i) {
      const bool gone = std::find(missing.begin(), missing.end(), i) != missing.end();
      const QString p = gone ? qvtest::tempPath(QString("gone%1.mp3").arg(i)) : file(QString("e%1.mp3").arg(i), 1000);
      entries << p;
      Aggiungi_Playlist(model(), p, " 0'01\"", "");
    }
  }
  QString lastOpened() const { return host.opened.empty() ? QString() : host.opened.back().first; }
};

TEST_F(PlayTest, NextSkipsMissingFilesAndWraps) {
  make(5, {2, 3});
  model().PlaylistIndex = 1;
  Play_Next(model());
  EXPECT_EQ(model().PlaylistIndex, 4);
  EXPECT_EQ(lastOpened(), entries[4]);
  EXPECT_EQ(host.opened.back().second, "PLAY");
  EXPECT_EQ(model().selected(), 4);
  EXPECT_EQ(host.chosen, entries[4]);
  Play_Next(model());
  EXPECT_EQ(lastOpened(), entries[0]);
}

TEST_F(PlayTest, RunningPastTheEndEndsPlaylistMode) {
  make(4, {2, 3});
  model().PlaylistIndex = 2;
  host.inProgress = true;
  Play_Lista(model(), "");
  EXPECT_TRUE(host.opened.empty());
  EXPECT_FALSE(model().PlaylistMode);
  EXPECT_EQ(model().PlaylistIndex, 4);
  EXPECT_FALSE(host.inProgress);  // so that a later double-click still works
  EXPECT_TRUE(boxes->shown.empty());
  Play_Next(model());
  EXPECT_EQ(lastOpened(), entries[0]);
}

TEST_F(PlayTest, RepeatSwitchesOnOnlyForTwoOrMore) {
  make(1);
  Play_Lista(model(), "");
  EXPECT_FALSE(host.repeat);
  Play_Next(model());
  EXPECT_EQ(host.opened.size(), 2u);
  EXPECT_EQ(model().PlaylistIndex, 0);
  make(1);
  Play_Lista(model(), "");
  EXPECT_TRUE(host.repeat);
  Play_Lista(model(), "");
  EXPECT_TRUE(host.repeat);  // never switched off here
}

TEST_F(PlayTest, ShuffleDrawsAndNeverRepeatsTheCurrentEntry) {
  make(4);
  std::vector<float> draws = {0.0f, 0.99f, 0.5f, 0.6f};
  size_t d = 0;
  model().random = [&] { return draws[d++ % draws.size()]; };
  model().ShuffleOn = true;
  model().PlaylistIndex = 0;
  Play_Next(model());  // draw hits the current entry: the next one plays
  EXPECT_EQ(model().PlaylistIndex, 1);
  Play_Next(model());
  EXPECT_EQ(model().PlaylistIndex, 3);
  Play_Next(model());
  EXPECT_EQ(model().PlaylistIndex, 2);
  Play_Next(model());  // 0.6 * 4 = 2 = current: the next one
  EXPECT_EQ(model().PlaylistIndex, 3);
}

TEST_F(PlayTest, ShuffleWithTwoEntriesAlternates) {
  make(2);
  model().random = [] { return 0.0f; };
  model().ShuffleOn = true;
  Play_Next(model());
  Play_Next(model());
  Play_Next(model());
  ASSERT_EQ(host.opened.size(), 3u);
  EXPECT_EQ(host.opened[0].first, entries[1]);
  EXPECT_EQ(host.opened[1].first, entries[0]);
  EXPECT_EQ(host.opened[2].first, entries[1]);
}

TEST_F(PlayTest, CdEntriesAreNeverLookedFor) {
  Aggiungi_Playlist(model(), "CD Track 3", "", "");
  Play_Lista(model(), "");
  EXPECT_EQ(lastOpened(), "CD 3");
}

TEST_F(PlayTest, AnEntryThatCannotBeTestedShowsNotFoundAndKeepsTheIndex) {
  // A symbolic-link loop: the path can be neither found nor ruled out.
  const QString loop = qvtest::tempPath("loop");
  ASSERT_EQ(symlink(QFile::encodeName(loop).constData(), QFile::encodeName(loop).constData()), 0);
  make(1);
  Aggiungi_Playlist(model(), loop + "/a.mp3", "", "");
  model().PlaylistIndex = 1;
  Play_Lista(model(), "");
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_EQ(boxes->shown[0].text, "FILE :\r\n\r\n" + loop + "/a.mp3\r\n\r\nNot Found !");
  EXPECT_EQ(boxes->shown[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(host.opened.empty());
  EXPECT_TRUE(model().PlaylistMode);
  EXPECT_EQ(model().PlaylistIndex, 1);
}

TEST_F(PlayTest, FirstClickAfterOpeningPlaysOnceThenOnlySelects) {
  make(3);
  model().PlayOnSelect = true;
  Select_Entry(model(), 1);
  ASSERT_EQ(host.opened.size(), 1u);  // played once, not again by its own selection
  EXPECT_EQ(lastOpened(), entries[1]);
  EXPECT_FALSE(model().PlayOnSelect);
  host.current.clear();
  Select_Entry(model(), 2);
  EXPECT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(model().MoveIndex, 2);
  EXPECT_TRUE(model().moveBarEnabled);
}

TEST_F(PlayTest, DoubleClickChecksTheFileAndOpenInProgress) {
  make(3, {1});
  Select_Entry(model(), 1);
  ListPlay_DblClick(model());
  EXPECT_TRUE(host.opened.empty());
  ASSERT_EQ(boxes->shown.size(), 1u);
  host.inProgress = true;
  Select_Entry(model(), 2);
  ListPlay_DblClick(model());
  EXPECT_TRUE(host.opened.empty());
  host.inProgress = false;
  host.AutoMode = "AUTO";
  ListPlay_DblClick(model());
  EXPECT_EQ(lastOpened(), entries[2]);
  EXPECT_EQ(host.AutoMode, "");
}

TEST_F(PlayTest, MoveBarSwapsAndRenumbers) {
  make(3);
  Select_Entry(model(), 2);
  VScroll1_Change(model(), 3);  // past the end: nothing moves, the bar keeps its value
  EXPECT_EQ(paths(), entries);
  EXPECT_EQ(model().moveBarValue, 3);
  VScroll1_Change(model(), 2);  // back on the same entry: only reselects it
  EXPECT_EQ(paths(), entries);
  VScroll1_Change(model(), 1);
  EXPECT_EQ(paths(), QStringList({entries[0], entries[2], entries[1]}));
  EXPECT_EQ(PlaylistLine::numberOf(model().line(1)), "2");
  EXPECT_EQ(model().MoveIndex, 1);
  EXPECT_EQ(model().selected(), 1);
}

TEST_F(PlayTest, RepeatAndShuffleSwitches) {
  cmdShuffle_Click(model());
  EXPECT_TRUE(model().ShuffleOn && host.repeat && model().PlaylistMode);
  cmdShuffle_Click(model());
  EXPECT_FALSE(model().ShuffleOn);
  EXPECT_TRUE(host.repeat);
  cmdRepeat_Click(model());
  EXPECT_FALSE(host.repeat);
  EXPECT_EQ(Lamp_Colour(true), qRgb(255, 0, 0));
  EXPECT_EQ(Lamp_Colour(false), qRgb(0xE0, 0xE0, 0xE0));
}
