#pragma once
// What the playlist does: adding and renumbering entries, the stored copy, playing in turn, the
// playlist files, the playlist window's commands and the main window's repeat and shuffle switches.
// Everything works on the playlist model it is given (its services and its host) and runs without a
// window.
#include <QRgb>
#include <QString>
#include <QStringList>

class QWidget;
class PlaylistModel;

// --- entries ---
// Appends `path` (a file, a ".cda" name or a "CD ..." text) with its length: the loaded file's
// and an audio-CD track's at once, a file's from the length pool when it comes in.
void Aggiungi_Lista(PlaylistModel& m, const QString& path);
// Aggiungi_Lista for many paths in one go (one yield, one measuring job).
void Add_Entries(PlaylistModel& m, const QStringList& paths);
// Appends the line for `xfile` with length text `xtim`; a non-empty `flag` on a list of two or more
// makes the chosen file the first entry's path.
void Aggiungi_Playlist(PlaylistModel& m, const QString& xfile, const QString& xtim, const QString& flag);
void Riordina_Lista(PlaylistModel& m);

// --- the list and its clicks ---
// Selects entry i and runs the click handling, as every selection of an entry does.
void Select_Entry(PlaylistModel& m, int index);
// Selects entry i with the click handling but never plays it (a pop-up menu opened on it).
void Select_Entry_Without_Playing(PlaylistModel& m, int index);
void ListPlay_Click(PlaylistModel& m);
void ListPlay_DblClick(PlaylistModel& m);
// The move bar reached value v.
void VScroll1_Change(PlaylistModel& m, int value);
void QMInfo_Click(PlaylistModel& m);
void QMFav_Click(PlaylistModel& m);
// Returns the focus to the keyboard's octave slider when it is shown; false otherwise.
bool Return_Focus(PlaylistModel& m);

// --- playing in turn ---
void Play_Lista(PlaylistModel& m, const QString& flag);
void Play_Next(PlaylistModel& m);

// --- stored copy (section PLAYLIST, keys PLAY0...) ---
void Salva_Playlist(PlaylistModel& m);
void Carica_Playlist(PlaylistModel& m);
// Program end: writes the copy without the closing empty value, when the list has entries. A closed
// playlist is filled from the stored copy for this, without making its window.
void Save_Playlist_Registry(PlaylistModel& m);
// Lines of the playlist: the loaded list's, else those its stored copy would restore. Loads nothing.
int Playlist_Line_Count(PlaylistModel& m);

// --- the window's load and unload, without the window ---
void Playlist_Load(PlaylistModel& m);
void Playlist_Unload(PlaylistModel& m);
// Runs the load when the list has not been loaded since the last unload.
void Ensure_Playlist_Loaded(PlaylistModel& m);

// --- playlist files ---
// Reads `listfile` and adds its entries; `flag` "" replaces the list (only once the file was read),
// anything else appends. The file is read while the event loop runs; a new load, Clear or the
// window's close cancels the read. False when the file was not read.
bool Carica_Lista(PlaylistModel& m, const QString& listfile, const QString& flag);
// Writes the list in the format the name's ending chooses (".PLL" appended for other endings),
// whole or not at all. False when it could not be written.
bool Salva_Lista(PlaylistModel& m, const QString& listfile);
// The playlist-file dialog; sets ListFileName and, on a choice, ListFolder (stored as ListPath).
void Finestra_Lista(PlaylistModel& m, bool save, QWidget* parent = nullptr);

// --- window commands ---
void cmdAdd_Click(PlaylistModel& m, QWidget* parent = nullptr);
void cmdAll_Click(PlaylistModel& m);
void cmdRemove_Click(PlaylistModel& m);
void cmdLoad_Click(PlaylistModel& m, QWidget* parent = nullptr);
void cmdSave_Click(PlaylistModel& m, QWidget* parent = nullptr);
void cmdNext_Click(PlaylistModel& m);
// Files dropped from the file manager (local paths, in drop order).
void Dragga_In_Lista(PlaylistModel& m, const QStringList& paths);
// Ctrl+R: removes the selected entry, no renumbering, buttons and mode unchanged.
void Remove_Selected_Entry(PlaylistModel& m);

// --- main window switches ---
void cmdRepeat_Click(PlaylistModel& m);
void cmdShuffle_Click(PlaylistModel& m);
// The lamp of a switch: red when on, light grey when off.
inline QRgb Lamp_Colour(bool on) { return on ? qRgb(0xFF, 0x00, 0x00) : qRgb(0xE0, 0xE0, 0xE0); }

// --- start-up and the open procedure ---
// A playlist given on the command line: loads it, playlist mode and repeat on. False for other items.
bool Startup_Playlist_Argument(PlaylistModel& m, const QString& item);
// A playlist file chosen in an open dialog or the search window: replaces the list, plays it.
void Open_Chosen_Playlist(PlaylistModel& m, const QString& path);
// Sets the playlist to the one entry `entry` (playlist mode off).
void Set_Playlist_Single(PlaylistModel& m, const QString& entry);
