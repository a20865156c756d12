#pragma once
// What the main window asks of the windows and back ends other parts of the program provide. The
// program implements it; tests record the calls.
#include <QPoint>
#include <QStringList>
#include <optional>

#include "app/stored_settings.h"  // KeyboardValues

class QWidget;
class SettingsSaveNotice;

class MainWindowLinks {
 public:
  virtual ~MainWindowLinks() = default;

  // Companion windows, nullptr while not loaded. Asking must never create a window.
  virtual QWidget* playlistWindow() const = 0;
  virtual QWidget* lyricsWindow() const = 0;
  virtual QWidget* keyboardWindow() const = 0;
  virtual QWidget* notepadWindow() const = 0;

  // The playlist window is shown (restored with the others) / was dragged away from its docked place.
  virtual bool playlistShown() const = 0;
  virtual bool playlistDetached() const = 0;

  // The run: the start-up is still going (a restore of the taskbar entry does nothing yet); the
  // user's restore or minimise ends it early; the orderly end has begun (windows close without
  // asking again).
  virtual bool starting() const = 0;
  virtual void startIsOver() = 0;
  virtual bool programEnding() const = 0;

  // Files dropped on the surfaces that accept drops (the drop handler of the open commands).
  virtual void dropFiles(const QStringList&) = 0;
  virtual void dockKeyboard() = 0;            // places the keyboard window below the others
  virtual bool focusKeyboard() = 0;  // its octave slider; false when it could not
  // The keyboard window's device button: enabled (false while the window is not loaded), and
  // pressed (its MIDI device dialog).
  virtual bool keyboardDevicesEnabled() const = 0;
  virtual void showKeyboardDevices() = 0;
  virtual bool lyricsMaximised() const = 0;
  virtual void unloadInstrumentPicker() = 0;  // when it is visible
  // The playlist window's list takes the focus (the Ctrl key): choosing in it no longer plays.
  virtual void focusPlaylistList() = 0;
  // The user chose the language again (F2): every loaded window takes the new captions.
  virtual void languageChosen() = 0;
  // The user closes the program: false when something asked keeps it running (the notepad's
  // unsaved note, cancelled).
  virtual bool programMayEnd() = 0;

  // Load.
  virtual void loadFavouritesMenu() = 0;
  virtual void loadRecentMenu() = 0;
  virtual void mediaPlayerSettings() = 0;  // once per run, only when the media player exists
  virtual void scanMidiDevices() = 0;      // sets MidiPorts::noMidiDevice
  virtual void openKeyboardPorts() = 0;

  // Unload, in the order of the shutdown; failures inside are the link's own.
  virtual bool songLoaded() const = 0;  // the song engine holds a song
  virtual bool outputRunning() const = 0;  // the transport has started a medium's output
  virtual void silenceAndStopSong() = 0;  // all notes off, stop and close the song port, reset the device
  virtual void closeSongPort() = 0;       // closes the song port and the synth whatever their state
  virtual void releaseMidiFile() = 0;     // empties and closes the song engine's file
  virtual void closeKeyboardPorts() = 0;
  virtual void closeMci() = 0;            // stop and close the CD/fallback pipelines
  virtual void releaseMediaPlayer() = 0;  // release both media player pipelines
  // Lines of the playlist: those of the open window's list, else those of its stored copy. Must not
  // create the playlist window (that could start a file playing while the program ends).
  virtual int playlistLineCount() = 0;
  virtual void savePlaylistRegistry() = 0;
  virtual std::optional<double> lyricsFontSize() = 0;        // the lyrics text's size
  virtual std::optional<KeyboardValues> keyboardValues() = 0;  // the keyboard window's values

  // Tells a failed save of the settings once in a run (null: each flush stands alone).
  virtual SettingsSaveNotice* settingsSaveNotice() = 0;

  // The orderly end of the program (every window closes, the process ends).
  virtual void endProgram() = 0;
};
