#pragma once
// What the lyrics and information window needs of the rest of the program: the places and states
// of the windows around it, texts, the stored text size, printing, and the main window's commands
// that its keys and its Maximise pass on. The program implements it once; tests use a fake.
// Geometry is in twips on the screen.
#include <QPoint>
#include <QRect>
#include <QString>

#include "windows/captions/caption_table.h"

class PrintChooser;

struct PeerWindowState {
  bool exists = false;   // loaded (a window that does not exist is never created for the lyrics)
  bool shown = false;    // the user has it shown
  bool rolledUp = false;
  QRect geometry;        // valid while it exists
};

struct LyricsSurroundings {
  QRect screen;                  // the available screen area
  QRect mainWindow;
  bool mainMinimised = false;
  // The main window's minimise button hid the program's windows: a window shown meanwhile waits
  // for the restore from the taskbar, which brings it up with the others.
  bool windowsHidden = false;
  bool compactMode = false;      // the main window's compact layout
  bool trackPanelMode = false;   // a MIDI device exists and the track panel switch is on
  bool trackPanelShown = false;
  PeerWindowState playlist, keyboard;
  bool fileLoaded = false;       // a file is loaded in the player
  bool playEnabled = false;      // the main window's Play button is enabled
  bool playingOrPaused = false;
  bool tooltipsOn = true;
};

enum class PeerWindow { Playlist, Keyboard };

class LyricsHost {
 public:
  virtual ~LyricsHost() = default;

  virtual LyricsSurroundings surroundings() const = 0;
  // The text of message `number` in the current language, else `english`.
  virtual QString msg(int number, const QString& english) const = 0;
  // What the caption table's rows of the window need.
  virtual CaptionContext captionContext() const = 0;
  // The stored text size as stored ("FontLirycs" "Size"); empty when none is stored.
  virtual QString storedFontSize() const = 0;
  // The loaded file's title as the main window shows it, and its path (or CD track name).
  virtual QString songTitle() const = 0;
  virtual QString songPath() const = 0;
  virtual PrintChooser& printing() = 0;

  // The main window's two lyrics buttons: latched look or normal, and enabled or not.
  virtual void showLyricsButtons(bool latched, bool enabled) = 0;
  // Maximise and Restore rearrange the other windows.
  virtual void setMainCompact(bool /*compact*/) = 0;  // the main window's layout switch, when it differs
  virtual void moveMainWindow(QPoint /*topLeft*/) = 0;
  virtual void movePeer(PeerWindow, QPoint /*topLeft*/) = 0;
  virtual void showPeer(PeerWindow, bool /*shown*/) = 0;
  virtual void rollPlaylist() = 0;  // the playlist window's roll toggle
  virtual void dockKeyboard() = 0;  // places the keyboard window below the others
  virtual void focusMainWindow() = 0;
  virtual void focusPlaylist() = 0;
  virtual bool focusKeyboard() = 0;  // its octave slider; false when it could not

  // The shared shortcuts. While busy (a file opens, a song is queued) they are dropped.
  virtual bool busy() const = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;
  virtual void focusHiddenButton() = 0;  // the main window's hidden focus button
  virtual void openCommand() = 0;
  virtual void altKey(int /*qtKey*/) = 0;
  virtual void selectTrackRow(int /*n*/, bool /*shift*/) = 0;
  virtual void showHelp(int /*topic*/) = 0;
  virtual void showVolumeControl() = 0;
  // The language dialog; the window re-captions itself afterwards.
  virtual void chooseLanguage() = 0;
  virtual void refreshMainTooltips() = 0;
};
