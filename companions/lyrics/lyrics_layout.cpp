/*
 * Works out positions and sizes from the values passed in and touches no widget. lyricsLayout
 * returns what follows from the window's size and state and updates the caller's boxes in place,
 * so the same LyricsBoxes has to be passed each time. The two placing functions pick a spot beside
 * the main or playlist window and share one correction for the screen's bottom edge.
 */
#include "companions/lyrics/lyrics_layout.h"

#include <algorithm>

#include "companions/lyrics/lyrics_host.h"
#include "player/mainwindow/main_layout.h"

using namespace lyrics;

LyricsLayout lyricsLayout(int w, int h, bool maximised, bool rolledUp, LyricsBoxes& b) {
  LyricsLayout l;
  l.panel = QSize(w, h);
  l.corner = QPoint(w - 220, h - 220);
  l.exitLeft = w - 300;
  // At the rolled width of 1830 the three lefts become 1530, 1330 and 1130; without the overlap
  // the last two would be 1320 and 1110.
  if (rolledUp && !maximised) {
    // The strip's buttons overlap a little, as rolling places them.
    l.maxLeft = l.exitLeft - kTitleButton + 10;
    l.barLeft = l.maxLeft - kTitleButton + 10;
  } else {
    l.maxLeft = l.exitLeft - kTitleButton;
    l.barLeft = l.maxLeft - kTitleButton;
  }
  l.captionCentred = !rolledUp;
  l.captionLeft = rolledUp ? 500 : (w - kCaptionWidth) / 2;
  if (w > 190) {
    b.lyricWidth = w - 190;
    if (b.lyricWidth > 1235) b.copyrightWidth = b.lyricWidth - 1235;
  }
  const int grown = std::max(0, b.copyrightHeight - LyricsBoxes::kCopyrightHeight);
  // Rolled up, a height of 300 fails this test and the box keeps the height it had.
  if (h > 780) b.lyricHeight = std::max(0, h - 780 - grown);
  if (maximised) {
    b.copyrightTop = 360;
    b.lyricTop = 730 + grown;
    l.ruleWidth = w;
    b.lyricHeight = std::max(0, h - 780 - grown);
  } else {
    // Reads lyricTop as the previous layout left it, so it has to come before the reset below. A
    // rolled height of 300 fails the second test and hides the row.
    b.bottomRowShown = b.lyricTop + b.lyricHeight < h && h > 480;
    b.copyrightTop = h - 430 - grown;  // its bottom stays where the designed box ends
    b.lyricTop = 300;
  }
  l.buttonsTop = b.copyrightTop + 15;
  return l;
}

namespace {
// Only the bottom edge is checked and only y changes; with too little room above the main window,
// the result may cover it.
QPoint keepOnScreenBelow(const LyricsSurroundings& s, QPoint p, QSize size, int highest) {
  const QRect& m = s.mainWindow;
  if (p.y() + size.height() > s.screen.y() + s.screen.height()) {
    p.setY(m.y() - size.height());
    if (p.y() < s.screen.y() + highest) p.setY(s.screen.y() + highest);
  }
  return p;
}
}  // namespace

QPoint lyricsCreationPlace(const LyricsSurroundings& s, QPoint p, QSize size) {
  const QRect& m = s.mainWindow;
  if (!s.mainMinimised && s.trackPanelMode) {
    p = QPoint(m.x() + MainLayout::kWideWidth - size.width(), m.y() + m.height() + 60);
  } else if (s.playlist.shown && s.playlist.exists) {
    const QRect& pl = s.playlist.geometry;
    p = QPoint(pl.x() + pl.width(), pl.y());
  } else {
    p.setY(m.y() + m.height() + 60);
  }
  return keepOnScreenBelow(s, p, size, 100);
}

QPoint lyricsShowPlace(const LyricsSurroundings& s, QPoint p, QSize size) {
  const QRect& m = s.mainWindow;
  p.setY(m.y() + m.height() + 60);
  if (!s.mainMinimised && s.trackPanelMode) {
    p.setX(m.x() + MainLayout::kWideWidth - size.width());
  } else if (s.playlist.shown && s.playlist.exists) {
    p.setX(s.playlist.geometry.x() + s.playlist.geometry.width());
  }
  return keepOnScreenBelow(s, p, size, 0);
}

QSize lyricsGripSize(QSize current, QPoint delta) {
  QSize s = current;
  // A new width of exactly 440 is refused and the old one kept; the height is judged separately.
  if (current.width() + delta.x() > kMinGripWidth) s.setWidth(current.width() + delta.x());
  if (current.height() + delta.y() > kMinGripHeight) s.setHeight(current.height() + delta.y());
  return s;
}
