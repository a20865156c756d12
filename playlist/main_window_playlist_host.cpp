/*
 * Passes the playlist's questions and commands on to the main window and its PlayerTransport, and
 * routes the window's button commands back to the playlist. The link is a QPointer, which turns
 * null when the window is destroyed, so methods look the window or transport up again on each call
 * and keep no copy. Commands take two routes: those the play queue gives when a medium ends go
 * straight to the transport, while the user-style play(), pause() and stop() first have to pass
 * enabled().
 */
#include "playlist/main_window_playlist_host.h"


#include "app/favourites/favourites_store.h"
#include "app/services.h"
#include "player/mainwindow/file_info_box.h"
#include "player/mainwindow/main_window.h"
#include "player/shortcuts/main_window_keys.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_ops.h"
#include "playlist/playlist_window.h"

// The reference is kept for the host's whole life, so the services must outlive it; main_ stays
// null until joinMainWindow().
MainWindowPlaylistHost::MainWindowPlaylistHost(Services& services) : services_(services) {}

PlayerTransport* MainWindowPlaylistHost::transport() const { return main_ ? main_->transport() : nullptr; }

void MainWindowPlaylistHost::openMediaFile(const QString& path, OpenRequest request, std::function<void(bool)> done) {
  PlayerTransport* t = transport();
  // The callback is answered even without a player: PlayQueue::playInTurn() clears its pending
  // open there, and would turn away later entries if the answer never came.
  if (!t) {
    if (done) done(false);
    return;
  }
  // The open may end later (a long song is read on a worker): the queue hears of it when it does,
  // exactly once, refused or replaced opens included.
  t->openMediaFile(path, request, 0, false, [done](bool opened) {
    // The lambda holds its own copy of the callback, since the open may end after this method has
    // returned. Calling an empty std::function would throw, hence the test.
    if (done) done(opened);
  });
}

// PlayQueue::mediumEnded() asks this first, so a late report about a medium that has since been
// replaced changes nothing. A matching serial is not enough: with no current file the answer is
// still false.
bool MainWindowPlaylistHost::holdsMedium(quint64 serial) const {
  const PlayerTransport* t = transport();
  return t && t->mediumSerial() == serial && !t->currentFile().isEmpty();
}

// Skips the enabled() test that stop() makes, so the queue's stop still reaches the transport
// while the window is locked.
void MainWindowPlaylistHost::stopMedium() {
  if (PlayerTransport* t = transport()) t->stop();
}

void MainWindowPlaylistHost::playMediumAgain() {
  if (PlayerTransport* t = transport()) t->play();
}

void MainWindowPlaylistHost::endProgramAfterMedium() {
  if (PlayerTransport* t = transport()) t->endProgramAfterMedium();
}

bool MainWindowPlaylistHost::openInProgress() const {
  const PlayerTransport* t = transport();
  return t && t->openInProgress();
}

// The flag is kept by the transport, not here: set without one, it is lost, and openInProgress()
// goes on answering false.
void MainWindowPlaylistHost::setOpenInProgress(bool on) {
  if (PlayerTransport* t = transport()) t->setOpenInProgress(on);
}

QString MainWindowPlaylistHost::totalTimeText() const {
  const PlayerTransport* t = transport();
  return t ? t->totalTimeText() : QString();
}

QWidget* MainWindowPlaylistHost::mainWindow() const { return main_.data(); }

QString MainWindowPlaylistHost::currentFile() const {
  const PlayerTransport* t = transport();
  return t ? t->currentFile() : QString();
}

QString MainWindowPlaylistHost::chosenFile() const {
  const PlayerTransport* t = transport();
  return t ? t->chosenFile() : QString();
}

void MainWindowPlaylistHost::setChosenFile(const QString& file) {
  if (PlayerTransport* t = transport()) t->setChosenFile(file);
}

void MainWindowPlaylistHost::showRepeat(bool on) {
  if (main_) main_->showRepeat(on);
}

void MainWindowPlaylistHost::showShuffle(bool on) {
  if (main_) main_->showShuffle(on);
}

void MainWindowPlaylistHost::enableRepeatShuffle(bool enabled) {
  if (main_) main_->enableRepeatShuffle(enabled);
}

void MainWindowPlaylistHost::showPlaylistButtons(bool latched, bool enabled) {
  if (main_) main_->showPlaylistButtons(latched, enabled);
}

