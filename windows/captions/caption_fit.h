#pragma once
// A caption never shows cut and never below 6 points. Where the designed control is too narrow
// for its text in this system's font, the same family's narrower face comes first at the designed
// size; then, where the control is tall enough for two lines, the caption breaks between two of
// its words (at the designed size, or at least larger than one line could be); only then smaller
// sizes of the narrower face, down to 6 points. A caption that does not fit even so is never
// elided: its control grows, centred on its designed place, just enough to show it whole.
#include <QFont>
#include <QString>
#include <optional>

class QWidget;

// The smallest size a caption is ever shown at.
inline constexpr double kSmallestCaptionPt = 6.0;

struct CaptionFont {
  QFont font;          // the face and size to show the caption in
  QString text;        // the caption as shown: one line, or two joined by "\n"
  int textWidth = 0;   // the caption's width in it (its wider line), in pixels
  bool fits = false;   // within the room; otherwise the font is the narrowest at 6 points
};

// The font `text` is shown in within `room` pixels, from `designed`'s face at `basePt` points
// (8.25 when not given). Access-key markers ("&") take no room; a line break in `text` counts as a
// blank. With `roomHeight` (pixels) room for two lines, the caption may break between words.
CaptionFont fitCaptionFont(const QFont& designed, const QString& text, double basePt, int room,
                           int roomHeight = 0);

// The narrower face of `f`'s family on this system: a condensed style of the family itself, or
// its "Narrow" or "Condensed" companion family; nothing when the system has none (a squeezed
// copy of the normal face is no face).
std::optional<QFont> narrowerFace(const QFont& f);

// Sets `w`'s font so that `text` fits its width less `margin` pixels (and its height less
// `margin`, where it breaks in two lines: a button's or label's text then holds the break),
// starting from its designed face at `basePt` points; where it cannot fit, `w` widens as said
// above (within its parent). Calling it again (a new language, a new layout) starts from the
// designed face and place.
void fitCaption(QWidget* w, const QString& text, double basePt, int margin);
