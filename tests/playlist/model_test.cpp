#include <sys/stat.h>

#include "playlist_fixture.h"
#include "platform/mci_control.h"
#include "playlist/entry_length_probe.h"
#include "playlist/playlist_files.h"
#include "playlist/playlist_line.h"
#include "support/playlist_load.h"

using PlaylistLine::build;

TEST_F(PlaylistTest, AddMeasuresEachKindOfEntry) {
  const QString a = file("a.mp3", 185000);
  const QString bad = file("broken.mp3");  // the probe cannot read it
  probe->tracks[7] = 240000;
  host.chosen = "/loaded.mid";
  host.total = " 3' 05\" ";
  appendToPlaylist(model(), a);
  appendToPlaylist(model(), qvtest::tempPath("gone.mp3"));
  appendToPlaylist(model(), bad);
  appendToPlaylist(model(), "CD Track 7");
  appendToPlaylist(model(), "CD Track 8");
  appendToPlaylist(model(), "/x/Trackxx.cda");  // no track number: added, with no length
  ASSERT_EQ(model().count(), 6);
  // Files are listed at once and their lengths come in from the pool.
  EXPECT_EQ(model().lengthAt(0), "");
  settle();
  EXPECT_EQ(model().line(0).mid(40, 6), " 3'05\"");
  EXPECT_EQ(model().line(1).mid(40, 6), " -- - ");
  EXPECT_EQ(model().line(2).mid(40, 6), "      ");
  EXPECT_EQ(model().line(3).mid(40, 6), " 4'00\"");
  EXPECT_EQ(model().pathAt(3), "CD 7");
  EXPECT_EQ(model().line(4).mid(40, 6), "      ");
  // A second add makes the first entry the chosen file; only the loaded medium takes the main
  // window's time, the chosen file is measured as any other.
  EXPECT_EQ(host.chosen, a);
  host.current = "/loaded.mid";
  host.total = " 1' 04\" ";
  appendToPlaylist(model(), a);
  appendToPlaylist(model(), "/loaded.mid");
  EXPECT_EQ(model().line(7).mid(41, 5), "1'04\"");
  EXPECT_EQ(model().lengthAt(6), "");
  settle();
  EXPECT_EQ(model().line(6).mid(41, 5), "3'05\"");
  EXPECT_TRUE(model().buttons.remove && model().buttons.clear && model().buttons.save && model().buttons.next);
}

TEST_F(PlaylistTest, OnlyRegularFilesAreMeasured) {
  const QString fifo = qvtest::tempPath("pipe.mp3");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QDir().mkpath(qvtest::tempPath("folder.mp3"));
  appendToPlaylist(model(), fifo);
  appendToPlaylist(model(), qvtest::tempPath("folder.mp3"));
  settle();
  EXPECT_EQ(probe->calls, 0);
  EXPECT_EQ(model().line(0).mid(40, 6), " -- - ");
}

