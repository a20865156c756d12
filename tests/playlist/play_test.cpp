#include <unistd.h>

#include "playlist_fixture.h"
#include "player/transport/transport_rules.h"
#include "playlist/play_queue.h"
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
      appendPlaylistLine(model(), p, " 0'01\"", "");
    }
  }
  QString lastOpened() const { return host.opened.empty() ? QString() : host.opened.back().first; }
};

TEST_F(PlayTest, NextSkipsMissingFilesAndWraps) {
  make(5, {2, 3});
  model().playlistIndex = 1;
  playNextEntry(model());
  EXPECT_EQ(model().playlistIndex, 4);
  EXPECT_EQ(lastOpened(), entries[4]);
  EXPECT_EQ(host.opened.back().second, OpenRequest::ListInRecent);
  EXPECT_EQ(model().selected(), 4);
  EXPECT_EQ(host.chosen, entries[4]);
  playNextEntry(model());
  EXPECT_EQ(lastOpened(), entries[0]);
}

TEST_F(PlayTest, RunningPastTheEndEndsPlaylistMode) {
  make(4, {2, 3});
  model().playlistIndex = 2;
  host.inProgress = true;
  playPlaylistEntry(model(), OpenRequest::ListInRecent);
  EXPECT_TRUE(host.opened.empty());
  EXPECT_FALSE(model().playlistMode);
  EXPECT_EQ(model().playlistIndex, 4);
  EXPECT_FALSE(host.inProgress);  // so that a later double-click still works
  EXPECT_TRUE(boxes->shown.empty());
  playNextEntry(model());
  EXPECT_EQ(lastOpened(), entries[0]);
}

TEST_F(PlayTest, RepeatSwitchesOnOnlyForTwoOrMore) {
  make(1);
  playPlaylistEntry(model(), OpenRequest::ListInRecent);
  EXPECT_FALSE(model().repeatOn);
  playNextEntry(model());
  EXPECT_EQ(host.opened.size(), 2u);
  EXPECT_EQ(model().playlistIndex, 0);
  make(1);
  playPlaylistEntry(model(), OpenRequest::ListInRecent);
  EXPECT_TRUE(model().repeatOn);
  playPlaylistEntry(model(), OpenRequest::ListInRecent);
  EXPECT_TRUE(model().repeatOn);  // never switched off here
}

TEST_F(PlayTest, ShuffleDrawsAndNeverRepeatsTheCurrentEntry) {
  make(4);
  std::vector<float> draws = {0.0f, 0.99f, 0.5f, 0.6f};
  size_t d = 0;
  model().random = [&] { return draws[d++ % draws.size()]; };
  model().shuffleOn = true;
  model().playlistIndex = 0;
  playNextEntry(model());  // draw hits the current entry: the next one plays
  EXPECT_EQ(model().playlistIndex, 1);
  playNextEntry(model());
  EXPECT_EQ(model().playlistIndex, 3);
  playNextEntry(model());
  EXPECT_EQ(model().playlistIndex, 2);
  playNextEntry(model());  // 0.6 * 4 = 2 = current: the next one
  EXPECT_EQ(model().playlistIndex, 3);
}

TEST_F(PlayTest, ShuffleWithTwoEntriesAlternates) {
  make(2);
  model().random = [] { return 0.0f; };
  model().shuffleOn = true;
  playNextEntry(model());
  playNextEntry(model());
  playNextEntry(model());
  ASSERT_EQ(host.opened.size(), 3u);
  EXPECT_EQ(host.opened[0].first, entries[1]);
  EXPECT_EQ(host.opened[1].first, entries[0]);
  EXPECT_EQ(host.opened[2].first, entries[1]);
}

TEST_F(PlayTest, CdEntriesAreNeverLookedFor) {
  appendPlaylistLine(model(), "CD Track 3", "", "");
  playPlaylistEntry(model(), OpenRequest::ListInRecent);
  EXPECT_EQ(lastOpened(), "CD 3");
}

