#pragma once
// The main window's docked companions. The drag itself and the screen's edges are the rules of
// every tool window (windows/tool_window.h).
#include <QPoint>
#include <QRect>
#include <optional>

#include "windows/tool_window.h"

// Where the docked windows go after the main window moved (normal layout only).
struct DockedPlaces {
  std::optional<QPoint> playlist;
  std::optional<QPoint> lyrics;
};
DockedPlaces dockedFollowers(const QRect& mainWindow, bool compact, bool playlistShown, bool playlistDetached,
                             bool lyricsWindowShown, bool lyricsDetached, int lyricsWidth);