TEST(MidiLength, TempoMapAndDamagedFiles) {
  // Format 0, 96 ticks a quarter; tempo 1 s a quarter from tick 0, then 0.5 s from tick 96; end at 192.
  QByteArray smf("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
  QByteArray trk;
  trk += QByteArray("\0\xFF\x51\3\x0F\x42\x40", 7);
  trk += QByteArray("\0\x90\x3C\x40", 4);
  trk += QByteArray("\x60\xFF\x51\3\x07\xA1\x20", 7);
  trk += QByteArray("\x60\x80\x3C\0", 4);
  trk += QByteArray("\0\xFF\x2F\0", 4);
  smf += "MTrk";
  smf += char(0); smf += char(0); smf += char(0); smf += char(trk.size());
  smf += trk;
  EXPECT_EQ(midiFileLengthMs(smf), 1500);
  EXPECT_FALSE(midiFileLengthMs("RIFF....").has_value());
  EXPECT_FALSE(midiFileLengthMs(smf.left(20)).has_value());  // track cut short
  QByteArray zeroDivision = smf;
  zeroDivision[12] = 0; zeroDivision[13] = 0;
  EXPECT_FALSE(midiFileLengthMs(zeroDivision).has_value());
}

TEST_F(PlaylistTest, StoredCopyRoundTripAndBlanking) {
  for (int i = 0; i < 7; ++i) appendPlaylistLine(model(), QString("/m/%1.mp3").arg(i), " 1'00\"", "");
  storePlaylist(model());
  EXPECT_EQ(model().playlistSavedCount, 6);
  model().clear();
  for (int i = 0; i < 3; ++i) appendPlaylistLine(model(), QString("/n/%1.mp3").arg(i), "10'00\"", "");
  storePlaylist(model());
  EXPECT_EQ(store->values().value("PLAYLIST/PLAY2"), model().line(2));
  for (int i = 3; i <= 7; ++i) EXPECT_EQ(store->values().value(QString("PLAYLIST/PLAY%1").arg(i)), "") << i;
  loadStoredPlaylist(model());
  // Tracks of exactly 10 minutes come back.
  EXPECT_EQ(paths(), QStringList({"/n/0.mp3", "/n/1.mp3", "/n/2.mp3"}));
  EXPECT_EQ(model().playlistSavedCount, 3);
}

// An entry is never dropped for its length: a WAV written to a pipe shows 0'00", a missing file
// the missing mark, and both come back at the next start.
TEST_F(PlaylistTest, StoredCopyKeepsEveryEntryAndStopsAtFirstBlank) {
  services.saveSetting("PLAYLIST", "PLAY0", build(1, "/m/a.mp3", " 1'00\"", "/"));
  services.saveSetting("PLAYLIST", "PLAY1", build(2, "/m/b.mp3", " 0'00\"", "/"));
  services.saveSetting("PLAYLIST", "PLAY2", build(3, "/m/c.mp3", " -- - ", "/"));
  services.saveSetting("PLAYLIST", "PLAY3", build(4, "/m/d.mp3", " 2'00\"", "/"));
  services.saveSetting("PLAYLIST", "PLAY5", build(6, "/m/f.mp3", " 2'00\"", "/"));
  loadStoredPlaylist(model());
  ASSERT_EQ(model().count(), 4);
  EXPECT_EQ(model().pathAt(1), "/m/b.mp3");
  EXPECT_EQ(model().pathAt(2), "/m/c.mp3");
  EXPECT_EQ(PlaylistLine::numberOf(model().line(3)), "4");
  model().playlistSavedCount = 9;
  model().clear();
  loadStoredPlaylist(model());
  services.saveSetting("PLAYLIST", "PLAY0", "");
  loadStoredPlaylist(model());
  EXPECT_EQ(model().count(), 0);
  EXPECT_EQ(model().playlistSavedCount, 4);
}

TEST_F(PlaylistTest, ShutdownCopyFillsAClosedPlaylistWithoutAWindow) {
  services.saveSetting("PLAYLIST", "PLAY0", build(1, "/m/a.mp3", " 1'00\"", "/"));
  services.saveSetting("PLAYLIST", "PLAY1", build(2, "/m/b.mp3", " 1'00\"", "/"));
  model().loaded = false;
  storePlaylistAtEnd(model());
  EXPECT_TRUE(model().loaded);
  EXPECT_EQ(model().count(), 2);
  EXPECT_EQ(store->values().value("PLAYLIST/PLAY1"), build(2, "/m/b.mp3", " 1'00\"", "/"));
}

TEST_F(PlaylistTest, UnloadStoresAndNextLoadRestores) {
  appendPlaylistLine(model(), "/m/a.mp3", " 1'00\"", "");
  playlistUnload(model());
  EXPECT_TRUE(model().playlistSaved);
  EXPECT_EQ(model().count(), 0);
  EXPECT_EQ(store->values().value("PLAYLIST/PLAY1"), "");
  host.autoModeText = "AUTO";
  playlistLoad(model());
  EXPECT_EQ(model().count(), 1);  // saved in this run, so read even after a command-line start
  EXPECT_TRUE(model().playOnSelect);
}

TEST_F(PlaylistTest, LoadingAFileReplacesOrAppends) {
  const QString a = file("m/a.mp3", 60000), b = file("m/b.mp3", 60000);
  const QString pls = file("m/list.pls", -1, "[playlist]\nFile1=a.mp3\nFile2=b.mp3\n");
  host.current = "/playing.mp3";
  appendPlaylistLine(model(), "/keep.mp3", "", "");
  EXPECT_FALSE(qvtest::loadPlaylistNow(model(), qvtest::tempPath("m/missing.pls"), ""));
  EXPECT_EQ(model().count(), 1);  // an unreadable file leaves the list alone
  ASSERT_TRUE(qvtest::loadPlaylistNow(model(), pls, "ADD"));
  renumberPlaylist(model());
  EXPECT_EQ(paths(), QStringList({"/keep.mp3", a, b}));
  EXPECT_EQ(PlaylistLine::numberOf(model().line(2)), "3");
  host.autoModeText = "AUTO";
  ASSERT_TRUE(qvtest::loadPlaylistNow(model(), pls, ""));
  EXPECT_EQ(paths(), QStringList({a, b}));
  EXPECT_EQ(host.autoModeText, "");
  EXPECT_EQ(model().selected(), 0);
  EXPECT_TRUE(model().playOnSelect);
  EXPECT_TRUE(host.opened.empty());  // something is loaded: selecting does not play
  EXPECT_FALSE(qvtest::loadPlaylistNow(model(), file("m/a.txt"), ""));
}

TEST_F(PlaylistTest, LoadingWhileNothingIsLoadedPlaysTheFirstEntry) {
  const QString a = file("a.mp3", 60000);
  const QString m3u = file("l.m3u", -1, QFile::encodeName(a) + "\n");
  ASSERT_TRUE(qvtest::loadPlaylistNow(model(), m3u, ""));
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0].first, a);
}

