#include "program/program.h"

#include "program/program_companions.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <algorithm>
#include <vector>

#include "app/services.h"
#include "engine/midi_device_choice.h"
#include "platform/mci_control.h"
#include "platform/media_player.h"
#include "platform/midi_out.h"
#include "platform/modal_loops.h"
#include "player/mainwindow/taskbar_stand_in.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/tracks/main_track_panel.h"
#include "player/transport/keyboard_ports.h"
#include "player/transport/player_transport.h"
#include "playlist/entry_length_probe.h"
#include "playlist/playlist_model.h"
#include "playlist/play_queue.h"
#include "playlist/playlist_ops.h"
#include "playlist/main_window_playlist_host.h"
#include "playlist/playlist_window.h"
#include "program/wire_playlist.h"
#include "program/settings_keeper.h"
#include "program/wire_save_song.h"
#include "windows/text_fit.h"

Program::Program(Services& services)
    : services_(services),
      engine_(services, ports_),
      playlistHost_(std::make_unique<MainWindowPlaylistHost>(services)),
      playlist_(std::make_unique<PlaylistModel>(services, *playlistHost_)) {
  modal_loops::reset();  // an end asked in an earlier run of this process is not this run's
  windows_.saveNotice = &saveNotice_;
  // The text boxes the windows place at fixed heights keep their text whole in the desktop's style.
  fitTextControlsAsWindowsShow(*this);
  playlistWiring_ = std::make_unique<PlaylistWiring>(*this);
  keeper_ = std::make_unique<SettingsKeeper>(*this);
}

Program::~Program() {
  // The docked windows are reached through this program: nothing asks for them once it goes.
  services_.setDockedWindows({});
  modal_loops::reset();
  keeper_.reset();
  // The companion windows go before the main window their hosts reach.
  saveSong_.reset();
  companions_.reset();
  playlistWiring_.reset();
  delete PlaylistWindow::instance(playlist());
  windows_.release();
}

void Program::start(const QStringList& args) {
  saveSong_.reset();  // those of an earlier start went with its main window
  companions_.reset();
  runStartup(services_, args, *this, windows_);
}

void Program::end() {
  if (keeper_) keeper_->stop();
  playlistWiring_->programEnding();
  runOrderlyEnd(services_, windows_);
}

PlayerTransport* Program::transport() const { return transport_.data(); }
PlaylistModel& Program::playlist() const { return *playlist_; }
QWidget* Program::taskbarWindow() const { return windows_.dummy.get(); }
PlaylistWindow* Program::playlistWindowOf() const { return PlaylistWindow::instance(playlist()); }

void Program::setMediaHosts(std::unique_ptr<MediaHosts> hosts) { hosts_ = std::move(hosts); }

// --- start-up --------------------------------------------------------------------------------

MediaHostResult Program::loadMediaPlayerHost() {
  if (!hosts_) hosts_ = std::make_unique<MediaHosts>(MediaHosts::create(services_));
  if (hosts_->mediaPlayer && hosts_->mediaPlayer->soundCardEnabled()) return MediaHostResult::Ready;
  const MsgBoxRequest r = MsgBoxRequest::error(
      services_.msg(87, "Quavermoor requires a MIDI-ENABLED SOUNDCARD is installed on the PC ..."));
  services_.messageBoxes().show(r);
  return MediaHostResult::NoSoundCard;
}

namespace {
// A window that docks to the main window takes the main window's always-on-top state as it shows:
// the playlist window is made anew at every opening, the lyrics and keyboard windows on first use.
class DockedStacking : public QObject {
 public:
  DockedStacking(Services& services, QWidget& main) : QObject(&main), services_(services), main_(main) {
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow() || w == &main_) return false;
    const std::vector<QWidget*> docked = services_.dockedWindows();
    if (std::find(docked.begin(), docked.end(), w) == docked.end()) return false;
    WindowTopmost& topmost = services_.topmost();
    const bool above = topmost.isTopmost(&main_);
    if (topmost.isTopmost(w) != above) topmost.setStackedAbove(w, above);
    return false;
  }

