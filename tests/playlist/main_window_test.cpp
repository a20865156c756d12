// The playlist joined to the real main window: its buttons, lamps and shutdown slots.
#include <QAbstractButton>
#include <QCoreApplication>

#include "engine/song_engine.h"
#include "fakes/fake_media_hosts.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/transport/player_transport.h"
#include "playlist/main_window_playlist_host.h"
#include "playlist/playlist_window.h"
#include "playlist_fixture.h"
#include "player/fake_main_window_links.h"

// Clicks real main window buttons and follows the effect into the model, the lamps and the
// playlist window, then checks that counting and the shutdown copy still work once that window is
// gone.
TEST_F(PlaylistTest, MainWindowButtonsDriveThePlaylist) {
  services.setProgramEnd(std::make_unique<FakeProgramEnd>());
  services.setInstanceLock(std::make_unique<FakeInstanceLock>());
  MidiPorts ports;
  SongEngine engine(services, ports);
  MediaHosts hosts = fakeMediaHosts();
  FakeMainWindowLinks links;
  MainWindow main(services, engine, links);
  // Not deleted here: main owns it as its Qt parent. main is declared after engine and hosts, so
  // it and the transport are destroyed while both still exist.
  auto* transport = new PlayerTransport(services, hosts, engine, &main);  // the main window's child
  main.attachTransport(*transport);
  MainWindowPlaylistHost h(services);
  h.joinMainWindow(&main);
  model().setHost(h);
  model().loaded = false;
  connectPlaylistButtons(model(), main);

  main.button("shuffleButton")->click();
  // Shuffle also switches on repeat and playlist mode.
  EXPECT_TRUE(model().shuffleOn && model().repeatOn && model().playlistMode);
  EXPECT_EQ(main.lamp("shuffleLamp"), QColor(0xFF, 0, 0));
  EXPECT_EQ(main.lamp("repeatLamp"), QColor(0xFF, 0, 0));
  main.button("repeatButton")->click();
  EXPECT_FALSE(model().repeatOn);
  // Light grey is the unlit lamp; red above is the lit one.
  EXPECT_EQ(main.lamp("repeatLamp"), QColor(0xE0, 0xE0, 0xE0));

  main.button("playlistButton")->click();
  ASSERT_NE(PlaylistWindow::instance(model()), nullptr);
  EXPECT_TRUE(main.button("compactPlaylistButton")->isChecked());
  appendPlaylistLine(model(), "/m/a.mp3", " 1'00\"", "");
  EXPECT_EQ(countPlaylistLines(model()), 1);
  main.button("playlistButton")->click();
  // The closed window is removed by deferred deletion, which normally waits for the event loop.
  // None runs here, so the pending deletions are delivered by hand before instance() is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(PlaylistWindow::instance(model()), nullptr);
  EXPECT_FALSE(main.button("playlistButton")->isChecked());
  EXPECT_TRUE(main.button("playlistButton")->isEnabled());
  // Closed: the count comes from the stored copy, and the shutdown copy needs no window.
  EXPECT_EQ(countPlaylistLines(model()), 1);
  storePlaylistAtEnd(model());
  EXPECT_EQ(PlaylistWindow::instance(model()), nullptr);
  EXPECT_FALSE(model().playOnSelect);
  EXPECT_TRUE(transport->currentFile().isEmpty());  // nothing was opened
  // h ends with this test while the model belongs to the fixture, so the fixture's host is put
  // back before h is destroyed.
  model().setHost(host);
}
