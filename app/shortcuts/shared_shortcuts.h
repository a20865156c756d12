#pragma once
// The shortcut keys that every player window passes on, as one table: which key, with which
// modifiers, in which window, under which condition, runs which command, and whether the key then
// goes no further. Each window tries its rows in its own order (the first row whose key matches
// acts); where the windows differ (the help key and topic, the function keys, Space's condition
// and the focus move after it, which keys are consumed) the window's options say so.
//
// Every window calls sharedShortcut from its key preview, for key presses and for key releases
// (shortcut_keys_qt.h turns a QKeyEvent into a ShortcutKey). Keys that match no row are the
// window's own.
//
// Two rules hold for every row:
// - while the player is busy (a file opens, a song is queued) a matching key runs nothing; it is
//   consumed or passed on as the row says, so that it is never run halfway;
// - a key held down repeats only the Alt commands that step (speed and transposition); every
//   other command runs once per press.
#include <Qt>

class ShortcutCommands;

// The windows that pass the shared keys on.
enum class ShortcutWindow { Main, Playlist, Keyboard, Lyrics, Picker, AboutBox, SaveSong };

// The modifier mask of the key tables: 1 Shift, 2 Ctrl, 4 Alt, summed. "Alt" in a row means the
// mask is exactly 4, "Shift+Alt" exactly 5, "Shift+Ctrl" exactly 3.
inline constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

struct ShortcutKey {
  enum class Phase { Press, Release };
  Phase phase = Phase::Press;
  int key = 0;           // a Qt::Key
  int mask = 0;          // the modifier mask; a modifier key pressed counts as held
  char16_t typed = 0;    // the character the press types (u' ' for Space), 0 for none
  bool autoRepeat = false;
};

// The rows of the table (what a matching key does).
enum class ShortcutRow {
  None,           // no row took the key
  PlayPause,      // Space: Play while the main window's Play is enabled, else pause or resume
  CloseWindow,    // Alt+F4
  Stop,           // Esc: stop while playing or paused
  VolumeControl,  // the Shift key pressed while Ctrl is held
  Open,           // any key with Shift+Alt: the open-file button
  FocusPlaylist,  // the Ctrl key while the playlist window is shown
  Help,           // the window's help key and topic
  TrackRow,       // the function keys while the track panel is open
  Language,       // F2 while the track panel is shut
  AltFunction,    // any other key with Alt: the main window's Alt commands
};

struct ShortcutOutcome {
  ShortcutRow row = ShortcutRow::None;  // the row that took the key (the last one, in the main window)
  bool ran = false;        // a command ran
  bool dropped = false;    // the player was busy: the row ran nothing
  bool consumed = false;   // the key goes no further, to the focused control
};

ShortcutOutcome sharedShortcut(ShortcutWindow window, const ShortcutKey& key, ShortcutCommands& commands);
