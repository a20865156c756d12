#pragma once
// What the main window asks of windows and back ends that other parts of the program provide.
// Every slot is optional: a slot that is not set skips its step, so the main window stands alone.
#include <QStringList>
#include <functional>
#include <optional>

#include "app/stored_settings.h"  // KeyboardValues

class QWidget;


struct MainWindowHooks {
  // Companion windows, nullptr while not loaded. Asking must never create a window.
  std::function<QWidget*()> playlistWindow;
  std::function<QWidget*()> lyricsWindow;
  std::function<QWidget*()> keyboardWindow;

  // Files dropped on the surfaces that accept drops (the drop handler of the open commands).
  std::function<void(const QStringList&)> dropFiles;
  std::function<void()> dockKeyboard;            // places the keyboard window below the others
  std::function<void()> prepareTracks;           // reopens the track panel (wide layout)
  std::function<void()> unloadInstrumentPicker;  // when it is visible

  // Load.
  std::function<void()> loadFavouritesMenu;
  std::function<void()> loadRecentMenu;
  std::function<void()> mediaPlayerSettings;  // once per run, only when the media player exists
  std::function<void()> scanMidiDevices;      // sets NoMidiDevice
  std::function<void()> openKeyboardPorts;

  // Unload. Each is asked in the order of the shutdown; failures inside are the slot's own.
  std::function<bool()> songLoaded;            // the MIDI file control holds a song
  std::function<void()> silenceAndStopSong;    // all notes off, stop and close the song port, reset the device
  std::function<void()> closeSongPort;         // closes the song port and the synth whatever their state
  std::function<void()> releaseMidiFile;       // empties and closes the MIDI file control
  std::function<void()> closeKeyboardPorts;
  std::function<void()> closeMci;              // stop and close the CD/fallback pipelines
  std::function<void()> releaseMediaPlayer;    // release both media player pipelines
  // Lines of the playlist: those of the open window's list, else those of its stored copy. Must not
  // create the playlist window (that could start a file playing while the program ends).
  std::function<int()> playlistLineCount;
  std::function<void()> savePlaylistRegistry;
  std::function<std::optional<double>()> lyricsFontSize;        // the lyrics text's size
  std::function<std::optional<KeyboardValues>()> keyboardValues;  // the keyboard window's sliders and list

  // The orderly end of the program; without it the program-end adapter is asked directly.
  std::function<void()> endProgram;
};
