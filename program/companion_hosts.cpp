/*
 * Answers what the keyboard, lyrics and notepad windows, the about box and the file lists ask of
 * the rest of the program. Each host class holds a reference to the Program or to a
 * ShortcutCommands object and passes requests on. Windows and the player transport are looked up
 * through the Program at the time of the request, because they may not exist; a missing one mostly
 * leads to no action, a default value or an empty text. Positions and sizes handed over here are
 * in twips.
 */
#include "program/companion_hosts.h"

#include <QApplication>
#include <QListView>

#include "app/services.h"
#include "app/shared_procs.h"
#include "app/twips.h"
#include "companions/keyboard/keyboard_window.h"
#include "companions/lyrics/lyrics_window.h"
#include "player/mainwindow/file_info_box.h"
#include "player/mainwindow/main_window.h"
#include "player/menus/option_commands.h"
#include "player/tracks/midi_setup_dialogs.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "playlist/playlist_window.h"
#include "program/program.h"
#include "program/settings_keeper.h"
#include "windows/captions/caption_context.h"
#include "windows/dialogs/about_box.h"
#include "windows/help_window.h"

namespace {
QRect rectTw(const QWidget& w) {
  // In Qt, x() and y() of a window include its frame while width() and height() do not, so for a
  // window with a system frame this is not the full outer rectangle.
  return QRect(twips::fromPx(w.x()), twips::fromPx(w.y()), twips::fromPx(w.width()), twips::fromPx(w.height()));
}

void moveTw(QWidget* w, QPoint topLeft) {
  // Accepts null, so movePeer can pass the result of a lookup straight in.
  if (w) w->move(twips::pointPx(topLeft.x(), topLeft.y()));
}

// The loaded file's title as the main window shows it.
QString shownTitle(const Program& p) { return p.transport() ? p.transport()->title() : QString(); }

void bringForward(QWidget* w) {
  // A hidden window stays hidden: this changes the stacking and the focus, never the visibility.
  if (!w || !w->isVisible()) return;
  w->raise();
  w->activateWindow();
}
}  // namespace

// --- the keyboard window ---------------------------------------------------------------------

QString ProgramKeyboardHost::message(int number, const QString& english) const {
  return p_.services().msg(number, english);
}
CaptionContext ProgramKeyboardHost::captionContext() const { return captionContextFor(p_.services()); }
bool ProgramKeyboardHost::tooltipsOn() const { return p_.services().settings().tooltipsOn; }
bool ProgramKeyboardHost::playlistShown() const { return p_.playlist().playlistShown; }
void ProgramKeyboardHost::focusPlaylistList() { p_.focusPlaylistList(); }
void ProgramKeyboardHost::chooseLanguage() { p_.chooseLanguage(); }
void ProgramKeyboardHost::refreshMainTooltips() {
  if (MainWindow* m = p_.mainWindow()) m->applyTooltips(true);
}

// Collects the rectangles the keyboard window has to take into account. A neighbour that is
// missing or not shown leaves its field at the default value.
KeyboardNeighbours ProgramKeyboardHost::neighbours() const {
  KeyboardNeighbours n;
  const MainWindow* m = p_.mainWindow();
  if (m) n.main = m->geometryTw();
  n.mainCompact = m && m->compactMode;
  // The window object alone is not enough; the playlist must also be marked as shown.
  if (const PlaylistWindow* pll = p_.playlistWindowOf(); pll && p_.playlist().playlistShown) n.playlist = rectTw(*pll);
  const PlayerTransport* t = p_.transport();
  if (const LyricsWindow* lyrics = p_.lyricsWindowOf()) {
    // The lyrics rectangle counts only while the window is shown and the loaded song is MIDI. The
    // maximised state below is reported for any existing lyrics window, even when its rectangle is
    // left out.
    if (m && m->lyricsWindowShown && t && t->isMidi()) n.lyrics = rectTw(*lyrics);
    n.lyricsMaximised = lyrics->maximisedState();
  }
  return n;
}

