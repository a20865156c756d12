#pragma once
// The five playlist file formats: PLL (one path a line), M3U, PLS, ASX and WPL.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

#include "app/file_messages.h"
#include "formats/regular_file.h"
#include "playlist/playlist_line.h"

enum class PlaylistKind { PLL, M3U, PLS, ASX, WPL };

// The kind a name's last three characters choose; anything else is PLL.
PlaylistKind playlistKindOf(const QString& listfile);
// The name a save writes: ".PLL" is appended when the ending names no known kind.
QString playlistSaveName(const QString& listfile);

// The whole file for the playlist's entries, lines ended by LF; an ASX entry's reference is a
// file URL.
// `listName` is the ASX list name (the file's name without its last four characters).
QByteArray writePlaylist(PlaylistKind kind, const QList<PlaylistEntry>& entries, const QString& listName);
// The ASX list name for a file name.
QString playlistListName(const QString& listfile);

// The largest playlist file that is read.
constexpr qint64 kMaxPlaylistBytes = 64LL * 1024 * 1024;

enum class PlaylistReadStatus {
  Ok,
  Cancelled,   // the cancel flag was raised: no entries
  NotText,     // NUL bytes, UTF-16 without a byte-order mark, or binary junk
  TooLarge,    // over kMaxPlaylistBytes
  Unreadable,  // missing, not a regular file, no permission, a read error (see fileStatus)
};

struct PlaylistReadResult {
  PlaylistReadStatus status = PlaylistReadStatus::Unreadable;
  QStringList entries;
  int refused = 0;  // entries dropped for a control character in their path
  FileReadStatus fileStatus = FileReadStatus::Ok;
  explicit operator bool() const { return status == PlaylistReadStatus::Ok; }
};

// The entries of a playlist file's bytes, in their order, with relative paths resolved against
// the folder of `playlistPath`.
//  - The format comes from the first meaningful line ("[playlist]", "<asx", "<?wpl" or "<smil",
//    "#EXTM3U", past an XML declaration or comments), else from the name's ending; the rest of
//    the text is never searched for it.
//  - Text: UTF-16 with its byte-order mark, or else each line on its own as UTF-8 when valid,
//    else Windows-1252. NUL bytes or many control characters: NotText.
//  - PLS keys in the order of their numbers; ASX and WPL entries inside comments are skipped; an
//    ASX entry opened inside another or never closed ends at the next one.
//  - An entry whose path holds a control character is refused; the others load.
// Linear in the size of the file; `cancel`, when raised, ends the read soon with Cancelled.
PlaylistReadResult readPlaylistBytes(const QByteArray& bytes, const QString& playlistPath,
                                       const std::atomic<bool>* cancel = nullptr);
// The same for a file: only a regular file of at most kMaxPlaylistBytes, read within a time limit.
PlaylistReadResult readPlaylistFile(const QString& path, const std::atomic<bool>* cancel = nullptr);
// readPlaylistBytes' entries alone.
QStringList readPlaylistEntries(const QByteArray& bytes, const QString& playlistPath);
// The message that tells why a playlist was not loaded (number 0 for Ok and Cancelled).
MessageText playlistLoadFailureText(const PlaylistReadResult& r);

// A character below blank, DEL or a C1 control.
bool hasControlCharacter(QStringView text);

// The reader takes a file whose last three characters, upper-cased, occur in "PLL,PLS,M3U,ASX,WPL".
bool isPlaylistReaderName(const QString& listfile);

// Which endings make an entry point treat a file as a playlist.
enum class PlaylistEntryPoint { CommandLine, MainWindowDrop, PlaylistDrop, AddDialog, OpenDialog, SearchAdd };
bool isPlaylistFile(const QString& path, PlaylistEntryPoint from);

// An entry as written in a file made elsewhere, made into a path of ours: file: URLs decoded as
// RFC 8089 says (host empty or "localhost", percent-decoded; another host's URL is kept), "\\"
// read as a separator, relative paths put in `baseFolder`; web addresses and "CD n" unchanged.
QString resolvePlaylistEntry(const QString& entry, const QString& baseFolder);

QString xmlEscape(const QString& text);
QString xmlDecode(const QString& text);
