#pragma once
// Help topics: one HTML page per topic and language under appDir/help/QV_<code>/, shown in the
// program's own help window (help_window.h).
#include <QString>

class Services;

namespace helpContext {
inline constexpr int Contents = 0;
inline constexpr int Playlist = 102;
inline constexpr int Lyrics = 103;
inline constexpr int Keyboard = 104;  // keyboard window and keyboard device dialog
inline constexpr int Notepad = 105;
inline constexpr int SaveSong = 106;
inline constexpr int MainWindow = 114;  // also the playback device dialog and the instrument picker
inline constexpr int Shortcuts = 122;
inline constexpr int About = 126;
inline constexpr int All[] = {Contents, Playlist, Lyrics, Keyboard, Notepad, SaveSong, MainWindow, Shortcuts, About};
}  // namespace helpContext

// The page file of a topic in the current language: "index.html" for 0, else "<context>.html".
QString helpPageName(int context);
// The page to show: the current language's, else the English one; empty when neither exists.
QString helpPagePath(const Services& services, int context);
