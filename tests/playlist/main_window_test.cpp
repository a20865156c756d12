// The playlist joined to the real main window: its buttons, lamps and shutdown slots.
#include <QAbstractButton>
#include <QCoreApplication>

#include "engine/song_engine.h"
#include "fakes/fake_media_hosts.h"
#include "player/mainwindow/techplay.h"
#include "player/media/media_hosts.h"
#include "player/transport/player_transport.h"
#include "playlist/techplay_host.h"
#include "playlist/techpll.h"
#include "playlist_fixture.h"
#include "player/fake_main_window_links.h"

TEST_F(PlaylistTest, MainWindowButtonsDriveThePlaylist) {
  tm.programEnd = std::make_unique<FakeProgramEnd>();
  tm.instanceLock = std::make_unique<FakeInstanceLock>();
  MidiPorts ports;
  SongEngine engine(tm, ports);
  MediaHosts hosts = FakeMediaHosts();
  FakeMainWindowLinks links;
  TechPlay main(tm, engine, links);
  auto* transport = new PlayerTransport(tm, hosts, engine, &main);  // the main window's child
  main.attachTransport(*transport);
  TechPlayPlaylistHost h(tm);
  h.joinMainWindow(&main);
  model().setHost(h);
  model().loaded = false;
  Connect_Playlist_Buttons(model(), main);

  main.button("cmdShuffle")->click();
  EXPECT_TRUE(model().ShuffleOn && transport->repeatOn() && model().PlaylistMode);
  EXPECT_EQ(main.lamp("ShpShuff"), QColor(0xFF, 0, 0));
  EXPECT_EQ(main.lamp("shpRep"), QColor(0xFF, 0, 0));
  main.button("cmdRepeat")->click();
  EXPECT_FALSE(transport->repeatOn());
  EXPECT_EQ(main.lamp("shpRep"), QColor(0xE0, 0xE0, 0xE0));

  main.button("cmdPlayList")->click();
  ASSERT_NE(TechPLL::instance(model()), nullptr);
  EXPECT_TRUE(main.button("cmdPlayList2")->isChecked());
  Aggiungi_Playlist(model(), "/m/a.mp3", " 1'00\"", "");
  EXPECT_EQ(Playlist_Line_Count(model()), 1);
  main.button("cmdPlayList")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TechPLL::instance(model()), nullptr);
  EXPECT_FALSE(main.button("cmdPlayList")->isChecked());
  EXPECT_TRUE(main.button("cmdPlayList")->isEnabled());
  // Closed: the count comes from the stored copy, and the shutdown copy needs no window.
  EXPECT_EQ(Playlist_Line_Count(model()), 1);
  Save_Playlist_Registry(model());
  EXPECT_EQ(TechPLL::instance(model()), nullptr);
  EXPECT_FALSE(model().PlayOnSelect);
  EXPECT_TRUE(transport->currentFile().isEmpty());  // nothing was opened
  model().setHost(host);
}
