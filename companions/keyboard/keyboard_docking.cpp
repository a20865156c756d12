/*
 * Computes the keyboard window's top from the other windows' rectangles; the caller gets a value
 * or nothing.
 */
#include "companions/keyboard/keyboard_docking.h"

#include <algorithm>

#include "player/mainwindow/window_drag.h"

using namespace keyboard_geometry;

std::optional<int> dockKeyboardTop(const KeyboardDockScene& s) {
  const int b = s.main.y() + s.main.height() + kGap;
  // With the main window ending at 1000, b is 1140 and a hidden window counts as 1240, so both
  // hidden give 1240.
  const int p = s.playlist ? s.playlist->y() + s.playlist->height() + kGap : b + kHiddenExtra;
  const int l = s.lyrics ? s.lyrics->y() + s.lyrics->height() + kGap : b + kHiddenExtra;
  int t = std::max({p, l, b});
  const int present = s.keyboard.y();
  if (t < present) t = present;
  const int screenBottom = s.screen.y() + s.screen.height();
  if (t + s.keyboard.height() > screenBottom)
    t = s.lyricsMaximised ? present : screenBottom - s.keyboard.height() - kScreenMargin;
  if (t <= 0) return std::nullopt;
  return t;
}
