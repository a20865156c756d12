#pragma once
// What the shared shortcut keys of a player window ask and run: the player's state, the main
// window's commands, and the few commands that belong to the window the key was pressed in.
// The player's part is the same in every window; the window's own part is what differs. Tests
// record.
class ShortcutCommands {
 public:
  virtual ~ShortcutCommands() = default;

  // --- what the rows ask ---
  // A file is being opened or its song queued, or another transport command waits in the event
  // loop: a shortcut that arrives meanwhile is dropped whole, never run halfway.
  virtual bool busy() const = 0;
  virtual bool fileLoaded() const = 0;       // something is loaded in the player
  virtual bool songLoaded() const = 0;       // a MIDI song is loaded in the song engine
  virtual bool playEnabled() const = 0;      // the main window's Play button is enabled
  virtual bool playingOrPaused() const = 0;  // its position timer or pause-lamp timer runs
  virtual bool playlistShown() const = 0;
  virtual bool keyboardShown() const = 0;
  virtual bool trackPanelShown() const = 0;
  virtual bool tooltipsOn() const = 0;

  // --- the player's commands ---
  virtual void play() = 0;
  virtual void pause() = 0;  // pause or resume
  virtual void stop() = 0;
  virtual void openFile() = 0;  // the main window's open button
  virtual void volumeControl() = 0;
  // The focus goes to the playlist window's list, and a click there no longer plays (failure
  // ignored).
  virtual void focusPlaylist() = 0;
  // The focus goes to the main window's button below its visible area (failure ignored).
  virtual void focusOffscreenButton() = 0;
  // The main window's Alt-key commands (runMainWindowKey) for a key pressed with Alt.
  virtual void altFunction(int qtKey) = 0;
  // Track-grid row n, or n + 12 when `plusTwelve`, as a click on it; nothing past the last row.
  virtual void selectTrackRow(int n, bool plusTwelve) = 0;
  virtual void showHelp(int topic) = 0;
  virtual void chooseLanguage() = 0;       // the language dialog; the choice is stored
  virtual void refreshMainTooltips() = 0;  // the main window's tooltips in the current language

  // --- the window's own ---
  virtual void closeWindow() = 0;    // Alt+F4
  virtual void captionsAgain() = 0;  // the window's captions in the language just chosen
  virtual void applyPick() = 0;        // the instrument picker: its pick applied, the picker unloaded
};
