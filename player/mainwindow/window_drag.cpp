#include "player/mainwindow/window_drag.h"

#include <cmath>

#include "player/mainwindow/main_layout.h"

QPoint Clamp_To_Screen(QPoint place, QSize windowSize, const QRect& screen) {
  int x = place.x(), y = place.y();
  const int maxX = screen.x() + screen.width() - windowSize.width();
  const int maxY = screen.y() + screen.height() - windowSize.height();
  if (x > maxX) x = maxX;
  if (x < screen.x()) x = screen.x();
  if (y > maxY) y = maxY;
  if (y < screen.y()) y = screen.y();
  return QPoint(x, y);
}

void WindowDrag::begin(QPointF pointer, QPoint windowPos) {
  offsetX_ = pointer.x() - windowPos.x();
  offsetY_ = pointer.y() - windowPos.y();
  dragging_ = true;
}

std::optional<QPoint> WindowDrag::end(QPointF pointer, QSize windowSize, const QRect& screen) {
  if (!dragging_) return std::nullopt;
  dragging_ = false;
  const QPoint wanted(int(std::lround(pointer.x() - offsetX_)), int(std::lround(pointer.y() - offsetY_)));
  return Clamp_To_Screen(wanted, windowSize, screen);
}

DockedPlaces Docked_Followers(const QRect& main, bool compact, bool playlistShown, bool playlistDetached,
                              bool infoShown, bool infoDetached, int lyricsWidth) {
  DockedPlaces d;
  if (compact) return d;
  const int below = main.y() + main.height() + 60;
  if (playlistShown && !playlistDetached) d.playlist = QPoint(main.x(), below);
  if (infoShown && !infoDetached) d.lyrics = QPoint(main.x() + MainLayout::kWideWidth - lyricsWidth, below);
  return d;
}
