/*
 * Places the docked playlist and lyrics windows 60 units under the main window; in the compact
 * layout both places stay empty.
 */
#include "player/mainwindow/window_drag.h"

#include "player/mainwindow/main_layout.h"

DockedPlaces dockedFollowers(const QRect& main, bool compact, bool playlistShown, bool playlistDetached,
                             bool lyricsWindowShown, bool lyricsDetached, int lyricsWidth) {
  DockedPlaces d;
  if (compact) return d;
  const int below = main.y() + main.height() + 60;
  if (playlistShown && !playlistDetached) d.playlist = QPoint(main.x(), below);
  // The lyrics window's right edge lands at main.x() + kWideWidth, whatever width `main` has.
  if (lyricsWindowShown && !lyricsDetached) d.lyrics = QPoint(main.x() + MainLayout::kWideWidth - lyricsWidth, below);
  return d;
}
