#pragma once
// What the playlist needs of the player and its main window. The program implements it over the
// main window (playlist/main_window_playlist_host.h) and gives it to the playlist model when it makes the
// model; tests use the recording fake of tests/fakes/fake_playlist_host.h. Every method is pure:
// a wire that nobody joins does not compile.
#include <QString>
#include <functional>

#include "player/transport/open_request.h"

class QWidget;

class PlaylistHost {
 public:
  virtual ~PlaylistHost() = default;

  // The one open procedure: opens `path` (a file or a "CD n" track) as `request` asks,
  // start 0, keep-settings false; it clears the open-in-progress mark when it is done. `done` runs
  // once, when the open has finished (inside the call or later), with whether it opened.
  virtual void openMediaFile(const QString& path, OpenRequest request, std::function<void(bool)> done) = 0;
  // The answers to the end of a medium: the medium of open `serial` is still the loaded one; the
  // loaded medium stops; plays again from its start; the program ends after it.
  virtual bool holdsMedium(quint64 serial) const = 0;
  virtual void stopMedium() = 0;
  virtual void playMediumAgain() = 0;
  virtual void endProgramAfterMedium() = 0;
  // The player's mark of an open under way: a double-click sets it before it asks for the open,
  // and while it is set a second double-click and the shared shortcut keys do nothing.
  virtual bool openInProgress() const = 0;
  virtual void setOpenInProgress(bool on) = 0;

  // The main window's total-time text of the loaded medium (a clock text such as "3' 05\"").
  virtual QString totalTimeText() const = 0;
  // The main window (for docking, the topmost bracket and centring); null while there is none.
  virtual QWidget* mainWindow() const = 0;

  // The player's loaded medium ("" while none) and the file chosen to open.
  virtual QString currentFile() const = 0;
  virtual QString chosenFile() const = 0;
  virtual void setChosenFile(const QString& file) = 0;

  // Shows the repeat and shuffle switches on the main window (lamp colour and latched look).
  virtual void showRepeat(bool on) = 0;
  virtual void showShuffle(bool on) = 0;
  // Enables or disables the repeat and shuffle buttons while they switch.
  virtual void enableRepeatShuffle(bool enabled) = 0;
  // The main window's two playlist buttons: latched look and enabled state.
  virtual void showPlaylistButtons(bool latched, bool enabled) = 0;
  // The main window's window group: the keyboard window, the track panel and the lyrics window shown.
  virtual bool keyboardShown() const = 0;
  virtual bool trackPanelShown() const = 0;
  virtual bool lyricsWindowShown() const = 0;
  // A command-line medium plays (its end ends the program); the user's choice ends that mode.
  virtual bool autoMode() const = 0;
  virtual void endAutoMode() = 0;
  // Moves the focus to the keyboard window's octave slider; false when it could not.
  virtual bool focusKeyboardOctave() = 0;
  // Moves the focus to the main window's off-screen focus button.
  virtual void focusHiddenButton() = 0;

  // Transport, for the playlist window's keys. While busy (a command waits in the event loop) the
  // shared shortcut keys are dropped.
  virtual bool busy() const = 0;
  virtual bool songLoaded() const = 0;  // a MIDI song is in the song engine
  virtual bool playEnabled() const = 0;
  virtual bool playingOrPaused() const = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;
  virtual void openCommand() = 0;  // the main window's open button
  // The Alt-key dispatcher of the main window.
  virtual void altKey(int qtKey) = 0;
  // The track panel's function keys: row n (1..16), shift held.
  virtual void selectTrackRow(int n, bool shift) = 0;

  // The file-information box (path, size, date) of the existing file `path`, modal.
  virtual void showFileInfo(const QString& path) = 0;
  // `entry` goes to the top of the favourites, and the main window's favourites menu shows it.
  virtual void addFavourite(const QString& entry) = 0;
  // Keyboard docking, lyrics window state.
  virtual void dockKeyboard() = 0;
  virtual bool lyricsMaximised() const = 0;
  // Re-captions the main window's tooltips after a language change.
  virtual void refreshMainTooltips() = 0;
  // The user chose the language again: every other loaded window takes the new captions.
  virtual void languageChosen() = 0;
};
