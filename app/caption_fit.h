#pragma once
// The one rule that fits a caption to its designed control: the designed sizes assume the
// designer's font; where this system's font is wider, the text is set a little smaller rather
// than cut off.
#include <QString>

class QWidget;

// Sets `w`'s font so that `text` fits its width less `margin` pixels: `basePt` (the designed
// size; 0 or less: 8.25), lowered in quarter points down to 5 at the least.
void Fit_Caption(QWidget* w, const QString& text, double basePt, int margin);