TEST_F(PlayTest, AnEntryThatCannotBeTestedShowsNotFoundAndKeepsTheIndex) {
  // A symbolic-link loop: the path can be neither found nor ruled out.
  const QString loop = qvtest::tempPath("loop");
  ASSERT_EQ(symlink(QFile::encodeName(loop).constData(), QFile::encodeName(loop).constData()), 0);
  make(1);
  appendPlaylistLine(model(), loop + "/a.mp3", "", "");
  model().playlistIndex = 1;
  playPlaylistEntry(model(), OpenRequest::ListInRecent);
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_EQ(boxes->shown[0].text, "FILE :\r\n\r\n" + loop + "/a.mp3\r\n\r\nNot Found !");
  EXPECT_EQ(boxes->shown[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(host.opened.empty());
  EXPECT_TRUE(model().playlistMode);
  EXPECT_EQ(model().playlistIndex, 1);
}

TEST_F(PlayTest, FirstClickAfterOpeningPlaysOnceThenOnlySelects) {
  make(3);
  model().playOnSelect = true;
  selectEntry(model(), 1);
  ASSERT_EQ(host.opened.size(), 1u);  // played once, not again by its own selection
  EXPECT_EQ(lastOpened(), entries[1]);
  EXPECT_FALSE(model().playOnSelect);
  host.current.clear();
  selectEntry(model(), 2);
  EXPECT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(model().moveIndex, 2);
  EXPECT_TRUE(model().moveBarEnabled);
}

TEST_F(PlayTest, DoubleClickChecksTheFileAndOpenInProgress) {
  make(3, {1});
  selectEntry(model(), 1);
  playlistViewDoubleClicked(model());
  EXPECT_TRUE(host.opened.empty());
  ASSERT_EQ(boxes->shown.size(), 1u);
  host.inProgress = true;
  selectEntry(model(), 2);
  playlistViewDoubleClicked(model());
  EXPECT_TRUE(host.opened.empty());
  host.inProgress = false;
  host.autoModeText = "AUTO";
  playlistViewDoubleClicked(model());
  EXPECT_EQ(lastOpened(), entries[2]);
  EXPECT_EQ(host.autoModeText, "");
}

TEST_F(PlayTest, MoveBarSwapsAndRenumbers) {
  make(3);
  selectEntry(model(), 2);
  playlistScrollBarChanged(model(), 3);  // past the end: nothing moves, the bar keeps its value
  EXPECT_EQ(paths(), entries);
  EXPECT_EQ(model().moveBarValue, 3);
  playlistScrollBarChanged(model(), 2);  // back on the same entry: only reselects it
  EXPECT_EQ(paths(), entries);
  playlistScrollBarChanged(model(), 1);
  EXPECT_EQ(paths(), QStringList({entries[0], entries[2], entries[1]}));
  EXPECT_EQ(PlaylistLine::numberOf(model().line(1)), "2");
  EXPECT_EQ(model().moveIndex, 1);
  EXPECT_EQ(model().selected(), 1);
}

TEST_F(PlayTest, RepeatAndShuffleSwitches) {
  shuffleButtonClicked(model());
  EXPECT_TRUE(model().shuffleOn && model().repeatOn && model().playlistMode);
  shuffleButtonClicked(model());
  EXPECT_FALSE(model().shuffleOn);
  EXPECT_TRUE(model().repeatOn);
  repeatButtonClicked(model());
  EXPECT_FALSE(model().repeatOn);
  EXPECT_EQ(lampColour(true), qRgb(255, 0, 0));
  EXPECT_EQ(lampColour(false), qRgb(0xE0, 0xE0, 0xE0));
}

TEST_F(PlayTest, TheEndOfAMediumIsAnsweredByThePlayQueue) {
  // source, command-line start, repeat, playlist mode, entries -> stops, plays again, next opened,
  // program ends
  using S = EndSource;
  struct Case { S source; bool automatic, repeat, mode; int entries; int stops, plays, opened, ends; };
  const Case cases[] = {
      {S::MediaPlayer, true, false, false, 1, 1, 0, 0, 1},  // a command-line medium ends the program
      {S::Clock, true, false, false, 1, 0, 0, 0, 1},        // a song's clock ends it without a stop
      {S::Mci, true, true, true, 2, 0, 0, 0, 1},
      {S::MediaPlayer, false, false, true, 2, 1, 0, 0, 0},  // repeat off: it stops
      {S::MediaPlayer, true, true, false, 1, 1, 1, 0, 0},   // repeat: the same again
      {S::Clock, false, true, true, 1, 1, 1, 0, 0},
      {S::MediaPlayer, false, true, true, 3, 1, 0, 1, 0},   // repeat in a list: the next entry
      {S::Mci, false, true, true, 2, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    FakePlaylistHost h;
    model().setHost(h);
    model().clear();
    entries.clear();
    make(c.entries);
    model().repeatOn = c.repeat;
    model().playlistMode = c.mode;
    model().playlistIndex = 0;
    h.openMediaFile(entries[0], OpenRequest::ListInRecent, {});
    h.opened.clear();
    MediumEnd end{c.source, c.automatic, entries[0], h.serial, 0};
    model().queue().mediumEnded(end);
    const std::string at = std::to_string(&c - cases);
    EXPECT_EQ(h.stops, c.stops) << at;
    EXPECT_EQ(h.plays, c.plays) << at;
    EXPECT_EQ(int(h.opened.size()), c.opened) << at;
    EXPECT_EQ(h.programEnds, c.ends) << at;
    if (c.opened) {
      EXPECT_EQ(h.opened[0].first, entries[1]) << at;
    }
    // An end said for a medium that is no longer loaded is answered by nobody.
    h.openMediaFile(entries[0], OpenRequest::ListInRecent, {});
    const int stops = h.stops;
    model().queue().mediumEnded(end);
    EXPECT_EQ(h.stops, stops) << at;
  }
  model().setHost(host);
}

TEST_F(PlayTest, TheLengthFoundAtAnEndGoesToTheFileThatEndedWhereverItNowStands) {
  make(3);
  model().playlistMode = true;
  model().repeatOn = true;
  playPlaylistEntry(model(), OpenRequest::ListInRecent);  // the first plays
  const quint64 first = host.serial;
  // It moves down the list and another file is opened before its end is answered.
  model().swap(0, 2);
  host.openMediaFile(entries[1], OpenRequest::ListInRecent, {});
  model().queue().mediumEnded({EndSource::MediaPlayer, false, entries[0], first, 64000});
  EXPECT_EQ(model().lengthAt(2).trimmed(), "1'04\"");
  EXPECT_EQ(model().lengthAt(0).trimmed(), "0'01\"");
  EXPECT_EQ(model().lengthAt(1).trimmed(), "0'01\"");
  EXPECT_EQ(host.stops, 0);  // the end was no longer the loaded medium's
}

TEST_F(PlayTest, TheNextEntryFollowsTheEntryInPlayWhereverItWasMoved) {
  make(4);
  model().playlistIndex = 0;
  playPlaylistEntry(model(), OpenRequest::ListInRecent);
  ASSERT_EQ(lastOpened(), entries[0]);
  // The entry in play is moved to the third place: the next is the one after it there.
  model().swap(0, 2);
  playNextEntry(model());
  EXPECT_EQ(lastOpened(), entries[3]);
}

// The list is replaced while an entry plays (another playlist file loaded): the next is the new
// list's first, none of it skipped.
TEST_F(PlayTest, TheNextAfterTheListWasReplacedIsTheNewListsFirst) {
  make(2);
  model().playlistIndex = 0;
  playPlaylistEntry(model(), OpenRequest::ListInRecent);
  ASSERT_EQ(lastOpened(), entries[0]);
  // What a playlist file's load does to the list.
  model().clear();
  ++model().listsReplaced;
  entries.clear();
  make(3);
  model().playlistIndex = 0;
  playNextEntry(model());
  EXPECT_EQ(lastOpened(), entries[0]);
}