void ProgramKeyboardHost::showDeviceDialog(QWidget* keyboardWindow) {
  MainWindow* main = p_.mainWindow();
  // The dialog reaches the other windows through these two hooks only. Stopping the song uses the
  // main window found now, while the keyboard window is looked up when the hook runs.
  KeyboardDeviceHooks hooks;
  hooks.stopSong = [main] {
    if (main) main->stopButtonClicked();
  };
  hooks.resendInstrument = [this] {
    // Repeats the instrument box's own click handler, so the choice it shows is applied again.
    if (KeyboardWindow* k = p_.keyboardWindowOf()) k->instrumentComboClicked();
  };
  showKeyboardDeviceDialog(p_.services(), p_.midiPorts(), keyboardWindow, hooks);
}

bool ProgramKeyboardHost::keyStillDown(uint32_t nativeScanCode) const {
  // Asked by native scan code, which stands for the physical key, so the answer does not depend on
  // the character the key produces.
  return p_.services().keyStates().isDown(nativeScanCode);
}

void ProgramKeyboardHost::showPortError(const QString& text) {
  Services& services = p_.services();
  const MsgBoxRequest box = MsgBoxRequest::notice(text);
  // The keyboard window is given as the box's owner.
  services.messageBoxes().show(box, p_.keyboardWindowOf());
}

void ProgramKeyboardHost::keyboardShown(bool shown) {
  if (MainWindow* m = p_.mainWindow()) m->keyboardWindowShown(shown);
}

void ProgramPickerHost::focusAfterPick() {
  KeyboardWindow* k = p_.keyboardWindowOf();
  MainWindow* m = p_.mainWindow();
  // The octave control is tried only when the keyboard window is marked as shown and exists. If it
  // takes the focus the work is done; otherwise the main window is activated.
  if (m && m->keyboardShown && k && k->focusOctave()) return;
  if (m) m->activateWindow();
}

// --- the lyrics window -----------------------------------------------------------------------

ProgramLyricsHost::ProgramLyricsHost(Program& program, ShortcutCommands& main)
    : p_(program), main_(main), printing_(program.services()) {}

// Builds a fresh snapshot at each call, so the lyrics window must ask again after it has moved or
// toggled something. Fields of a window that does not exist keep their defaults.
LyricsSurroundings ProgramLyricsHost::surroundings() const {
  const Services& services = p_.services();
  LyricsSurroundings s;
  const MainWindow* m = p_.mainWindow();
  if (m) {
    s.screen = m->screenTw();
    s.mainWindow = m->geometryTw();
    // The main window counts as minimised in either case, but the companion windows count as
    // hidden only through hiddenByMinimise.
    s.mainMinimised = m->isMinimized() || m->hiddenByMinimise;
    s.windowsHidden = m->hiddenByMinimise;
  }
  // These three stand outside the block above because `m &&` already turns a missing main window
  // into false.
  s.compactMode = m && m->compactMode;
  // Track mode counts only when there is a MIDI device, even if the main window has it switched
  // on.
  s.trackPanelMode = m && m->trackModeOn && !p_.midiPorts().noMidiDevice;
  s.trackPanelShown = m && m->trackPanelShown;
  if (const PlaylistWindow* pll = p_.playlistWindowOf()) {
    // exists and shown are kept apart, since a window can be there and hidden. The playlist's
    // shown flag comes from the playlist, the keyboard's from the main window.
    s.playlist.exists = true;
    s.playlist.shown = p_.playlist().playlistShown;
    s.playlist.rolledUp = p_.playlist().playlistRolledUp;
    s.playlist.geometry = rectTw(*pll);
  }
  if (const KeyboardWindow* k = p_.keyboardWindowOf()) {
    s.keyboard.exists = true;
    s.keyboard.shown = m && m->keyboardShown;
    s.keyboard.rolledUp = k->rolledUp();
    s.keyboard.geometry = rectTw(*k);
  }
  // Taken from the same commands object that play, pause and stop below use, so the state shown
  // and the commands agree.
  s.fileLoaded = main_.fileLoaded();
  s.playEnabled = main_.playEnabled();
  s.playingOrPaused = main_.playingOrPaused();
  s.tooltipsOn = services.settings().tooltipsOn;
  return s;
}

QString ProgramLyricsHost::msg(int number, const QString& english) const { return p_.services().msg(number, english); }
CaptionContext ProgramLyricsHost::captionContext() const {
  // The lyrics window's captions also depend on the lyrics mode and the song's path; the keyboard
  // and the notepad pass the services alone.
  return captionContextFor(p_.services(), p_.midiPorts().lyricsMode, songPath());
}
QString ProgramLyricsHost::storedFontSize() const { return p_.services().settings().get(setting::LyricsFontSize); }
QString ProgramLyricsHost::songTitle() const { return shownTitle(p_); }
// Empty when there is no transport, so callers need not check for one.
QString ProgramLyricsHost::songPath() const { return p_.transport() ? p_.transport()->currentFile() : QString(); }

