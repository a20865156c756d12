#pragma once
// Drag-to-move of a frameless window: the window stays put while the button is held and jumps once,
// at release, by the pointer's travel over the pressed surface, clamped to the screen.
#include <QPoint>
#include <QRect>
#include <optional>

// Clamps a window's new place to the screen: first to the far edge less the window's size, then to
// the near edge, so that a window larger than the screen ends at the near edge.
QPoint Clamp_To_Screen(QPoint place, QSize windowSize, const QRect& screen);

class WindowDrag {
 public:
  // Mouse-down at `pointer` (twips, in the pressed surface) on a window placed at `windowPos`.
  void begin(QPointF pointer, QPoint windowPos);
  // Mouse-up: the window's new place, or nothing when no drag was under way.
  std::optional<QPoint> end(QPointF pointer, QSize windowSize, const QRect& screen);
  bool dragging() const { return dragging_; }

 private:
  bool dragging_ = false;
  double offsetX_ = 0, offsetY_ = 0;
};

// Where the docked windows go after the main window moved (normal layout only).
struct DockedPlaces {
  std::optional<QPoint> playlist;
  std::optional<QPoint> lyrics;
};
DockedPlaces Docked_Followers(const QRect& mainWindow, bool compact, bool playlistShown, bool playlistDetached,
                              bool infoShown, bool infoDetached, int lyricsWidth);