 private:
  Services& services_;
  QWidget& main_;
};
}  // namespace

void Program::mainWindowMade(MainWindow& main) {
  services_.setDockedWindows([this] { return std::vector<QWidget*>{playlistWindow(), lyricsWindow(), keyboardWindow()}; });
  new DockedStacking(services_, main);
  if (!hosts_) hosts_ = std::make_unique<MediaHosts>(MediaHosts::create(services_));
  // A child of the main window: it goes with it.
  transport_ = new PlayerTransport(services_, *hosts_, engine_, &main);
  main.attachTransport(*transport_);
  transport_->setPlaylist(this);
  transport_->setTracks(main.trackPanel());
  // What follows the end of a medium is the play queue's to decide.
  connect(transport_.data(), &PlayerTransport::mediumEnded, this,
          [this](const MediumEnd& end) { playlist().queue().mediumEnded(end); });
  connect(transport_.data(), &PlayerTransport::keyboardPortsWanted, this, [this](bool open) {
    if (open)
      openKeyboardPortsBesideSong(ports_);
    else if (!ports_.noMidiDevice)
      closeKeyboardMidiPorts(ports_);
  });

  playlistHost_->joinMainWindow(&main);
  connectPlaylistButtons(playlist(), main);
  playlistWiring_->mainWindowMade(main);
  joinCompanions(main);
  saveSong_ = std::make_unique<SaveSongWiring>(*this, main);
  joinDialogs(main);
  joinMenus(main);
}

void Program::openPlaylistWindow(MainWindow&) { playlistButtonClicked(playlist()); }

void Program::clickRepeatButton(MainWindow&) { repeatButtonClicked(playlist()); }

bool Program::loadCdTracks() { return transport_ && transport_->loadCdTracks(); }

bool Program::askUntilCdReady() { return transport_ && transport_->askUntilCdReady(); }

// The start's selection never plays: a command-line file that failed to open would play again,
// with a second message and a Recent entry the command line does not make.
void Program::selectPlaylistEntry(int index) { selectEntryWithoutPlaying(playlist(), index); }
void Program::loadPlaylistFile(const QString& file) { loadPlaylist(playlist(), file, QString()); }

void Program::openMediaFile(const QString& item, OpenRequest request, double startMs, bool keep,
                            std::function<void()> then) {
  if (!transport_) {
    if (then) then();
    return;
  }
  transport_->openMediaFile(item, request, startMs, keep, [then = std::move(then)](bool) {
    if (then) then();
  });
}

void Program::abandonOpen() {
  if (transport_) transport_->abandonOpen();
}

Medium Program::openedMedium() const { return transport_ ? transport_->medium() : Medium::None; }

void Program::addToPlaylist(const QString& item) { appendToPlaylist(playlist(), item); }
void Program::addPlaylistEntry(const QString& item) {
  appendPlaylistLine(playlist(), item, transport_ ? transport_->totalTimeText() : QString(), QString());
}

void Program::started(const CommandLineItem& item) {
  // What the command line showed is not the user's playlist: the stored copy stays as it was
  // unless the user changes the list in this run.
  if (item.kind != CommandLineItem::None) playlist().keepStoredCopy();
  if (!windows_.ending) keeper_->start();
}

void Program::endWithoutAsking() {
  if (windows_.ending) return;
  if (modal_loops::depth() > 0) {
    // A dialog runs its own loop over a command that is still under way: the dialogs are
    // answered as closed, and the end comes once every loop has returned and the commands under
    // them have finished, with nothing torn down beneath them.
    modal_loops::closeAllThen([this] { endWithoutAsking(); });
    return;
  }
  if (companions_) companions_->notepad.programEndingWithoutAsking();
  MainWindow* main = mainWindow();
  if (windows_.starting || !main || main->unloaded()) {
    // The start ends first (runOrderlyEnd waits for it); a dialog it shows is answered as closed.
    end();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal()) d->reject();
    return;
  }
  // Exit's road: the main window's close runs its orderly end and then runOrderlyEnd.
  main->close();
  // A close held back by a window of its own still ends the program.
  if (!windows_.ending) end();
}

