#pragma once
// The small interfaces the transport asks of the parts around it. The transport works without any
// of them (a player that knows no window, no playlist and no track panel); the program joins them
// once.
#include <QColor>
#include <QString>

#include "engine/song_scan.h"

class Midifile;
class QWidget;

// The window the transport serves, as its rules ask it: the switches the user sets there, the
// companion window it shows, its exit, and the window the transport's boxes and dialogs belong to.
class TransportWindow {
 public:
  virtual ~TransportWindow() = default;
  // Track mode: a MIDI song plays through the song engine with the track panel.
  virtual bool trackMode() const = 0;
  // The media player could not be loaded at the start: files play on the MCI control.
  virtual bool mediaPlayerMissing() const = 0;
  // The lyrics window is on the screen.
  virtual bool lyricsShown() const = 0;
  // A MIDI song has opened: true when the lyrics window is to come up with it (it was shown, or
  // the stored switch wanted it with the next song, and it was not dragged away); the window then
  // counts it as not shown until it comes up.
  virtual bool takeLyricsWithSong() = 0;
  // The window's exit: the program ends as its exit button ends it.
  virtual void exitProgram() = 0;
  // The parent of the boxes and dialogs the transport raises, and the window kept on top.
  virtual QWidget* dialogParent() = 0;
  // The time and the position slider can be seen: the window is shown, not minimised, and the
  // windowing system says some of it is on the screen.
  virtual bool positionVisible() const = 0;
  // The places the slider's thumb can show apart (its length in pixels); 0 when unknown.
  virtual int positionSliderSpan() const = 0;
};

// A playlist, as a player core sees one.
class TransportPlaylist {
 public:
  virtual ~TransportPlaylist() = default;
  // Entries in the list.
  virtual int count() = 0;
  // Adds `path` (measured by the playlist).
  virtual void add(const QString& path) = 0;
  // Adds `path` with the length text the player found (CD tracks).
  virtual void addEntry(const QString& path, const QString& length) = 0;
  // Reads a playlist file into the list, replacing it.
  virtual void load(const QString& playlistFile) = 0;
  virtual void clear() = 0;
  virtual void select(int index) = 0;
  // Opens the selected entry, as a double-click on it does.
  virtual void playSelected() = 0;
  // Playlist mode: the list plays its entries in turn (the end of a medium goes on to the next).
  virtual bool playlistMode() const = 0;
  virtual void setPlaylistMode(bool /*on*/) = 0;
  // The repeat switch, which the playlist holds: the end of a medium plays it (or the list) again,
  // and an open in playlist mode starts by itself.
  virtual bool repeatOn() const = 0;
  virtual void setRepeatOn(bool on) = 0;
  // The playlist window, when it shows: redraw, and enable or disable it.
  virtual void refresh() = 0;
  virtual void setEnabled(bool) = 0;
};

// The track panel, as the transport drives it for a song in track mode.
class TransportTracks {
 public:
  virtual ~TransportTracks() = default;
  // Opens the panel (the window widens) and closes it for a medium that does not play as a song.
  virtual void openPanel() = 0;
  virtual void shutPanel() = 0;
  virtual bool panelShown() const = 0;
  // A new song: no row selected, the volume slider bound to none; unless `keep`, buttons off,
  // grid emptied.
  virtual void prepareForSong(bool keep) = 0;
  // Any medium opened: no row selected, the volume slider bound to none.
  virtual void clearSelection() = 0;
  // The song scan of a loaded song (channel state, grid, texts, keyboard settings).
  virtual SongScanResult scanSong(const Midifile& song) = 0;
  // Lamps of the seven visible rows, the first row shown, the instrument column of a row.
  virtual int topRow() const = 0;
  virtual void setRowLamp(int lamp, const QColor& colour) = 0;
  virtual void setInstrumentCell(int row, int program) = 0;
  // The speed controls: the label shows the current factor, the bar takes `value`.
  virtual void showSpeedFactor() = 0;
  virtual void setSpeedBar(int value) = 0;
  // A new song's transposition: the bar and its label at 0, with no row's value changed.
  virtual void resetTransposition() = 0;
};
