#pragma once
// The geometry rules of the lyrics and information window, in twips: where it opens, how its
// controls are laid out at each size and state, where rolling and the corner grip take it, and
// which keys it answers. Pure functions; the window applies them.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

struct LyricsSurroundings;

namespace lyrics {
inline constexpr int kWidth = 6495, kHeight = 3360;           // the normal size
inline constexpr int kRolledWidth = 1830, kRolledHeight = 300;  // the strip
inline constexpr int kTitleButton = 210;                        // width of each title button
inline constexpr int kCaptionWidth = 5475;
inline constexpr int kMinGripWidth = 440, kMinGripHeight = 250;  // a grip size must exceed these
}  // namespace lyrics

// The two text boxes and the bottom row keep their places between layouts, as the rules read
// the places they had before.
struct LyricsBoxes {
  static constexpr int kCopyrightHeight = 315;  // one line of the default text size
  int lyricTop = 300, lyricWidth = 6305, lyricHeight = 2580;
  int copyrightTop = 2910, copyrightWidth = 5070;
  // What one line of the copyright's text size needs (never less than the designed height): the
  // box grows upwards by the difference and the lyrics box gives up as much, so that a larger
  // text is never cut.
  int copyrightHeight = kCopyrightHeight;
  bool bottomRowShown = true;  // the copyright box and the print and size buttons
};

struct LyricsLayout {
  QSize panel;
  QPoint corner;  // the resize grip's top left
  int exitLeft = 0, maxLeft = 0, barLeft = 0;  // normalTextButton stands where maximiseButton does
  int captionLeft = 0;
  bool captionCentred = true;
  int ruleWidth = 0;  // the rule under the title strip (shown only while maximised)
  int buttonsTop = 0;  // the print and size buttons
};

// Lays out a window `width` by `height` (twips) in its state, updating `boxes`.
LyricsLayout lyricsLayout(int width, int height, bool maximised, bool rolledUp, LyricsBoxes& boxes);

// Where the window opens when it is created (normal state only): below the main window at the
// track panel's right end in track-panel mode, else right of a shown playlist window, else below
// the main window; above the main window (never above 100) when it would leave the screen.
QPoint lyricsCreationPlace(const LyricsSurroundings& s, QPoint current, QSize size);
// Where the main window's lyrics button shows it (normal state only): below the main window, at
// the track panel's right end or right of a shown playlist window; above the main window (never
// above the screen's top) when it would leave the screen.
QPoint lyricsShowPlace(const LyricsSurroundings& s, QPoint current, QSize size);
// The corner grip released `delta` from where it was pressed: each side changes only when it
// stays above its minimum.
QSize lyricsGripSize(QSize current, QPoint delta);

