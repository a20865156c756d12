#pragma once
// The caption context of the running program: its message lookup, home page, version, and what
// the lyrics button is to read.
#include "windows/captions/caption_table.h"

class Services;

// `lyricsMode`: a MIDI device exists (MidiPorts::lyricsMode), so the lyrics captions (the main
// window's lyrics button, the lyrics window's title) may read "LYRICS"; `loadedFile`: the player's
// loaded medium ("" while none), which the lyrics button's caption follows. Windows that show no
// lyrics caption may leave both out.
CaptionContext captionContextFor(const Services& services, bool lyricsMode = false,
                                 const QString& loadedFile = QString());
// The lyrics button offers media information only ("INFO") without a MIDI device, and while a
// file that is no MIDI song is loaded.
bool lyricsButtonShowsInfo(bool lyricsMode, bool fileLoaded, bool isMidi);
