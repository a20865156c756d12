#pragma once
// Which back end plays the current file: the song engine (a MIDI song in track mode), the media
// player (MP3, WMA, WAV, and MIDI outside track mode) or the MCI control (audio CD tracks, and
// everything when the media player is missing).
enum class Medium { None, Song, MediaPlayer, Cd };
