// Where the playlist joins the start-up, the main window and the transport.
#include <memory>

#include "app/startup/startup.h"
#include "app/techmod2.h"
#include "player/mainwindow/techplay.h"
#include "player/transport/player_transport.h"
#include "playlist/entry_length_probe.h"
#include "playlist/playlist_model.h"
#include "playlist/entry_length_update.h"
#include "playlist/playlist_ops.h"
#include "playlist/techpll.h"
#include "playlist/techplay_host.h"

namespace {
// The playlist's view of the main window; made once the main window exists.
std::unique_ptr<TechPlayPlaylistHost>& playlistHost() {
  static std::unique_ptr<TechPlayPlaylistHost> h;
  return h;
}

void joinMainWindow(Techmod2& tm, TechPlay& main) {
  // Either the playlist window or the repeat button may ask first; the first call makes the host
  // and later ones find it.
  if (playlistHost()) return;
  auto host = std::make_unique<TechPlayPlaylistHost>(tm, main);
  host->open = [&tm](const QString& path, const QString& mode) { Open_Media_File(tm, path, mode, 0, false); };
  // The playlist keeps a plain pointer, while playlistHost owns the object. Moving the unique_ptr
  // leaves the object's address unchanged.
  Playlist_Of(tm).setHost(host.get());
  playlistHost() = std::move(host);
  Connect_Playlist_Buttons(tm, main);
  // The host goes with the window it speaks for.
  QObject::connect(&main, &QObject::destroyed, [&tm] {
    // The playlist lets go of the pointer before the host is deleted. With the holder empty again,
    // a later main window gets its own host.
    Playlist_Of(tm).setHost(nullptr);
    playlistHost().reset();
  });
}
}  // namespace

void Wire_Playlist(Techmod2& tm, StartupHooks& hooks) {
  Playlist_Of(tm).setProbe(std::make_shared<TimeLimitedProbe>(
      std::make_shared<MciEntryLengthProbe>([&tm]() -> MciControl* {
        // Looked up at each call rather than at wiring, so a transport made later is still found.
        // Without one the result is null.
        PlayerTransport* t = PlayerTransport::of(tm);
        return t ? t->measuringMci() : nullptr;
      }),
      std::chrono::milliseconds(3000)));
  hooks.openPlaylistWindow = [&tm](TechPlay& main) {
    joinMainWindow(tm, main);
    cmdPlayList_Click(tm);
  };
  hooks.repeatClick = [&tm](TechPlay& main) {
    joinMainWindow(tm, main);
    cmdRepeat_Click(tm);
  };
  hooks.selectPlaylistEntry = [&tm](int i) { Select_Entry(tm, i); };
  hooks.loadPlaylistFile = [&tm](const QString& file, const QString& flag) { Carica_Lista(tm, file, flag); };
  hooks.addToPlaylist = [&tm](const QString& item) { Aggiungi_Lista(tm, item); };
  hooks.addPlaylistEntry = [&tm](const QString& item, const QString& length, const QString& flag) {
    Aggiungi_Playlist(tm, item, length, flag);
  };
  Wire_Playlist_Main_Hooks(tm, hooks.mainWindow);

  TransportHooks& th = Transport_Hooks();
  th.playlistCount = [&tm] { return Playlist_Line_Count(tm); };
  th.playNext = [&tm] { Play_Next(tm); };
  th.playSelectedEntry = [&tm] { ListPlay_DblClick(tm); };
  th.clearPlaylist = [&tm] {
    // The load comes before the clear; in the other order it could fill the list again.
    Ensure_Playlist_Loaded(tm);
    Playlist_Of(tm).clear();
  };
  th.refreshPlaylist = [] {
    // There may be no playlist window, and then there is nothing to repaint.
    if (TechPLL* w = TechPLL::instance()) w->update();
  };
  // Fractions of a millisecond are cut off, not rounded: 1234.9 becomes 1234.
  th.lengthFound = [&tm](const QString& file, double ms) { Set_Entry_Length(Playlist_Of(tm), file, qint64(ms)); };
  th.enablePlaylist = [](bool on) {
    if (TechPLL* w = TechPLL::instance()) w->setEnabled(on);
  };
}
