#pragma once
// The keyboard window's key table: which shortcut a key pressed in the window runs, tried in a
// fixed order, and whether the key then goes no further (to the focused control).
#include <Qt>

enum class KeyboardKeyCommand {
  None,           // a key of the table that does nothing in this state
  PlayPause,      // Space with a file loaded
  Close,          // Alt+F4
  Help,           // Alt+F1: the keyboard's help topic
  AltKey,         // any other key with Alt: the main window's dispatcher
  Open,           // any key with Shift+Alt: the open-file dialog
  Stop,           // Esc while a file plays or is paused
  VolumeControl,  // the Shift key with Ctrl held
  Browse,         // the Shift key alone: the instrument list is browsed
  FocusPlaylist,  // the Ctrl key while the playlist window is shown
  TrackRow,       // F1..F12 while the track panel is open
  Language,       // F2 while the track panel is shut
  NoteKey,        // everything else: maybe a note key
};

struct KeyboardKeyState {
  bool fileLoaded = false;
  bool playingOrPaused = false;
  bool playlistShown = false;
  bool trackPanelShown = false;
};

struct KeyboardKeyDecision {
  KeyboardKeyCommand command = KeyboardKeyCommand::None;
  int row = 0;         // TrackRow: n
  bool shift = false;  // TrackRow: n + 12
  bool consumed = false;
};

KeyboardKeyDecision TechKey_Key_Down(int qtKey, Qt::KeyboardModifiers modifiers, const KeyboardKeyState& state);

// The keyboard's help topic.
inline constexpr int kKeyboardHelpTopic = 104;
