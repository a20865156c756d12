#pragma once
// Joins the lyrics window to the open procedure's slots: the song's texts, the media information,
// the emptying at an open and the showing with a MIDI song. The window is made on first use.
#include <functional>

class LyricsHost;
struct MediaInfoReaders;
struct TransportHooks;

// `readers`: the tag reader, the measuring media player (null when there is none) and the yield at
// each reading; message 1199 comes from the host. `mirror`: told the window's shown and detached state at every change, for the parts
// that still read them as program-wide flags (the open procedure, the main window's drag).
void Join_Lyrics_Window(TransportHooks& hooks, LyricsHost& host, std::function<MediaInfoReaders()> readers,
                        std::function<void(bool shown, bool detached)> mirror);
