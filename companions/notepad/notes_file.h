#pragma once
// The notes file kept beside each song, as a plain text file: its name, how its bytes become the
// note's text and back, and reading and writing it safely.
#include <QByteArray>
#include <QString>

#include "formats/whole_file.h"

// The notes file of the loaded file: the song's path with ".txt" in place of its extension (added
// when it has none); an audio-CD track ("CD Track 3") has "CD Track 3.txt" in `cdNotesFolder`.
// Empty for an empty name.
QString notesFileFor(const QString& currentFile, const QString& cdNotesFolder);
// $XDG_DATA_HOME/Quavermoor/notes/, ending with "/".
QString cdNotesFolder();

// The note a file's bytes hold: UTF-8 when valid, else Windows-1252 (a byte-order mark dropped);
// lines end at CR LF, CR or LF; no line break after the last line. Lines are joined by "\n".
QString notesTextFromBytes(const QByteArray& bytes);
// The bytes written for a note: UTF-8, lines ended by CR LF, one CR LF after the whole text, so
// that a note saved and read back is the same note (one that begins with U+FEFF too).
QByteArray notesFileBytes(const QString& text);

// The largest text file the notepad reads; a larger one is no note.
inline constexpr qint64 kLargestNotesFile = 16 * 1024 * 1024;

// Reads the text file at `path`: only a regular file (a FIFO or device in its place would block)
// no larger than the limit. False when there is none or it cannot be read.
bool readNotesFile(const QString& path, QString* text);

// The test that comes before writing a note: is there a file of that name?
enum class ExistenceTest { Exists, Absent, NotReady, Failed };
// NotReady: the medium or device is gone (the "drive not ready" case); Failed: any other error.
ExistenceTest testExistence(const QString& path);

// Writes the note whole through a temporary file, so that a failed write leaves the old file as it
// was. False with `error` set when it could not be written, or when `path` is a symbolic link
// (never written through; `error` names where it leads). `failure` (when given) says why for the
// user: no system error for the link.
bool writeNotesFile(const QString& path, const QString& text, QString* error, WriteFailure* failure = nullptr);
