/*
 * Gives the playlist its view of the main window and the transport, and passes its requests on to
 * them. Most calls look up the window or its transport afresh; when it is absent, questions answer
 * false or an empty text and requests do nothing. Play, pause, stop and open also respect the
 * window lock. In the other direction, a connect function sends the main window's playlist, repeat
 * and shuffle commands to the playlist.
 */
#include "playlist/techplay_host.h"

#include <QCoreApplication>

#include "app/favourites/favourites_store.h"
#include "app/techmod2.h"
#include "player/mainwindow/frm_message.h"
#include "player/mainwindow/techplay.h"
#include "player/shortcuts/main_window_keys.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_ops.h"
#include "playlist/techpll.h"

TechPlayPlaylistHost::TechPlayPlaylistHost(Techmod2& tm) : tm_(tm) {}

// Null without a main window, and possibly with one, so the result needs testing before use. It is
// not stored, so that a change of main_ takes effect at the next call.
PlayerTransport* TechPlayPlaylistHost::transport() const { return main_ ? main_->transport() : nullptr; }

void TechPlayPlaylistHost::openMediaFile(const QString& path, const QString& mode) {
  if (PlayerTransport* t = transport()) t->Open_Media_File(path, mode, 0, false);
}

bool TechPlayPlaylistHost::openInProgress() const {
  const PlayerTransport* t = transport();
  return t && t->openInProgress();
}

void TechPlayPlaylistHost::setOpenInProgress(bool on) {
  if (PlayerTransport* t = transport()) t->setOpenInProgress(on);
}

QString TechPlayPlaylistHost::totalTimeText() const {
  const PlayerTransport* t = transport();
  return t ? t->totalTimeText() : QString();
}

QWidget* TechPlayPlaylistHost::mainWindow() const { return main_.data(); }

QString TechPlayPlaylistHost::currentFile() const {
  const PlayerTransport* t = transport();
  return t ? t->currentFile() : QString();
}

QString TechPlayPlaylistHost::chosenFile() const {
  const PlayerTransport* t = transport();
  return t ? t->chosenFile() : QString();
}

// The transport keeps the name, not this host: without a transport it is dropped, and chosenFile()
// goes on giving an empty text.
void TechPlayPlaylistHost::setChosenFile(const QString& file) {
  if (PlayerTransport* t = transport()) t->setChosenFile(file);
}

bool TechPlayPlaylistHost::repeatOn() const {
  const PlayerTransport* t = transport();
  return t && t->repeatOn();
}

void TechPlayPlaylistHost::setRepeatOn(bool on) {
  if (PlayerTransport* t = transport()) t->setRepeatOn(on);
}

// This tells only the window, as setRepeatOn tells only the transport. A caller that wants the
// button and the state in step has to call both.
void TechPlayPlaylistHost::showRepeat(bool on) {
  if (main_) main_->showRepeat(on);
}

void TechPlayPlaylistHost::showShuffle(bool on) {
  if (main_) main_->showShuffle(on);
}

void TechPlayPlaylistHost::enableRepeatShuffle(bool enabled) {
  if (main_) main_->enableRepeatShuffle(enabled);
}

void TechPlayPlaylistHost::showPlaylistButtons(bool latched, bool enabled) {
  if (main_) main_->showPlaylistButtons(latched, enabled);
}

bool TechPlayPlaylistHost::keyboardShown() const { return main_ && main_->KeyboardShown; }
bool TechPlayPlaylistHost::trackPanelShown() const { return main_ && main_->TrackPanelShown; }
bool TechPlayPlaylistHost::infoShown() const { return main_ && main_->InfoShown; }
bool TechPlayPlaylistHost::autoMode() const {
  const PlayerTransport* t = transport();
  return t && t->autoMode();
}

void TechPlayPlaylistHost::endAutoMode() {
  if (PlayerTransport* t = transport()) t->endAutoMode();
}

bool TechPlayPlaylistHost::focusKeyboardOctave() { return main_ && main_->links().focusKeyboard(); }

void TechPlayPlaylistHost::focusTrucco() {
  if (main_) main_->focusOffscreenButton();
}

