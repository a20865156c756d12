#pragma once
// A playlist entry as a value, and its fixed-column text line: the codec of the list's display
// line and of the stored copy's lines. Columns count from 1: number, ". ", title (35), the length
// ending in column 46, the path from column 52 plus the number's width.
#include <QString>
#include <optional>

struct PlaylistEntry {
  quint64 id = 0;   // the model's identity of the entry, never reused in a run; 0 outside a model
  int number = 0;   // the number shown in front: kept as stored until the list is renumbered
  QString title;    // the file's name, or the audio-CD text ("CD Track 7")
  QString length;   // the length text: " 3'05\"", "3'05\"", the missing mark or "" (unknown)
  QString path;     // the path played, or an audio-CD reference "CD n"
  bool operator==(const PlaylistEntry&) const = default;
};

namespace PlaylistLine {

// The entry `number` for `xfile` (a path or a "CD ..." text) with length text `xtim`: a bare name
// (no "/") is put in `currentFolder`, a "CD ..." text keeps the text as its title.
PlaylistEntry entryFor(int number, const QString& xfile, const QString& xtim, const QString& currentFolder);
// The entry's line, as the list shows it and the stored copy keeps it.
QString format(const PlaylistEntry& entry);
// The part of the line the list shows: number, title and length, up to column 46.
QString shown(const PlaylistEntry& entry);
// The entry of a stored line. For every line format() made, format(parse(line)) gives it back.
PlaylistEntry parse(const QString& line);
// format(entryFor(...)).
QString build(int number, const QString& xfile, const QString& xtim, const QString& currentFolder);

// Readers of a line by column.
// The path: the text from column 52 on, trimmed ("" for short lines).
QString pathOf(const QString& line);
// The five characters of columns 41 to 45.
QString lengthColumns(const QString& line);
// The length text as it stands right-aligned on column 46, trimmed.
QString lengthField(const QString& line);
// The text before the first ". ".
QString numberOf(const QString& line);
// Minutes and seconds of the length text on the line, when it holds one (3'05" -> 185000 ms).
std::optional<qint64> lengthMsOf(const QString& line);

// True for an audio-CD entry: the text begins with "CD " (exact case).
bool isCdText(const QString& text);

}  // namespace PlaylistLine

// The length of an entry from milliseconds: minutes, "'0" or "'", seconds, a double quote.
// `leadingBlank` puts one blank in front of lengths under 10 minutes.
QString durationText(qint64 ms, bool leadingBlank = false);
// Minutes and seconds of a length text (" 3'05\"" -> 185000 ms); nullopt for the missing mark,
// the empty text and anything else.
std::optional<qint64> durationTextMs(const QString& length);
// The missing-file mark.
inline QString missingLengthText() { return QStringLiteral(" -- - "); }
// The length taken from the main window's total-time text: trimmed, first blank removed.
QString lengthFromClockText(const QString& clockText);