void Program::keepWhatCanBeKept() {
  if (windows_.ending) return;
  if (keeper_) keeper_->storeNow();
  if (companions_) companions_->notepad.keepUnsavedNow();
  if (!services_.paths().helpIndex.isEmpty()) QFile::remove(services_.paths().helpIndex);
}

// --- the main window's links -----------------------------------------------------------------

QWidget* Program::playlistWindow() const { return PlaylistWindow::instance(playlist()); }
bool Program::playlistShown() const { return playlist().playlistShown; }
bool Program::playlistDetached() const { return playlist().playlistDetached; }

void Program::dropFiles(const QStringList& files) {
  if (transport_) transport_->dropFiles(files);
}

void Program::mediaPlayerSettings() {
  if (MediaPlayer* p = transport_ ? transport_->player() : nullptr) {
    p->setAutoStart(false);
    p->setSetting23(false);
    p->setSetting1018(true);
  }
}

void Program::scanMidiDevices() { readMidiDeviceChoice(services_, ports_); }

void Program::openKeyboardPorts() {
  if (!ports_.noMidiDevice) openKeyboardMidiPorts(ports_);
}

bool Program::songLoaded() const { return engine_.loaded(); }
bool Program::outputRunning() const { return transport() && !transport()->outputStopped(); }

void Program::silenceAndStopSong() {
  if (transport_) transport_->silenceAndStopSong();
}

void Program::closeSongPort() {
  if (transport_)
    transport_->closeSongPort();
  else if (ports_.songPort)
    ports_.songPort->close();
}

void Program::releaseMidiFile() {
  if (transport_) transport_->releaseMidiFile();
}

void Program::closeKeyboardPorts() { closeKeyboardMidiPorts(ports_); }

void Program::closeMci() {
  if (transport_) transport_->closeMedia();
}

void Program::releaseMediaPlayer() {
  if (transport_) transport_->closeMedia();
}

int Program::playlistLineCount() { return countPlaylistLines(playlist()); }
void Program::savePlaylistRegistry() { storePlaylistAtEnd(playlist()); }

// --- the playlist the transport plays in turn ------------------------------------------------

int Program::count() { return countPlaylistLines(playlist()); }
void Program::add(const QString& path) { appendToPlaylist(playlist(), path); }
void Program::addEntry(const QString& path, const QString& length) { appendPlaylistLine(playlist(), path, length, QString()); }
void Program::load(const QString& playlistFile) { loadPlaylist(playlist(), playlistFile, QString()); }

void Program::clear() {
  ensurePlaylistLoaded(playlist());
  playlist().clear();
}

void Program::select(int index) { selectEntry(playlist(), index); }
void Program::playSelected() { playlistViewDoubleClicked(playlist()); }

void Program::refresh() {
  if (PlaylistWindow* w = PlaylistWindow::instance(playlist())) w->update();
}

void Program::setEnabled(bool on) {
  if (PlaylistWindow* w = PlaylistWindow::instance(playlist())) w->setEnabled(on);
}

bool Program::playlistMode() const { return playlist().playlistMode; }
void Program::setPlaylistMode(bool on) { playlist().playlistMode = on; }

// --- the player's state the start-up reads and sets ------------------------------------------

QString Program::currentFile() const { return transport_ ? transport_->currentFile() : QString(); }

void Program::setChosenFile(const QString& file) {
  if (transport_) transport_->setChosenFile(file);
}

bool Program::repeatOn() const { return playlist().repeatOn; }
void Program::setRepeatOn(bool on) { playlist().repeatOn = on; }

void Program::setAutoMode(bool on) {
  if (transport_) transport_->setAutoMode(on);
}
