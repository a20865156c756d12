#pragma once
// Where the keyboard window goes: below the main window and the shown playlist and lyrics
// windows. It is placed only when it opens, on a layout switch and when a window rolls up or down;
// a drag of the main window leaves it where it is (rolling up and the screen's edges are the rules
// of every tool window, windows/tool_window.h). Plain arithmetic in twips, so that tests give it
// any screen.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace keyboard_geometry {
constexpr QSize kExpanded{9405, 1485};
constexpr QSize kRolledUp{1830, 300};
constexpr int kBackRolledHeight = 280;  // the background panel while rolled up
constexpr int kGap = 140;         // below each shown window
constexpr int kHiddenExtra = 100;  // a hidden playlist or lyrics window counts 100 lower
constexpr int kScreenMargin = 100;  // above the screen's bottom
}  // namespace keyboard_geometry

// The windows the keyboard docks below, in twips.
struct KeyboardDockScene {
  QRect main;
  std::optional<QRect> playlist;  // only while shown
  std::optional<QRect> lyrics;    // only while shown and the loaded file is a MIDI song
  bool lyricsMaximised = false;
  QRect keyboard;
  QRect screen;  // the screen's available area
};

// The keyboard's new top, keeping its left edge; nothing when it is not to move. It ends 140
// below the lowest shown window, never moves up, and moves up to end 100 above the screen's
// bottom when it would not fit (but not while the lyrics window is maximised).
std::optional<int> dockKeyboardTop(const KeyboardDockScene& scene);

