#pragma once
// What the main window asks of the windows and back ends other parts of the program provide. The
// program implements it; every default does nothing, so the main window stands alone.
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
  virtual QWidget* playlistWindow() const { return nullptr; }
  virtual QWidget* lyricsWindow() const { return nullptr; }
  virtual QWidget* keyboardWindow() const { return nullptr; }

  // The playlist window is shown (restored with the others) / was dragged away from its docked place.
  virtual bool playlistShown() const { return false; }
  virtual bool playlistDetached() const { return false; }

  // The run: the start-up is still going (a restore of the taskbar entry does nothing yet); the
  // user's restore or minimise ends it early; the orderly end has begun (windows close without
  // asking again).
  virtual bool starting() const { return false; }
  virtual void startIsOver() {}
  virtual bool programEnding() const { return false; }

  // Files dropped on the surfaces that accept drops (the drop handler of the open commands).
  virtual void dropFiles(const QStringList&) {}
  virtual void dockKeyboard() {}            // places the keyboard window below the others
  virtual bool focusKeyboard() { return false; }  // its octave slider; false when it could not
  virtual bool lyricsMaximised() const { return false; }
  virtual void unloadInstrumentPicker() {}  // when it is visible
  // The playlist window's list takes the focus (the Ctrl key): choosing in it no longer plays.
  virtual void focusPlaylistList() {}
  // The user chose the language again (F2): every loaded window takes the new captions.
  virtual void languageChosen() {}
  // The main window was dragged from `fromPx` to `toPx` (its top left, in pixels).
  virtual void mainWindowMoved(QPoint /*fromPx*/, QPoint /*toPx*/) {}
  // The user closes the program: false when something asked keeps it running (the notepad's
  // unsaved note, cancelled).
  virtual bool programMayEnd() { return true; }

  // Load.
  virtual void loadFavouritesMenu() {}
  virtual void loadRecentMenu() {}
  virtual void mediaPlayerSettings() {}  // once per run, only when the media player exists
  virtual void scanMidiDevices() {}      // sets MidiPorts::NoMidiDevice
  virtual void openKeyboardPorts() {}

  // Unload, in the order of the shutdown; failures inside are the link's own.
  virtual bool songLoaded() const { return false; }  // the song engine holds a song
  virtual bool outputRunning() const { return false; }  // the transport has started a medium's output
  virtual void silenceAndStopSong() {}  // all notes off, stop and close the song port, reset the device
  virtual void closeSongPort() {}       // closes the song port and the synth whatever their state
  virtual void releaseMidiFile() {}     // empties and closes the song engine's file
  virtual void closeKeyboardPorts() {}
  virtual void closeMci() {}            // stop and close the CD/fallback pipelines
  virtual void releaseMediaPlayer() {}  // release both media player pipelines
  // Lines of the playlist: those of the open window's list, else those of its stored copy. Must not
  // create the playlist window (that could start a file playing while the program ends).
  virtual int playlistLineCount() { return 0; }
  virtual void savePlaylistRegistry() {}
  virtual std::optional<double> lyricsFontSize() { return std::nullopt; }        // the lyrics text's size
  virtual std::optional<KeyboardValues> keyboardValues() { return std::nullopt; }  // the keyboard window's values

  // Tells a failed save of the settings once in a run (null: each flush stands alone).
  virtual SettingsSaveNotice* settingsSaveNotice() { return nullptr; }

  // The orderly end of the program; false: the program-end adapter is asked directly.
  virtual bool endProgram() { return false; }
};
