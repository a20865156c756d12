#pragma once
// Joins the lyrics window to the open procedure's signals: the song's texts, the media information,
// the emptying at an open and the showing with a MIDI song. The window is made on first use.
#include <functional>

class LyricsHost;
struct MediaInfoReaders;
class PlayerTransport;

// `readers`: the tag reader, the measuring media player (null when there is none) and the yield at
// each reading; message 1199 comes from the host. `mirror`: told the window's shown and detached
// state at every change, for the parts that still read them as program-wide flags (the open
// procedure, the main window's drag). The joins last as long as the transport.
void Join_Lyrics_Window(PlayerTransport& transport, LyricsHost& host, std::function<MediaInfoReaders()> readers,
                        std::function<void(bool shown, bool detached)> mirror);
