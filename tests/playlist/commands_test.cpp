/*
 * Runs the playlist's add, remove, clear, save, load, drop, next and startup commands against a
 * model whose file dialogs and message boxes give scripted answers. A test queues its answers
 * before the command that asks for them, then compares the model's lines, button flags and
 * remembered folder, and what was shown. Commands that read files are followed by readEnded()
 * before the list is examined, because the entries are only complete then.
 */
#include "playlist_fixture.h"
#include "playlist/playlist_line.h"

class CommandTest : public PlaylistTest {
 protected:
  // Borrowed pointer: services takes ownership in SetUp(), so it must not be deleted here and is
  // good only while services keeps this fake.
  FakeFileDialogs* dialogs = nullptr;
  void SetUp() override {
    PlaylistTest::SetUp();
    auto d = std::make_unique<FakeFileDialogs>();
    // Fetched before the move, after which d can no longer be relied on to hold the fake.
    dialogs = d.get();
    services.setFileDialogs(std::move(d));
    host.current = "/playing.mp3";  // something loaded: selections do not play
  }
  // Queues one accepted dialog. A dialog opened with nothing queued counts as cancelled, which the
  // cancel tests rely on.
  void answer(const QStringList& files) { dialogs->answers.push_back({true, files, 0}); }
  const std::vector<FileDialogRequest>& asked() const { return dialogs->shown; }
};

TEST_F(CommandTest, AddTakesFilesCdTracksAndPlaylists) {
  const QString a = file("d/a.mp3", 1000), b = file("d/b.mid", 2000);
  const QString pls = file("d/l.pls", -1, "[playlist]\nFile1=a.mp3\n");
  // The .cda file is not created here: its name alone turns Track07 into the entry "CD 7".
  answer({a, b, qvtest::tempPath("d/Track07.cda"), pls});
  appendPlaylistLine(model(), "/first.mp3", "", "");
  addButtonClicked(model());
  readEnded();
  ASSERT_EQ(asked().size(), 1u);
  EXPECT_TRUE(asked()[0].mode == FileDialogMode::ExistingFiles);
  EXPECT_EQ(asked()[0].title, " Add File to Playlist");
  // The PLS is replaced by its content, with a.mp3 resolved against the list's own folder, so a
  // stands in the list twice: duplicates are kept.
  EXPECT_EQ(paths(), QStringList({"/first.mp3", a, b, "CD 7", a}));
  // 14 characters cover "4. " (3), "CD Track 7" (10) and one blank, and stop well before the
  // length columns at 40.
  EXPECT_EQ(PlaylistLine::build(4, "CD Track 7", "", "/").left(14), model().line(3).left(14));
  EXPECT_EQ(PlaylistLine::numberOf(model().line(4)), "5");
  EXPECT_EQ(services.settings().folder(setting::ListFolder), qvtest::tempPath("d"));
  EXPECT_EQ(store->values().value("UserDef/ListPath"), services.settings().folder(setting::ListFolder));
  EXPECT_TRUE(model().buttons.add && model().buttons.next);
}

TEST_F(CommandTest, CancelledAddChangesNothing) {
  services.settings().setFolderForRun(setting::ListFolder, "/no/such/folder");
  addButtonClicked(model());
  // A remembered folder that does not exist is passed to the dialog as an empty directory.
  EXPECT_EQ(asked()[0].directory, "");
  EXPECT_EQ(model().count(), 0);
  EXPECT_FALSE(model().buttons.next);
}

TEST_F(CommandTest, RemoveAndClear) {
  for (int i = 1; i <= 3; ++i) appendPlaylistLine(model(), QString("/m/%1.mp3").arg(i), " 1'00\"", "");
  storePlaylist(model());
  removeButtonClicked(model());  // nothing selected: nothing removed, first entry selected
  EXPECT_EQ(model().count(), 3);
  EXPECT_EQ(model().selected(), 0);
  EXPECT_TRUE(model().playlistMode);
  selectEntry(model(), 1);
  removeSelectedEntry(model());    // Ctrl+R: no renumbering
  // Entry 2 is gone and its successor moved up to index 1 but kept its number, so the list now
  // reads 1, 3.
  EXPECT_EQ(PlaylistLine::numberOf(model().line(1)), "3");
  boxes->answers = {MsgResult::Cancel};
  clearAllButtonClicked(model());
  EXPECT_EQ(model().count(), 2);
  boxes->answers = {MsgResult::Ok};
  clearAllButtonClicked(model());
  EXPECT_EQ(model().count(), 0);
  EXPECT_FALSE(model().playlistMode);
  EXPECT_FALSE(model().buttons.remove || model().buttons.clear || model().buttons.save || model().buttons.next);
  EXPECT_EQ(boxes->shown.back().text, "Clear Entire Playlist ?");
  // Unloading first makes the next load depend on the stored copy alone.
  playlistUnload(model());
  playlistLoad(model());
  EXPECT_EQ(model().count(), 0);  // the stored copy was blanked too
}