void ProgramLyricsHost::showLyricsButtons(bool latched, bool enabled) {
  if (MainWindow* m = p_.mainWindow()) m->showLyricsButtons(latched, enabled);
}

void ProgramLyricsHost::setMainCompact(bool compact) {
  MainWindow* m = p_.mainWindow();
  // windowDoubleClicked toggles the layout and cannot be told which one to take. Comparing first
  // makes this a true setter: asking for compact when the window is already compact does nothing.
  if (m && m->compactMode != compact) m->windowDoubleClicked();
}

void ProgramLyricsHost::moveMainWindow(QPoint topLeft) {
  if (MainWindow* m = p_.mainWindow()) m->moveTw(topLeft);
}

void ProgramLyricsHost::movePeer(PeerWindow peer, QPoint topLeft) {
  // Any peer other than the playlist is taken to be the keyboard, here and in showPeer; a third
  // kind of peer would need its own branch in both.
  if (peer == PeerWindow::Playlist) moveTw(p_.playlistWindowOf(), topLeft);
  else moveTw(p_.keyboardWindowOf(), topLeft);
}

void ProgramLyricsHost::showPeer(PeerWindow peer, bool shown) {
  // The casts give both branches a common type, as the two window classes are different pointers.
  QWidget* w = peer == PeerWindow::Playlist ? static_cast<QWidget*>(p_.playlistWindowOf())
                                            : static_cast<QWidget*>(p_.keyboardWindowOf());
  if (w) w->setVisible(shown);
}

void ProgramLyricsHost::rollPlaylist() {
  // A toggle: it rolls the playlist up or back down. The caller must look at playlist.rolledUp in
  // the surroundings first if it wants a certain state.
  if (PlaylistWindow* pll = p_.playlistWindowOf()) pll->windowDoubleClicked();
}

void ProgramLyricsHost::dockKeyboard() { p_.dockKeyboard(); }
// Does nothing when the main window is hidden, as bringForward skips invisible windows.
void ProgramLyricsHost::focusMainWindow() { bringForward(p_.mainWindow()); }
void ProgramLyricsHost::focusPlaylist() { bringForward(p_.playlistWindowOf()); }
bool ProgramLyricsHost::focusKeyboard() { return p_.focusKeyboard(); }
bool ProgramLyricsHost::busy() const { return main_.busy(); }
void ProgramLyricsHost::play() { main_.play(); }
void ProgramLyricsHost::pause() { main_.pause(); }
void ProgramLyricsHost::stop() { main_.stop(); }
void ProgramLyricsHost::focusHiddenButton() { main_.focusOffscreenButton(); }
void ProgramLyricsHost::openCommand() { main_.openFile(); }
void ProgramLyricsHost::altKey(int qtKey) { main_.altFunction(qtKey); }
void ProgramLyricsHost::selectTrackRow(int n, bool shift) { main_.selectTrackRow(n, shift); }
void ProgramLyricsHost::showHelp(int topic) { main_.showHelp(topic); }
void ProgramLyricsHost::showVolumeControl() { main_.volumeControl(); }
// Goes to the program itself, unlike the commands around it, which go to the shared shortcut
// commands.
void ProgramLyricsHost::chooseLanguage() { p_.chooseLanguage(); }
void ProgramLyricsHost::refreshMainTooltips() { main_.refreshMainTooltips(); }

// --- the notepad -----------------------------------------------------------------------------

ProgramNotepadHost::ProgramNotepadHost(Program& program) : p_(program), printing_(program.services()) {}

