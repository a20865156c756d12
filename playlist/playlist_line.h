#pragma once
// One playlist entry as a fixed-column text line, and the length text it carries.
// Columns count from 1: number, ". ", title (35), the length ending in column 46, the path from
// column 52 plus the number's width. Every reader takes the path and the length back by column.
#include <QString>
#include <optional>

namespace PlaylistLine {

// Builds the line of entry `number` for `xfile` (a path or a "CD ..." text) with length text `xtim`.
// A bare name (no "/") is put in `currentFolder`.
QString build(int number, const QString& xfile, const QString& xtim, const QString& currentFolder);

// The path: the text from column 52 on, trimmed ("" for short lines).
QString pathOf(const QString& line);
// The five characters of columns 41 to 45.
QString lengthColumns(const QString& line);
// The length text as it stands right-aligned on column 46, trimmed.
QString lengthField(const QString& line);
// The text before the first ". ".
QString numberOf(const QString& line);

// Renumbers `line` as entry `number`, keeping the length on column 46 and the path where it was.
// Lines without ". " or too short to hold a length are given back unchanged.
QString renumber(const QString& line, int number);

// Minutes and seconds of the length text on the line, when it holds one (3'05" -> 185000 ms).
std::optional<qint64> lengthMsOf(const QString& line);

// True for an audio-CD entry: the text begins with "CD " (exact case).
bool isCdText(const QString& text);

}  // namespace PlaylistLine

// The length of an entry from milliseconds: minutes, "'0" or "'", seconds, a double quote.
// `leadingBlank` puts one blank in front of lengths under 10 minutes.
QString DurationText(qint64 ms, bool leadingBlank = false);
// The missing-file mark.
inline QString MissingLengthText() { return QStringLiteral(" -- - "); }
// The length taken from the main window's total-time text: trimmed, first blank removed.
QString LengthFromClockText(const QString& clockText);
