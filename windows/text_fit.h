#pragma once
// Text boxes and drop-down lists placed at a fixed place and height (the windows are designed in
// twips) are as high as the design made them, whatever the style draws around their text: a style
// with more frame and padding than the design's (Adwaita's) leaves the text less room than a line
// of the font takes, and cuts its descenders and underscores. The one rule: as a window shows,
// each such control whose text would not show whole grows to the height at which it does, what it
// would then cover moves down as much, and what holds it grows to hold it, up to the window.
// Controls placed by a layout are left to it: it gives them the height their style asks for.
class QObject;
class QWidget;

// Grows the controls of `window` as the rule says; true when any grew.
bool fitTextControls(QWidget& window);

// Applies the rule to every window of the application as it shows, while `owner` lives.
void fitTextControlsAsWindowsShow(QObject& owner);
