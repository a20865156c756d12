#pragma once
// Which back end plays the current file: the song engine (a MIDI song in track mode), the media
// player (MP3, WMA, WAV, and MIDI outside track mode) or the MCI control (audio CD tracks, and
// everything when the media player is missing).
#include <QString>

enum class Medium { None, Song, MediaPlayer, Cd };

// A file is a MIDI song by its name's ".MID" ending, in any case.
inline bool isMidiPath(const QString& path) { return path.endsWith(QLatin1String(".MID"), Qt::CaseInsensitive); }
