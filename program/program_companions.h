#pragma once
// The companion windows of a run and what they reach the program through: the keyboard window
// and its port, the instrument picker's slot over the track panel, the lyrics window's and the
// notepad's slots, with their hosts, and the hosts of the small dialogs. Program owns one, made
// with the main window; the windows go before their hosts and before the main window.
#include <memory>

#include "companions/keyboard/keyboard_port.h"
#include "companions/keyboard/keyboard_window.h"
#include "companions/lyrics/lyrics_wiring.h"
#include "companions/notepad/notepad_window.h"
#include "companions/picker/instrument_picker_window.h"
#include "companions/picker/track_panel_picker_song.h"
#include "player/shortcuts/main_window_keys.h"
#include "program/companion_hosts.h"

class Program;
class MainWindow;

struct ProgramCompanions {
  ProgramCompanions(Program& program, MainWindow& main);
  ~ProgramCompanions();

  MainWindow& main;
  // The main window's commands behind every companion window's keys.
  MainWindowOwnShortcuts mainKeys;

  ProgramKeyboardHost keyboardHost;
  MidiOutputKeyboardPort keyboardPort;  // the keyboard's output of the run, asked at each message
  std::unique_ptr<KeyboardWindow> keyboard;  // made hidden at the start, when there is a MIDI device

  ProgramPickerHost pickerHost;
  TrackPanelPickerSong pickerSong;
  InstrumentPickerSlot picker;

  ProgramLyricsHost lyricsHost;
  LyricsWindowSlot lyrics;

  ProgramNotepadHost notepadHost;
  NotepadSlot notepad;

  ProgramPlayerShortcuts playerShortcuts;
  ProgramListedOpening listed;
  ProgramFavouriteActions favourites;
};
