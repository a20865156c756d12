#pragma once
// What the keyboard window asks of the program around it: the main window's commands behind its
// shortcut keys, the texts, the places of the windows it docks below, the keyboard device dialog
// and the program-wide flags it keeps. The program implements it; tests record.
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

#include "companions/companion_keys.h"
#include "windows/captions/caption_table.h"

class QWidget;

// The windows the keyboard docks below and follows, in twips.
struct KeyboardNeighbours {
  QRect main;
  bool mainCompact = false;         // the main window's compact layout
  std::optional<QRect> playlist;    // only while shown
  std::optional<QRect> lyrics;      // only while shown and the loaded file is a MIDI song
  bool lyricsMaximised = false;
};

class KeyboardWindowHost : public MainWindowCommands {
 public:
  // The text of message `number` in the current language, else `english`.
  virtual QString message(int number, const QString& english) const = 0;
  // What the caption table's rows of the window need.
  virtual CaptionContext captionContext() const = 0;
  virtual bool tooltipsOn() const = 0;
  virtual bool playlistShown() const = 0;
  // The focus goes to the playlist window's list and a click there no longer plays (failure ignored).
  virtual void focusPlaylistList() = 0;
  // The language dialog; the keyboard window captions itself again afterwards.
  virtual void chooseLanguage() = 0;
  // The main window's tooltips again, after a language change with tooltips on.
  virtual void refreshMainTooltips() = 0;
  virtual KeyboardNeighbours neighbours() const = 0;
  // The keyboard device dialog, modal, centred over the keyboard window.
  virtual void showDeviceDialog(QWidget* keyboardWindow) = 0;
  // True while the computer key of this native scan code is held down, as the window system knows
  // it: a release of a note key that Qt did not mark as a repeat may come from a key still held.
  virtual bool keyStillDown(uint32_t nativeScanCode) const = 0;
  // A report of the MIDI input, in an OK box without icon.
  virtual void showPortError(const QString& text) = 0;
  // keyboardShown changed. Hidden by its own close: the main window's keyboard buttons return to
  // their normal look, enabled.
  virtual void keyboardShown(bool shown) = 0;
};