TEST_F(CommandTest, RemovingTheLastEntryDisablesTheButtons) {
  appendPlaylistLine(model(), "/playing.mp3", "", "");
  appendPlaylistLine(model(), "/m/b.mp3", "", "");
  selectEntry(model(), 0);
  removeButtonClicked(model());
  // Unlike removeSelectedEntry(), the button renumbers: entry 2 became entry 1.
  EXPECT_EQ(PlaylistLine::numberOf(model().line(0)), "1");
  // Selected again on purpose, since the button removes nothing when no entry is selected.
  selectEntry(model(), 0);
  removeButtonClicked(model());
  EXPECT_EQ(model().count(), 0);
  EXPECT_FALSE(model().playlistMode);
  EXPECT_FALSE(model().buttons.remove);
}

TEST_F(CommandTest, SaveAddsTheEndingBeforeAskingAndCancelKeepsTheFile) {
  appendPlaylistLine(model(), "/m/a.mp3", " 3'05\"", "");
  // The dialog will return x.txt; ".PLL" is appended to it, so the replace question must be about
  // this longer name.
  const QString existing = file("s/x.txt.PLL", -1, "old");
  answer({qvtest::tempPath("s/x.txt")});
  boxes->answers = {MsgResult::Cancel};
  services.settings().setFolderForRun(setting::ListFolder, "/before");
  saveButtonClicked(model());
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_EQ(boxes->shown[0].text, "File " + existing + "\r\n\r\n already exists ... Replace ?");
  QFile f(existing);
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(f.readAll(), "old");
  f.close();
  answer({qvtest::tempPath("s/x.txt")});
  boxes->answers = {MsgResult::Ok};
  saveButtonClicked(model());
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(f.readAll(), "/m/a.mp3\n");
  EXPECT_EQ(services.settings().folder(setting::ListFolder), qvtest::tempPath("s"));
}

TEST_F(CommandTest, LoadReplacesAndCancelKeepsFolder) {
  const QString pll = file("l/list.pll", -1, "/m/one.mp3\r\n/m/two.mp3\r\n");
  appendPlaylistLine(model(), "/old.mp3", "", "");
  const QString kept = qvtest::tempPath("kept");
  // The folder has to exist, otherwise the dialog would be given an empty directory instead.
  QDir().mkpath(kept);
  services.settings().setFolderForRun(setting::ListFolder, kept);
  loadButtonClicked(model());
  EXPECT_EQ(services.settings().folder(setting::ListFolder), kept);
  EXPECT_EQ(asked()[0].directory, kept);
  EXPECT_EQ(model().listFileName, "");
  EXPECT_EQ(asked()[0].title, " Open Playlist File");
  answer({pll});
  loadButtonClicked(model());
  readEnded();
  EXPECT_EQ(paths(), QStringList({"/m/one.mp3", "/m/two.mp3"}));
  settle();
  EXPECT_EQ(model().line(1).mid(40, 6), " -- - ");
  EXPECT_EQ(services.settings().folder(setting::ListFolder), qvtest::tempPath("l"));
}

TEST_F(CommandTest, DropsTakeFilesAndPlaylistsButNotFolders) {
  const QString a = file("p/a.mp3", 1000);
  const QString asx = file("p/x.asx", -1, "<asx><entry><ref href=\"a.mp3\"/></entry></asx>");
  const QString m3u = file("p/x.m3u", -1, "a.mp3\n");
  dropFilesOnPlaylist(model(), {qvtest::tempPath("p"), qvtest::tempPath("p/none.mp3"), a, asx, m3u});
  readEnded();
  // The folder and the missing file are skipped, the ASX is kept as an entry of its own, and only
  // the M3U is expanded, which gives the second a.
  EXPECT_EQ(paths(), QStringList({a, asx, a}));
}

TEST_F(CommandTest, NextPlaysAndKeepsTheButton) {
  const QString a = file("n/a.mp3", 1000), b = file("n/b.mp3", 1000);
  appendPlaylistLine(model(), a, "", "");
  appendPlaylistLine(model(), b, "", "");
  nextButtonClicked(model());
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0].first, b);
  EXPECT_TRUE(model().buttons.next);
}

TEST_F(CommandTest, StartupWithAPlaylistArgument) {
  const QString m3u = file("st/x.m3u", -1, "/m/a.mp3\n/m/b.mp3\n");
  // Starts non-empty so that the final check can tell that the startup list cleared it.
  host.autoModeText = "AUTO";
  model().loaded = false;
  EXPECT_FALSE(startupPlaylistArgument(model(), "/m/song.mid"));
  EXPECT_TRUE(startupPlaylistArgument(model(), m3u));
  readEnded();
  EXPECT_EQ(model().count(), 2);
  EXPECT_TRUE(model().playlistMode && model().repeatOn);
  EXPECT_EQ(host.autoModeText, "");
}
