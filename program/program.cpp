#include "program/program.h"

#include "program/program_companions.h"

#include <QApplication>
#include <QDialog>
#include <QFile>

#include "app/techmod2.h"
#include "engine/midi_device_choice.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_out.h"
#include "player/mainwindow/frm_dummy.h"
#include "player/mainwindow/techplay.h"
#include "player/media/media_hosts.h"
#include "player/tracks/main_track_panel.h"
#include "player/transport/keyboard_ports.h"
#include "player/transport/player_transport.h"
#include "playlist/entry_length_probe.h"
#include "playlist/entry_length_update.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "playlist/techplay_host.h"
#include "playlist/techpll.h"
#include "program/wire_playlist.h"
#include "program/settings_keeper.h"
#include "program/wire_save_song.h"

Program::Program(Techmod2& tm)
    : tm_(tm),
      engine_(tm, ports_),
      playlistHost_(std::make_unique<TechPlayPlaylistHost>(tm)),
      playlist_(std::make_unique<PlaylistModel>(tm, *playlistHost_)) {
  windows_.saveNotice = &saveNotice_;
  playlistWiring_ = std::make_unique<PlaylistWiring>(*this);
  keeper_ = std::make_unique<SettingsKeeper>(*this);
}

Program::~Program() {
  keeper_.reset();
  // The companion windows go before the main window their hosts reach.
  saveSong_.reset();
  companions_.reset();
  playlistWiring_.reset();
  delete TechPLL::instance(playlist());
  windows_.release();
}

void Program::start(const QStringList& args) {
  saveSong_.reset();  // those of an earlier start went with its main window
  companions_.reset();
  Main(tm_, args, *this, windows_);
}

void Program::end() {
  if (keeper_) keeper_->stop();
  playlistWiring_->programEnding();
  End_Program(tm_, windows_);
}

PlayerTransport* Program::transport() const { return transport_.data(); }
PlaylistModel& Program::playlist() const { return *playlist_; }
QWidget* Program::taskbarWindow() const { return windows_.dummy.get(); }
TechPLL* Program::playlistWindowOf() const { return TechPLL::instance(playlist()); }

void Program::setMediaHosts(std::unique_ptr<MediaHosts> hosts) { hosts_ = std::move(hosts); }

// --- start-up --------------------------------------------------------------------------------

MediaHostResult Program::loadMediaPlayerHost() {
  if (!hosts_) hosts_ = std::make_unique<MediaHosts>(MediaHosts::create(tm_));
  if (hosts_->MediaPlayer1 && hosts_->MediaPlayer1->SoundCardEnabled()) return MediaHostResult::Ready;
  MsgBoxRequest r;
  r.text = tm_.Msg(87, "Quavermoor requires a MIDI-ENABLED SOUNDCARD is installed on the PC ...");
  r.title = QStringLiteral("Quavermoor");
  r.icon = MsgIcon::Critical;
  if (tm_.messageBoxes) tm_.messageBoxes->show(r);
  return MediaHostResult::NoSoundCard;
}

void Program::mainWindowMade(TechPlay& main) {
  if (!hosts_) hosts_ = std::make_unique<MediaHosts>(MediaHosts::create(tm_));
  // A child of the main window: it goes with it.
  transport_ = new PlayerTransport(tm_, *hosts_, engine_, &main);
  main.attachTransport(*transport_);
  transport_->setPlaylist(this);
  transport_->setTracks(main.trackPanel());
  connect(transport_.data(), &PlayerTransport::keyboardPortsWanted, this, [this](bool open) {
    if (open)
      Open_Keyboard_Ports_Beside_Song(ports_);
    else if (!ports_.NoMidiDevice)
      Close_Keyboard_MIDI_Ports(ports_);
  });

  playlistHost_->joinMainWindow(&main);
  Connect_Playlist_Buttons(playlist(), main);
  playlistWiring_->mainWindowMade(main);
  joinCompanions(main);
  saveSong_ = std::make_unique<SaveSongWiring>(*this, main);
  joinDialogs(main);
  joinMenus(main);
}

void Program::openPlaylistWindow(TechPlay&) { cmdPlayList_Click(playlist()); }

void Program::repeatClick(TechPlay&) { cmdRepeat_Click(playlist()); }

bool Program::loadCdTracks() { return transport_ && transport_->Load_CD_Tracks(); }

bool Program::askUntilCdReady() { return transport_ && transport_->Ask_Until_CD_Ready(); }

// The start's selection never plays: a command-line file that failed to open would play again,
// with a second message and a Recent entry the command line does not make.
void Program::selectPlaylistEntry(int index) { Select_Entry_Without_Playing(playlist(), index); }
void Program::loadPlaylistFile(const QString& file) { Carica_Lista(playlist(), file, QString()); }

void Program::openMediaFile(const QString& item, const QString& mode, double startMs, bool keep) {
  if (transport_) transport_->Open_Media_File(item, mode, startMs, keep);
}

Medium Program::openedMedium() const { return transport_ ? transport_->medium() : Medium::None; }