// A Clear while the file is read cancels the read: the load ends as cancelled, and the file's
// entries, once read, go nowhere.
TEST_F(PlaylistTest, ClearingDuringALoadEndsIt) {
  QByteArray body;
  for (int i = 0; i < 10; ++i) body += "/m/" + QByteArray::number(i) + ".mp3\n";
  const QString list = file("l.pll", -1, body);
  std::optional<PlaylistLoadEnd> ended;
  loadPlaylist(model(), list, "", [&ended](PlaylistLoadEnd end) { ended = end; });
  EXPECT_TRUE(model().reading);
  model().clear();
  EXPECT_FALSE(model().reading);
  ASSERT_TRUE(qvtest::waitUntil([&] { return ended.has_value(); }));
  EXPECT_EQ(*ended, PlaylistLoadEnd::Cancelled);
  qvtest::waitUntil([] { return false; }, 300);  // the read lands meanwhile
  EXPECT_EQ(model().count(), 0);
  EXPECT_FALSE(model().reading);
}

TEST_F(PlaylistTest, SaveWritesWholeFileInEachFormat) {
  appendPlaylistLine(model(), "/m/a.mp3", " 3'05\"", "");
  const QString target = qvtest::tempPath("out.txt");
  ASSERT_TRUE(savePlaylist(model(), target));
  QFile f(target + ".PLL");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "/m/a.mp3\n");
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_FALSE(savePlaylist(model(), file("plain") + "/x.pls"));
}

TEST(MciEntryLengthProbe, MeasuresCdTracksOnTheMeasuringControlAndLetsItGo) {
  FakeMciControl mci;
  mci.disc = FakeCdDrive::withTracks({185000, 240000});
  MciEntryLengthProbe probe([&] { return &mci; });
  EXPECT_EQ(probe.cdTrackLengthMs(2), 240000);
  EXPECT_EQ(mci.mode(), MciControl::ModeNotOpen);
  EXPECT_EQ(probe.cdTrackLengthMs(3), 0);  // past the last track
  EXPECT_EQ(probe.cdTrackLengthMs(0), 0);
  mci.disc.discPresent = false;
  EXPECT_EQ(probe.cdTrackLengthMs(1), 0);
  EXPECT_EQ(MciEntryLengthProbe([] { return nullptr; }).cdTrackLengthMs(1), 0);
}
