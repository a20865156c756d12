#pragma once
// What the playlist does: adding and renumbering entries, the stored copy, playing in turn, the
// playlist files, the playlist window's commands and the main window's repeat and shuffle switches.
// Everything works on the playlist model it is given (its services and its host) and runs without a
// window.
#include <QRgb>
#include <QString>
#include <QStringList>
#include <functional>

#include "player/transport/open_request.h"

class QWidget;
class PlaylistModel;
struct WriteFailure;

// --- entries ---
// Appends `path` (a file, a ".cda" name or a "CD ..." text) with its length: the loaded file's
// and an audio-CD track's at once, a file's from the length pool when it comes in.
void appendToPlaylist(PlaylistModel& m, const QString& path);
// appendToPlaylist for many paths in one go (one measuring job).
void addEntries(PlaylistModel& m, const QStringList& paths);
// Appends the line for `xfile` with length text `xtim`; a non-empty `flag` on a list of two or more
// makes the chosen file the first entry's path.
void appendPlaylistLine(PlaylistModel& m, const QString& xfile, const QString& xtim, const QString& flag);
void renumberPlaylist(PlaylistModel& m);

// --- the list and its clicks ---
// Selects entry i and runs the click handling, as every selection of an entry does.
void selectEntry(PlaylistModel& m, int index);
// Selects entry i with the click handling but never plays it (a pop-up menu opened on it).
void selectEntryWithoutPlaying(PlaylistModel& m, int index);
void playlistViewClicked(PlaylistModel& m);
void playlistViewDoubleClicked(PlaylistModel& m);
// The move bar reached value v.
void playlistScrollBarChanged(PlaylistModel& m, int value);
void fileInfoItemClicked(PlaylistModel& m);
void addToFavouritesItemClicked(PlaylistModel& m);
// Returns the focus to the keyboard's octave slider when it is shown; false otherwise.
bool returnFocus(PlaylistModel& m);

// --- playing in turn ---
void playPlaylistEntry(PlaylistModel& m, OpenRequest request);
void playNextEntry(PlaylistModel& m);

// --- stored copy (section PLAYLIST, keys PLAY0...) ---
void storePlaylist(PlaylistModel& m);
void loadStoredPlaylist(PlaylistModel& m);
// Program end: writes the copy without the closing empty value, when the list has entries. A closed
// playlist is filled from the stored copy for this, without making its window.
void storePlaylistAtEnd(PlaylistModel& m);
// Lines of the playlist: the loaded list's, else those its stored copy would restore. Loads nothing.
int countPlaylistLines(PlaylistModel& m);

// --- the window's load and unload, without the window ---
void playlistLoad(PlaylistModel& m);
void playlistUnload(PlaylistModel& m);
// Runs the load when the list has not been loaded since the last unload.
void ensurePlaylistLoaded(PlaylistModel& m);

// --- playlist files ---
// Reads `listfile` on a worker and adds its entries; `flag` "" replaces the list (only once the
// file was read), anything else appends. Returns at once: `then`, when given, runs from the event
// loop once the load is over, with how it ended: Loaded, NotLoaded (a name that is no playlist's,
// a file that was not read) or Cancelled (by a new load, Clear, the window's close or the
// program's end). Nothing of the load runs once the model is gone.
enum class PlaylistLoadEnd { Loaded, NotLoaded, Cancelled };
void loadPlaylist(PlaylistModel& m, const QString& listfile, const QString& flag,
                  std::function<void(PlaylistLoadEnd)> then = {});
// Writes the list in the format the name's ending chooses (".PLL" appended for other endings),
// whole or not at all. False when it could not be written, with `failure` (when given) saying why.
bool savePlaylist(PlaylistModel& m, const QString& listfile, WriteFailure* failure = nullptr);
// The playlist-file dialog; sets listFileName and, on a choice, remembers its folder (ListFolder).
void choosePlaylistFile(PlaylistModel& m, bool save, QWidget* parent = nullptr);

// --- window commands ---
void addButtonClicked(PlaylistModel& m, QWidget* parent = nullptr);
void clearAllButtonClicked(PlaylistModel& m);
void removeButtonClicked(PlaylistModel& m);
void loadButtonClicked(PlaylistModel& m, QWidget* parent = nullptr);
void saveButtonClicked(PlaylistModel& m, QWidget* parent = nullptr);
void nextButtonClicked(PlaylistModel& m);
// Files dropped from the file manager (local paths, in drop order).
void dropFilesOnPlaylist(PlaylistModel& m, const QStringList& paths);
// Ctrl+R: removes the selected entry, no renumbering, buttons and mode unchanged.
void removeSelectedEntry(PlaylistModel& m);

// --- main window switches ---
void repeatButtonClicked(PlaylistModel& m);
void shuffleButtonClicked(PlaylistModel& m);
// The lamp of a switch: red when on, light grey when off.
inline QRgb lampColour(bool on) { return on ? qRgb(0xFF, 0x00, 0x00) : qRgb(0xE0, 0xE0, 0xE0); }

// --- start-up and the open procedure ---
// A playlist given on the command line: loads it, playlist mode and repeat on once it is read.
// False for other items.
bool startupPlaylistArgument(PlaylistModel& m, const QString& item);
// A playlist file chosen in an open dialog or the search window: replaces the list, plays it once
// it is read.
void openChosenPlaylist(PlaylistModel& m, const QString& path);
// Sets the playlist to the one entry `entry` (playlist mode off).
void makeSingleEntryPlaylist(PlaylistModel& m, const QString& entry);

// The box that tells the user an entry's file is gone.
void showNotFound(PlaylistModel& m, const QString& path);