bool MainWindowPlaylistHost::keyboardShown() const { return main_ && main_->keyboardShown; }
bool MainWindowPlaylistHost::trackPanelShown() const { return main_ && main_->trackPanelShown; }
bool MainWindowPlaylistHost::lyricsWindowShown() const { return main_ && main_->lyricsWindowShown; }
bool MainWindowPlaylistHost::autoMode() const {
  const PlayerTransport* t = transport();
  return t && t->autoMode();
}

void MainWindowPlaylistHost::endAutoMode() {
  if (PlayerTransport* t = transport()) t->endAutoMode();
}

bool MainWindowPlaylistHost::focusKeyboardOctave() { return main_ && main_->links().focusKeyboard(); }

void MainWindowPlaylistHost::focusHiddenButton() {
  if (main_) main_->focusOffscreenButton();
}

bool MainWindowPlaylistHost::busy() const {
  const PlayerTransport* t = transport();
  return t && t->busy();
}

// Goes by the transport's loaded song, whereas holdsMedium() goes by its current file.
bool MainWindowPlaylistHost::songLoaded() const {
  const PlayerTransport* t = transport();
  return t && !t->loadedSong().isEmpty();
}

bool MainWindowPlaylistHost::playEnabled() const { return enabled(TransportCommand::Play); }

bool MainWindowPlaylistHost::playingOrPaused() const {
  const PlayerTransport* t = transport();
  return t && t->playingOrPaused();
}

// True also implies that transport() is not null, which is why play(), pause() and stop() use the
// pointer without testing it again.
bool MainWindowPlaylistHost::enabled(TransportCommand command) const {
  // As the main window shows the command: allowed by the transport, the window not locked.
  const PlayerTransport* t = transport();
  return t && t->isEnabled(command) && !t->windowLocked();
}

void MainWindowPlaylistHost::play() {
  if (enabled(TransportCommand::Play)) transport()->play();
}

void MainWindowPlaylistHost::pause() {
  if (enabled(TransportCommand::Pause)) transport()->pauseOrContinue();
}

void MainWindowPlaylistHost::stop() {
  if (enabled(TransportCommand::Stop)) transport()->stop();
}

void MainWindowPlaylistHost::openCommand() {
  // The open button is always there while the window takes input.
  if (PlayerTransport* t = transport(); t && !t->windowLocked()) t->chooseAndOpenFile();
}

void MainWindowPlaylistHost::altKey(int qtKey) {
  if (!main_) return;
  // Built afresh for each key, and only after the null test, because it takes the window by
  // reference.
  MainWindowKeyFunctions functions(services_, *main_);
  runMainWindowKey(qtKey, functions);
}

void MainWindowPlaylistHost::selectTrackRow(int n, bool shift) {
  if (main_) selectMainTrackRow(*main_, n, shift);
}

// Has no window test: without a main window the call is still made, with a null pointer.
void MainWindowPlaylistHost::showFileInfo(const QString& path) { showFileInfoBox(services_, path, main_.data()); }

void MainWindowPlaylistHost::addFavourite(const QString& entry) {
  // Stored even when no window is joined. The menu is loaded second so that it finds the new
  // entry.
  storeFavourite(services_.settingsStore(), entry);
  if (main_) main_->links().loadFavouritesMenu();
}

void MainWindowPlaylistHost::dockKeyboard() {
  if (main_) main_->links().dockKeyboard();
}

bool MainWindowPlaylistHost::lyricsMaximised() const { return main_ && main_->links().lyricsMaximised(); }

void MainWindowPlaylistHost::refreshMainTooltips() {
  if (main_) main_->applyTooltips(true);
}

void MainWindowPlaylistHost::languageChosen() {
  if (main_) main_->links().languageChosen();
}

// The window is the connection's context object, so the connection ends with it; the list is
// captured by reference and must outlive the window's last command. Call this once per window, as
// a second connection would run each click's command twice.
void connectPlaylistButtons(PlaylistModel& list, MainWindow& main) {
  QObject::connect(&main, &MainWindow::commandChosen, &main, [&list](MainWindowCommand command) {
    switch (command) {
      case MainWindowCommand::Playlist: playlistButtonClicked(list); break;
      case MainWindowCommand::Repeat: repeatButtonClicked(list); break;
      case MainWindowCommand::Shuffle: shuffleButtonClicked(list); break;
      default: break;
    }
  });
}
