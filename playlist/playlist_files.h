#pragma once
// The five playlist file formats: PLL (one path a line), M3U, PLS, ASX and WPL.
#include <QByteArray>
#include <QString>
#include <QStringList>

enum class PlaylistKind { PLL, M3U, PLS, ASX, WPL };

// The kind a name's last three characters choose; anything else is PLL.
PlaylistKind Playlist_Kind_Of(const QString& listfile);
// The name a save writes: ".PLL" is appended when the ending names no known kind.
QString Playlist_Save_Name(const QString& listfile);

// The whole file for playlist `lines` (PlaylistLine texts), lines ended by CR LF.
// `listName` is the ASX list name (the file's name without its last four characters).
QByteArray Write_Playlist(PlaylistKind kind, const QStringList& lines, const QString& listName);
// The ASX list name for a file name.
QString Playlist_List_Name(const QString& listfile);

// The entries of a playlist file's bytes, in file order, with relative paths resolved against the
// folder of `playlistPath`. Tolerant of CR LF, CR and LF line ends, any key case, gaps in PLS
// numbering, ASX Ref entries and XML entities; a malformed entry is dropped, never the rest.
QStringList Read_Playlist_Entries(const QByteArray& bytes, const QString& playlistPath);

// The reader takes a file whose last three characters, upper-cased, occur in "PLL,PLS,M3U,ASX,WPL".
bool Is_Playlist_Reader_Name(const QString& listfile);

// Which endings make an entry point treat a file as a playlist.
enum class PlaylistEntryPoint { CommandLine, MainWindowDrop, PlaylistDrop, AddDialog, OpenDialog, SearchAdd };
bool Is_Playlist_File(const QString& path, PlaylistEntryPoint from);

// An entry as written in a file made elsewhere, made into a path of ours: file:// URLs decoded,
// "\" read as a separator, relative paths put in `baseFolder`; web addresses and "CD n" unchanged.
QString Resolve_Playlist_Entry(const QString& entry, const QString& baseFolder);

QString Xml_Escape(const QString& text);
QString Xml_Decode(const QString& text);
