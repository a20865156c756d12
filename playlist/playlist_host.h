#pragma once
// What the playlist needs of the player and its main window. The player implements it and hands it
// to the playlist model (PlaylistModel::setHost); until then, and in tests, a stand-in is used.
#include <QString>

class QWidget;

class PlaylistHost {
 public:
  virtual ~PlaylistHost() = default;

  // The one open procedure: opens `path` (a file or a "CD n" track) with `mode` ("" or "PLAY"),
  // start 0, keep-settings false; it clears the open-in-progress mark when it is done.
  virtual void openMediaFile(const QString& path, const QString& mode) = 0;
  // The player's mark of an open under way: a double-click sets it before it asks for the open,
  // and while it is set a second double-click and the shared shortcut keys do nothing.
  virtual bool openInProgress() const { return false; }
  virtual void setOpenInProgress(bool /*on*/) {}

  // The main window's total-time text of the loaded medium (a clock text such as "3' 05\"").
  virtual QString totalTimeText() const { return QString(); }
  // The main window (for docking, the topmost bracket and centring); may be null.
  virtual QWidget* mainWindow() const { return nullptr; }

  // The player's loaded medium ("" while none) and the file chosen to open.
  virtual QString currentFile() const { return QString(); }
  virtual QString chosenFile() const { return QString(); }
  virtual void setChosenFile(const QString& /*file*/) {}
  // The player's repeat switch.
  virtual bool repeatOn() const { return false; }
  virtual void setRepeatOn(bool /*on*/) {}

  // Shows the repeat and shuffle switches on the main window (lamp colour and latched look).
  virtual void showRepeat(bool /*on*/) {}
  virtual void showShuffle(bool /*on*/) {}
  // Enables or disables the repeat and shuffle buttons while they switch.
  virtual void enableRepeatShuffle(bool /*enabled*/) {}
  // The main window's two playlist buttons: latched look and enabled state.
  virtual void showPlaylistButtons(bool /*latched*/, bool /*enabled*/) {}
  // The main window's window group: the keyboard window, the track panel and the info window shown.
  virtual bool keyboardShown() const { return false; }
  virtual bool trackPanelShown() const { return false; }
  virtual bool infoShown() const { return false; }
  // A command-line medium plays (its end ends the program); the user's choice ends that mode.
  virtual bool autoMode() const { return false; }
  virtual void endAutoMode() {}
  // Moves the focus to the keyboard window's octave slider; false when it could not.
  virtual bool focusKeyboardOctave() { return false; }
  // Moves the focus to the main window's off-screen focus button.
  virtual void focusTrucco() {}

  // Transport, for the playlist window's keys. While busy (a command waits in the event loop) the
  // shared shortcut keys are dropped.
  virtual bool busy() const { return false; }
  virtual bool songLoaded() const { return false; }  // a MIDI song is in the song engine
  virtual bool playEnabled() const { return false; }
  virtual bool playingOrPaused() const { return false; }
  virtual void play() {}
  virtual void pause() {}
  virtual void stop() {}
  virtual void openCommand() {}  // the main window's open button
  // The Alt-key dispatcher of the main window.
  virtual void altKey(int /*qtKey*/) {}
  // The track panel's function keys: row n (1..16), shift held.
  virtual void selectTrackRow(int /*n*/, bool /*shift*/) {}

  // File information box, favourites, keyboard docking, lyrics window state.
  virtual void showFileInfo(const QString& /*path*/) {}
  virtual void addFavourite(const QString& /*entry*/) {}
  virtual void dockKeyboard() {}
  virtual bool lyricsMaximised() const { return false; }
  // Re-captions the main window's tooltips after a language change.
  virtual void refreshMainTooltips() {}
  // The user chose the language again: every other loaded window takes the new captions.
  virtual void languageChosen() {}

  // One pass of the event loop between steps.
  virtual void yield();
};

// The host used while none is set: opens nothing, shows nothing.
class NullPlaylistHost : public PlaylistHost {
 public:
  void openMediaFile(const QString&, const QString&) override {}
};
