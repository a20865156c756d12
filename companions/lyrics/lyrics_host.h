#pragma once
// What the lyrics and information window needs of the rest of the program: the places and states
// of the windows around it, texts, the stored text size, printing, and the main window's commands
// that its keys and its Maximise pass on. The program implements it once; tests use a fake.
// Geometry is in twips on the screen.
#include <QPoint>
#include <QRect>
#include <QString>

#include "app/captions/caption_table.h"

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
  // What the caption table's rows of the window need (by default its texts through msg()).
  virtual CaptionContext captionContext() const {
    return Caption_Context_Of([this](int number, const QString& english) { return msg(number, english); });
  }
  // The stored text size as stored ("FontLirycs" "Size"); empty when none is stored.
  virtual QString storedFontSize() const = 0;
  // The loaded file's title as the main window shows it, and its path (or CD track name).
  virtual QString songTitle() const = 0;
  virtual QString songPath() const = 0;
  virtual PrintChooser& printing() = 0;

  // The main window's two info buttons: latched look or normal, and enabled or not.
  virtual void showInfoButtons(bool latched, bool enabled) = 0;
  // Maximise and Restore rearrange the other windows.
  virtual void setMainCompact(bool /*compact*/) {}  // the main window's layout switch, when it differs
  virtual void moveMainWindow(QPoint /*topLeft*/) {}
  virtual void movePeer(PeerWindow, QPoint /*topLeft*/) {}
  virtual void showPeer(PeerWindow, bool /*shown*/) {}
  virtual void rollPlaylist() {}  // the playlist window's roll toggle
  virtual void dockKeyboard() {}  // places the keyboard window below the others
  virtual void focusMainWindow() {}
  virtual void focusPlaylist() {}
  virtual bool focusKeyboard() { return false; }  // its octave slider; false when it could not

  // The shared shortcuts. While busy (a file opens, a song is queued) they are dropped.
  virtual bool busy() const { return false; }
  virtual void play() {}
  virtual void pause() {}
  virtual void stop() {}
  virtual void focusTrucco() {}  // the main window's hidden focus button
  virtual void openCommand() {}
  virtual void altKey(int /*qtKey*/) {}
  virtual void selectTrackRow(int /*n*/, bool /*shift*/) {}
  virtual void showHelp(int /*topic*/) {}
  virtual void showVolumeControl() {}
  // The language dialog; the window re-captions itself afterwards.
  virtual void chooseLanguage() {}
  virtual void refreshMainTooltips() {}
};
