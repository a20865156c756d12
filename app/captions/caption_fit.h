#pragma once
// A caption never shows cut: where the designed control is too narrow for its text in this
// system's font, the same family's narrower face is tried first, then smaller sizes down to 6 points.
#include <QString>

class QWidget;

// Sets `w`'s font so that `text` fits its width less `margin` pixels, starting from `basePt`
// points (the designed size).
void Fit_Caption(QWidget* w, const QString& text, double basePt, int margin);