void Program::addToPlaylist(const QString& item) { Aggiungi_Lista(playlist(), item); }
void Program::addPlaylistEntry(const QString& item) {
  Aggiungi_Playlist(playlist(), item, transport_ ? transport_->totalTimeText() : QString(), QString());
}

void Program::started(const CommandLineItem& item) {
  // What the command line showed is not the user's playlist: the stored copy stays as it was
  // unless the user changes the list in this run.
  if (item.kind != CommandLineItem::None) playlist().keepStoredCopy();
  if (!windows_.ending) keeper_->start();
}

void Program::endWithoutAsking() {
  if (windows_.ending) return;
  if (companions_) companions_->notepad.programEndingWithoutAsking();
  TechPlay* main = mainWindow();
  if (windows_.starting || !main || main->unloaded()) {
    // The start ends first (End_Program waits for it); a dialog it shows is answered as closed.
    end();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal()) d->reject();
    return;
  }
  // Exit's road: the main window's close runs its orderly end and then End_Program.
  main->close();
  // A close held back by a window of its own still ends the program.
  if (!windows_.ending) end();
}

void Program::keepWhatCanBeKept() {
  if (windows_.ending) return;
  if (keeper_) keeper_->storeNow();
  if (companions_) companions_->notepad.keepUnsavedNow();
  if (!tm_.HelpIndex.isEmpty()) QFile::remove(tm_.HelpIndex);
}

// --- the main window's links -----------------------------------------------------------------

QWidget* Program::playlistWindow() const { return TechPLL::instance(playlist()); }
bool Program::playlistShown() const { return playlist().PlaylistShown; }
bool Program::playlistDetached() const { return playlist().PlaylistDetached; }

void Program::dropFiles(const QStringList& files) {
  if (transport_) transport_->Dragga_File(files);
}

void Program::mediaPlayerSettings() {
  if (MediaPlayer* p = transport_ ? transport_->player() : nullptr) {
    p->setAutoStart(false);
    p->setSetting23(false);
    p->setSetting1018(true);
  }
}

void Program::scanMidiDevices() { Scan_MIDI_Devices(tm_, ports_); }

void Program::openKeyboardPorts() {
  if (!ports_.NoMidiDevice) Open_Keyboard_MIDI_Ports(ports_);
}

bool Program::songLoaded() const { return engine_.loaded(); }
bool Program::outputRunning() const { return transport() && !transport()->outputStopped(); }

void Program::silenceAndStopSong() {
  if (transport_) transport_->silenceAndStopSong();
}

void Program::closeSongPort() {
  if (transport_)
    transport_->closeSongPort();
  else if (ports_.SongPort)
    ports_.SongPort->close();
}

void Program::releaseMidiFile() {
  if (transport_) transport_->releaseMidiFile();
}

void Program::closeKeyboardPorts() { Close_Keyboard_MIDI_Ports(ports_); }

void Program::closeMci() {
  if (transport_) transport_->closeMedia();
}

void Program::releaseMediaPlayer() {
  if (transport_) transport_->closeMedia();
}

int Program::playlistLineCount() { return Playlist_Line_Count(playlist()); }
void Program::savePlaylistRegistry() { Save_Playlist_Registry(playlist()); }

// --- the playlist the transport plays in turn ------------------------------------------------

int Program::count() { return Playlist_Line_Count(playlist()); }
void Program::playNext() { Play_Next(playlist()); }
void Program::add(const QString& path) { Aggiungi_Lista(playlist(), path); }
void Program::addEntry(const QString& path, const QString& length) { Aggiungi_Playlist(playlist(), path, length, QString()); }
void Program::load(const QString& playlistFile) { Carica_Lista(playlist(), playlistFile, QString()); }

void Program::clear() {
  Ensure_Playlist_Loaded(playlist());
  playlist().clear();
}

void Program::select(int index) { Select_Entry(playlist(), index); }
void Program::playSelected() { ListPlay_DblClick(playlist()); }
void Program::lengthFound(const QString& file, double lengthMs) {
  Set_Entry_Length(playlist(), file, qint64(lengthMs));
}

void Program::refresh() {
  if (TechPLL* w = TechPLL::instance(playlist())) w->update();
}

void Program::setEnabled(bool on) {
  if (TechPLL* w = TechPLL::instance(playlist())) w->setEnabled(on);
}

bool Program::playlistMode() const { return playlist().PlaylistMode; }
void Program::setPlaylistMode(bool on) { playlist().PlaylistMode = on; }

// --- the player's state the start-up reads and sets ------------------------------------------

QString Program::currentFile() const { return transport_ ? transport_->currentFile() : QString(); }

void Program::setChosenFile(const QString& file) {
  if (transport_) transport_->setChosenFile(file);
}

bool Program::repeatOn() const { return transport_ && transport_->repeatOn(); }

void Program::setRepeatOn(bool on) {
  if (transport_) transport_->setRepeatOn(on);
}

void Program::setAutoMode(bool on) {
  if (transport_) transport_->setAutoMode(on);
}