bool TechPlayPlaylistHost::busy() const {
  const PlayerTransport* t = transport();
  return t && t->busy();
}

// An empty song name in the transport stands for nothing loaded.
bool TechPlayPlaylistHost::songLoaded() const {
  const PlayerTransport* t = transport();
  return t && !t->loadedSong().isEmpty();
}

bool TechPlayPlaylistHost::playEnabled() const { return enabled(TransportCommand::Play); }

bool TechPlayPlaylistHost::playingOrPaused() const {
  const PlayerTransport* t = transport();
  return t && t->playingOrPaused();
}

// A missing transport counts as disabled. play, pause and stop rely on this when they use
// transport() without a test of their own.
bool TechPlayPlaylistHost::enabled(TransportCommand command) const {
  // As the main window shows the command: allowed by the transport, the window not locked.
  const PlayerTransport* t = transport();
  return t && t->isEnabled(command) && !t->windowLocked();
}

void TechPlayPlaylistHost::play() {
  if (enabled(TransportCommand::Play)) transport()->play();
}

void TechPlayPlaylistHost::pause() {
  // The Pause permission governs both directions, since the same call pauses or continues.
  if (enabled(TransportCommand::Pause)) transport()->pauseOrContinue();
}

void TechPlayPlaylistHost::stop() {
  if (enabled(TransportCommand::Stop)) transport()->stop();
}

void TechPlayPlaylistHost::openCommand() {
  // The open button is always there while the window takes input.
  if (PlayerTransport* t = transport(); t && !t->windowLocked()) t->chooseAndOpenFile();
}

void TechPlayPlaylistHost::altKey(int qtKey) {
  if (!main_) return;
  // The object lives only for this one key, so Attiva_Funzione must be finished with it on return.
  TechPlayFunctions functions(tm_, *main_);
  Attiva_Funzione(qtKey, functions);
}

void TechPlayPlaylistHost::selectTrackRow(int n, bool shift) {
  if (main_) Select_Main_Track_Row(*main_, n, shift);
}

// Called even without a main window; the window pointer passed is then null.
void TechPlayPlaylistHost::showFileInfo(const QString& path) { Show_File_Info(tm_, path, main_.data()); }

void TechPlayPlaylistHost::addFavourite(const QString& entry) {
  if (!tm_.settings) return;
  // The entry is stored before the menu is reloaded, so that the reload can find it. Without a
  // settings store nothing happens, not even the reload.
  Add_Favourite(*tm_.settings, entry);
  yield();
  // main_ is tested only after the yield, because an event handled there may have closed the
  // window.
  if (main_) main_->links().loadFavouritesMenu();
  yield();
}

void TechPlayPlaylistHost::dockKeyboard() {
  if (main_) main_->links().dockKeyboard();
}

bool TechPlayPlaylistHost::lyricsMaximised() const { return main_ && main_->links().lyricsMaximised(); }

void TechPlayPlaylistHost::refreshMainTooltips() {
  if (main_) main_->Set_Tooltips(true);
}

void TechPlayPlaylistHost::languageChosen() {
  if (main_) main_->links().languageChosen();
}

// Handlers run inside this call and may change the playlist or the window, so callers should test
// again whatever they depend on.
void TechPlayPlaylistHost::yield() { QCoreApplication::processEvents(); }

void Connect_Playlist_Buttons(PlaylistModel& list, TechPlay& main) {
  // With main as the context object, the connection ends when main is destroyed. The list is held
  // by reference, so it must live as long as the connection. Call this once for each pair: a
  // second call would connect again, and one click on Repeat would then run cmdRepeat_Click twice.
  QObject::connect(&main, &TechPlay::commandChosen, &main, [&list](MainWindowCommand command) {
    switch (command) {
      case MainWindowCommand::Playlist: cmdPlayList_Click(list); break;
      case MainWindowCommand::Repeat: cmdRepeat_Click(list); break;
      case MainWindowCommand::Shuffle: cmdShuffle_Click(list); break;
      // Other commands are not the playlist's concern and pass by here without effect.
      default: break;
    }
  });
}
