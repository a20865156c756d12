// The playlist joined to the real main window: its buttons, lamps and shutdown slots.
#include <QAbstractButton>
#include <QCoreApplication>

#include "engine/song_engine.h"
#include "player/mainwindow/techplay.h"
#include "playlist/techplay_host.h"
#include "playlist/techpll.h"
#include "playlist_fixture.h"

TEST_F(PlaylistTest, MainWindowButtonsDriveThePlaylist) {
  tm.programEnd = std::make_unique<FakeProgramEnd>();
  tm.instanceLock = std::make_unique<FakeInstanceLock>();
  MidiPorts ports;
  SongEngine engine(tm, ports);
  TechPlay main(tm, engine);
  TechPlayPlaylistHost h(tm, main);
  std::vector<QString> opened;
  h.open = [&](const QString& p, const QString&) { opened.push_back(p); };
  model().setHost(&h);
  model().loaded = false;
  Connect_Playlist_Buttons(tm, main);

  main.button("cmdShuffle")->click();
  EXPECT_TRUE(Playlist_Of(tm).ShuffleOn && tm.RepeatOn && tm.PlaylistMode);
  EXPECT_EQ(main.lamp("ShpShuff"), QColor(0xFF, 0, 0));
  EXPECT_EQ(main.lamp("shpRep"), QColor(0xFF, 0, 0));
  main.button("cmdRepeat")->click();
  EXPECT_FALSE(tm.RepeatOn);
  EXPECT_EQ(main.lamp("shpRep"), QColor(0xE0, 0xE0, 0xE0));

  main.button("cmdPlayList")->click();
  ASSERT_NE(TechPLL::instance(tm), nullptr);
  EXPECT_TRUE(main.button("cmdPlayList2")->isChecked());
  Aggiungi_Playlist(tm, "/m/a.mp3", " 1'00\"", "");
  EXPECT_EQ(Playlist_Line_Count(tm), 1);
  main.button("cmdPlayList")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TechPLL::instance(tm), nullptr);
  EXPECT_FALSE(main.button("cmdPlayList")->isChecked());
  EXPECT_TRUE(main.button("cmdPlayList")->isEnabled());
  // Closed: the count comes from the stored copy, and the shutdown copy needs no window.
  EXPECT_EQ(Playlist_Line_Count(tm), 1);
  Save_Playlist_Registry(tm);
  EXPECT_EQ(TechPLL::instance(tm), nullptr);
  EXPECT_FALSE(Playlist_Of(tm).PlayOnSelect);
  EXPECT_TRUE(opened.empty());
}
