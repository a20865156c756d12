// Where the windows and back ends of the other parts join the start-up and the main window. Each
// part sets its slots here; a slot left empty skips its step.
#include <QPointer>
#include <memory>

#include "program/startup.h"
#include "app/techmod2.h"
#include "engine/midi_device_choice.h"
#include "platform/media_player.h"
#include "platform/midi_out.h"
#include "player/mainwindow/techplay.h"
#include "player/media/media_hosts.h"
#include "player/transport/keyboard_ports.h"
#include "player/transport/player_transport.h"

namespace {
// --- opening and playing ---
// The media back ends are made when the start-up loads the media host, before the main window;
// the transport takes them over once the main window exists.
std::unique_ptr<MediaHosts>& pendingHosts() {
  static std::unique_ptr<MediaHosts> h;
  return h;
}

PlayerTransport* transportOf(Techmod2& tm) {
  if (PlayerTransport* t = PlayerTransport::of(tm)) return t;
  TechPlay* main = Program_Windows().main.get();
  if (!main) return nullptr;
  std::unique_ptr<MediaHosts> hosts = std::move(pendingHosts());
  if (!hosts) hosts = std::make_unique<MediaHosts>(MediaHosts::create(tm));
  // A child of the main window: it goes with it.
  return new PlayerTransport(tm, *main, std::move(hosts), &Transport_Hooks());
}

void wireTransport(Techmod2& tm, StartupHooks& hooks) {
  TransportHooks& th = Transport_Hooks();
  // Playlist steps the start-up already names; read at each use, so later wiring may fill them.
  th.loadPlaylist = [&hooks](const QString& f, const QString& flag) {
    if (hooks.loadPlaylistFile) hooks.loadPlaylistFile(f, flag);
  };
  th.addToPlaylist = [&hooks](const QString& f) {
    if (hooks.addToPlaylist) hooks.addToPlaylist(f);
  };
  th.addPlaylistEntry = [&hooks](const QString& f, const QString& len, const QString& flag) {
    if (hooks.addPlaylistEntry) hooks.addPlaylistEntry(f, len, flag);
  };
  th.selectPlaylistEntry = [&hooks](int i) {
    if (hooks.selectPlaylistEntry) hooks.selectPlaylistEntry(i);
  };
  th.openKeyboardPorts = [&tm] { Open_Keyboard_Ports_Beside_Song(tm); };
  th.closeKeyboardPorts = [&tm] {
    if (!tm.NoMidiDevice) Close_Keyboard_MIDI_Ports(tm);
  };

  hooks.loadMediaPlayerHost = [&tm] {
    auto h = std::make_unique<MediaHosts>(MediaHosts::create(tm));
    const bool sound = h->MediaPlayer1->SoundCardEnabled();
    pendingHosts() = std::move(h);
    if (sound) return MediaHostResult::Ready;
    MsgBoxRequest r;
    r.text = tm.Msg(87, "Quavermoor requires a MIDI-ENABLED SOUNDCARD is installed on the PC ...");
    r.title = QStringLiteral("Quavermoor");
    r.icon = MsgIcon::Critical;
    if (tm.messageBoxes) tm.messageBoxes->show(r);
    return MediaHostResult::NoSoundCard;
  };
  hooks.openMediaFile = [&tm](const QString& item, const QString& mode, double startMs, bool keep) {
    if (transportOf(tm)) Open_Media_File(tm, item, mode, startMs, keep);
  };

  if (!hooks.loadCdTracks) hooks.loadCdTracks = [&tm] {
    if (transportOf(tm)) Load_CD_Tracks(tm);
  };

  MainWindowHooks& mw = hooks.mainWindow;
  mw.mediaPlayerSettings = [&tm] {
    PlayerTransport* t = transportOf(tm);
    if (MediaPlayer* p = t ? t->player() : nullptr) {
      p->setAutoStart(false);
      p->setSetting23(false);
      p->setSetting1018(true);
    }
  };
  // The main window's load runs these first: the transport joins the window there.
  auto prevRecent = mw.loadRecentMenu;
  mw.loadRecentMenu = [&tm, prevRecent] {
    transportOf(tm);
    if (prevRecent) prevRecent();
  };
  if (!mw.scanMidiDevices) mw.scanMidiDevices = [&tm] { Scan_MIDI_Devices(tm); };
  if (!mw.openKeyboardPorts) mw.openKeyboardPorts = [&tm] {
    if (!tm.NoMidiDevice) Open_Keyboard_MIDI_Ports(tm);
  };
  if (!mw.closeKeyboardPorts) mw.closeKeyboardPorts = [&tm] { Close_Keyboard_MIDI_Ports(tm); };
  mw.dropFiles = [&tm](const QStringList& files) {
    if (PlayerTransport* t = transportOf(tm)) t->Dragga_File(files);
  };
  mw.songLoaded = [&tm] {
    PlayerTransport* t = PlayerTransport::of(tm);
    return t && t->Midifile1.loaded();
  };
  mw.silenceAndStopSong = [&tm] {
    if (PlayerTransport* t = PlayerTransport::of(tm)) t->silenceAndStopSong();
  };
  mw.closeSongPort = [&tm] {
    if (PlayerTransport* t = PlayerTransport::of(tm))
      t->closeSongPort();
    else if (tm.SongPort)
      tm.SongPort->close();
  };
  mw.releaseMidiFile = [&tm] {
    if (PlayerTransport* t = PlayerTransport::of(tm)) t->releaseMidiFile();
  };
  mw.closeMci = [&tm] {
    if (PlayerTransport* t = PlayerTransport::of(tm)) t->closeMedia();
  };
  mw.releaseMediaPlayer = [&tm] {
    if (PlayerTransport* t = PlayerTransport::of(tm)) t->closeMedia();
  };
}
}  // namespace

void Wire_Playlist(Techmod2& tm, StartupHooks& hooks);  // wiring_playlist.cpp
void Wire_Tracks(Techmod2& tm, StartupHooks& hooks);    // wiring_tracks.cpp

void Wire_Startup_Hooks(Techmod2& tm, StartupHooks& hooks) {
  wireTransport(tm, hooks);
  Wire_Playlist(tm, hooks);
  Wire_Tracks(tm, hooks);
}
