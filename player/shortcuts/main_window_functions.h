#pragma once
// The main window's commands for a key pressed with Alt (MainWindow.runMainWindowKey), which every
// player window but the save-song window reaches through its shortcut keys. The rows are tried
// from the top: the first whose key matches and whose condition holds acts, and a command whose
// button is disabled is not run. A key that matches no row does nothing.
//
// The commands are the main window's own buttons and menu items and the track panel's bars,
// reached through MainWindowFunctions; MainWindowKeyFunctions (main_window_keys.h) is the real one.

// What the rows run.
enum class MainCommand {
  Menu,             // M: the file menu pops up
  Open,             // F: the open-file dialog
  Repeat,           // R
  Shuffle,          // U
  Playlist,         // P: shows or closes the playlist window
  Lyrics,           // L: shows or hides the lyrics window
  Keyboard,         // K: shows or hides the keyboard window
  Notepad,          // N: the notepad for the current file
  ShortcutHelp,     // I: the shortcuts help topic
  AddFavourite,     // S: the current file to the favourites
  KeyboardDevices,  // Z: the keyboard window's MIDI device dialog
  Reset,            // Home, 0: speed and transposition back to 0
  PlayAll,          // V: all channels on
  MuteAll,          // X: all channels off
  Apply,            // A: the track changes applied
  SongDevice,       // O: the song's output device dialog
};

// The windows that P, L, K and N bring forward while their button is disabled.
enum class CompanionWindow { Playlist, Lyrics, Keyboard, Notepad };

// A scroll bar of the track panel as a key press finds it.
struct BarState {
  int value = 0;
  int low = 0;   // the value at its left or bottom end
  int high = 0;  // the value at its right or top end
  bool enabled = true;
};

class MainWindowFunctions {
 public:
  virtual ~MainWindowFunctions() = default;
  virtual bool trackPanelShown() const = 0;
  virtual bool keyboardShown() const = 0;
  // The command's button or menu item is enabled (true for a command without one).
  virtual bool enabled(MainCommand command) const = 0;
  virtual void run(MainCommand command) = 0;
  // The window gets the focus; failures are ignored.
  virtual void focusWindow(CompanionWindow window) = 0;
  // The speed bar (-300 slow to 300 fast) and the transposition bar (-96 to 96 semitones).
  virtual BarState speedBar() const = 0;
  virtual BarState transposeBar() const = 0;
  // A new value, applied as the user's move of the bar would apply it.
  virtual void setSpeed(int value) = 0;
  virtual void setTransposition(int value) = 0;
};

void runMainWindowKey(int qtKey, MainWindowFunctions& main);
