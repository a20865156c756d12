// The search window's host over the program's present services.
#include "app/services.h"
#include "fakes/fake_playlist_host.h"
#include "playlist/playlist_model.h"
#include "playlist/search/services_file_search_host.h"
#include "search_fixture.h"

using namespace searchtest;

TEST(ServicesFileSearchHost, ReachesTheProgramsServicesAndThePlaylist) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  auto* dialogs = qvtest::installFake<FakeFileDialogs>(services, &Services::setFileDialogs);
  ProgramPaths paths = services.paths();
  paths.msgFile = QStringLiteral(QV_DATA_DIR) + "QVMSG";
  services.setPaths(paths);
  services.setLanguage("IT");
  FakePlaylistHost player;
  PlaylistModel playlist(services, player);
  ServicesFileSearchHost host(playlist, nullptr);
  EXPECT_EQ(host.msg(451, "Search"), "Cerca");
  host.settings().write("LastSearch", "Type", "*.mid");
  EXPECT_EQ(services.getSetting("LastSearch", "Type", ""), "*.mid");
  host.setLastFolder("/m/");
  EXPECT_EQ(services.lastFolder(), "/m/");

  // The folder browser is the file dialog in its folder mode.
  EXPECT_EQ(host.browseForFolder(nullptr, "/start", "Seek In: /start"), "");
  ASSERT_EQ(dialogs->shown.size(), 1u);
  EXPECT_EQ(dialogs->shown[0].mode, FileDialogMode::ExistingFolder);
  EXPECT_EQ(dialogs->shown[0].directory, "/start");
  EXPECT_EQ(dialogs->shown[0].title, "Seek In: /start");
  dialogs->answers.push_back({true, {"/chosen"}, 0});
  EXPECT_EQ(host.browseForFolder(nullptr, "/start", "t"), "/chosen");

  // Entries and playlist files go into the program's playlist.
  const fs::path song = root() / "a.mp3";
  writeMp3(song, {"A", "", "", "", "", -1, "", false, true, true});
  const fs::path list = root() / "more.m3u";
  writeFile(list, QFile::encodeName(pathText(root() / "b.mid")) + "\n" + QFile::encodeName(pathText(song)) + "\n");
  host.addPlaylistEntry(song);
  host.addPlaylistFile(list);
  ASSERT_TRUE(qvtest::waitUntil([&] { return !playlist.reading && playlist.count() == 3; }));
  EXPECT_EQ(playlist.pathAt(0), pathText(song));
  EXPECT_EQ(playlist.pathAt(1), pathText(root() / "b.mid"));
  EXPECT_TRUE(playlist.line(2).startsWith("3. "));  // renumbered after the merge

  // Playing goes through the opener of chosen files (which needs the player; here only the
  // chosen file is set).
  host.openChosenFile(song);
  EXPECT_EQ(player.chosen, pathText(song));
  // The tag readers are the real ones.
  const auto tag = host.tagSource().readMp3(song);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->title, "A");
}

// The player and the playlist hold paths as text: a name that is not valid UTF-8 would become
// another name (its bytes replaced), so such a file is refused with a message, never opened or
// listed under a name that means another file or none. Adding several says it once.
TEST(ServicesFileSearchHost, ANameThatIsNotUtf8IsRefusedWithAMessage) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  auto* boxes = qvtest::installFake<FakeMessageBoxes>(services, &Services::setMessageBoxes);
  FakePlaylistHost player;
  PlaylistModel playlist(services, player);
  ServicesFileSearchHost host(playlist, nullptr);
  const fs::path bad = root() / std::string("caf\xE9.mp3");  // Latin-1 bytes
  const fs::path lookalike = pathOfText(pathText(bad));      // what its text would open
  const fs::path good = root() / "good.mp3";
  writeMp3(bad, {"A", "", "", "", "", -1, "", false, true, true});
  writeMp3(lookalike, {"B", "", "", "", "", -1, "", false, true, true});
  writeMp3(good, {"C", "", "", "", "", -1, "", false, true, true});
  player.chosen = "/before.mp3";
  host.openChosenFile(bad);
  EXPECT_EQ(player.chosen, "/before.mp3");
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_TRUE(boxes->shown[0].text.startsWith("This file's name is not valid UTF-8 text"));
  host.addPlaylistEntries({bad, good, bad});
  host.addPlaylistFile(root() / std::string("l\xE9.m3u"));
  EXPECT_EQ(boxes->shown.size(), 3u);
  ASSERT_EQ(playlist.count(), 1);
  EXPECT_EQ(playlist.pathAt(0), pathText(good));
}