QString ProgramNotepadHost::msg(int number, const QString& english) const { return p_.services().msg(number, english); }
CaptionContext ProgramNotepadHost::captionContext() const { return captionContextFor(p_.services()); }
QString ProgramNotepadHost::songTitle() const { return shownTitle(p_); }
QString ProgramNotepadHost::songPath() const { return p_.transport() ? p_.transport()->currentFile() : QString(); }
QWidget* ProgramNotepadHost::owner() const { return p_.mainWindow(); }
QString ProgramNotepadHost::unsavedNotesFolder() const { return unsavedNotesFolderOf(p_.services()); }
FileDialogs& ProgramNotepadHost::fileDialogs() { return p_.services().fileDialogs(); }
MessageBoxes& ProgramNotepadHost::messageBoxes() { return p_.services().messageBoxes(); }
bool ProgramNotepadHost::tooltipsOn() const { return p_.services().settings().tooltipsOn; }
// The setting is read directly from the services but changed through the program.
void ProgramNotepadHost::setTooltipsOn(bool on) { p_.setTooltips(on); }
void ProgramNotepadHost::showHelp(int topic) { openHelp(p_.services(), topic); }
void ProgramNotepadHost::openHomePage() { homePageItemClicked(p_.services()); }
void ProgramNotepadHost::openDownloadsPage() { downloadsItemClicked(p_.services()); }

void ProgramNotepadHost::showAbout(QWidget* owner) {
  DialogServices s = p_.dialogServices();
  // Changes the local settings for this one box only. Without an owner given, the one from
  // dialogServices stays.
  if (owner) s.owner = owner;
  showAboutBox(s, p_.playerShortcuts());
}

void ProgramNotepadHost::notepadOpened(bool open) {
  Services& services = p_.services();
  // A main window kept on top would cover the notepad, so it gives this up while the notepad is
  // open. With alwaysOnTop set, open = true passes false and closing passes true again; with it
  // off, nothing is touched.
  if (services.settings().alwaysOnTop && p_.mainWindow()) setWindowTopmost(services, p_.mainWindow(), !open);
}

// --- the about box's keys --------------------------------------------------------------------

bool ProgramPlayerShortcuts::busy() const { return main_.busy(); }
// This and the following calls hand the about box's keys to the player's shortcut commands without
// any state of their own.
bool ProgramPlayerShortcuts::fileLoaded() const { return main_.fileLoaded(); }
bool ProgramPlayerShortcuts::playingOrPaused() const { return main_.playingOrPaused(); }
bool ProgramPlayerShortcuts::songLoaded() const { return main_.songLoaded(); }
bool ProgramPlayerShortcuts::playEnabled() const { return main_.playEnabled(); }
void ProgramPlayerShortcuts::play() { main_.play(); }
void ProgramPlayerShortcuts::pause() { main_.pause(); }
void ProgramPlayerShortcuts::stop() { main_.stop(); }
// The same command under another name: altKey here is altFunction there.
void ProgramPlayerShortcuts::altKey(int key) { main_.altFunction(key); }
void ProgramPlayerShortcuts::volumeControl() { main_.volumeControl(); }

// --- the listed files and the favourites organiser -------------------------------------------

void ProgramListedOpening::clearPlaylist() { p_.clear(); }
void ProgramListedOpening::setChosenFile(const QString& entry) {
  // Choosing the file and opening it are separate calls here, so the caller sets their order;
  // openFavourite below does both itself.
  if (PlayerTransport* t = p_.transport()) t->setChosenFile(entry);
}
void ProgramListedOpening::openMediaFile(const QString& path, OpenRequest request) {
  p_.openMediaFile(path, request, 0, false);
}
// Works on the playlist directly and not through the program, unlike clearPlaylist.
void ProgramListedOpening::setPlaylistSingle(const QString& entry) { makeSingleEntryPlaylist(p_.playlist(), entry); }
void ProgramListedOpening::endAutoMode() {
  if (PlayerTransport* t = p_.transport()) t->endAutoMode();
}

void ProgramFavouriteActions::openFavourite(const QString& mediaRef) {
  // The chosen file is set before the opening starts, so it already names the favourite while the
  // file is being opened.
  if (PlayerTransport* t = p_.transport()) t->setChosenFile(mediaRef);
  p_.openMediaFile(mediaRef, OpenRequest::ListInRecent, 0, false);
}
void ProgramFavouriteActions::showFileInfo(const QString& path) { showFileInfoBox(p_.services(), path, p_.mainWindow()); }
void ProgramFavouriteActions::addToPlaylist(const QString& entry) { p_.add(entry); }
// The whole favourites menu is loaded again, whatever the change was.
void ProgramFavouriteActions::favouritesChanged() { p_.loadFavouritesMenu(); }
