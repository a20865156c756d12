#pragma once
// The look of the windows the program draws itself (no system caption: the main window, the
// playlist, keyboard, lyrics and picker windows, the rename box and the device dialogs). Their
// surfaces were designed together in fixed colours (grey panels, black lists with yellow ink,
// coloured lamps), so they keep one complete light palette of their own whatever the desktop's
// style: a dark desktop palette would otherwise darken only the parts that follow it and leave
// dim text on the fixed grey ones. Dialogs with a system caption follow the desktop, also those
// opened on one of these windows.
#include <QIcon>
#include <QPalette>
#include <QString>

class QStyle;
class QWidget;

// Every role of every group (active, inactive, disabled) set: nothing is left to the desktop.
QPalette ownWindowPalette();

// The style of these windows: one that draws every part in the palette's colours, whatever the
// desktop's style (Fusion).
QStyle* ownWindowStyle();

// Gives `window` the palette and style above, also for its menus and pop-ups. A dialog with a
// system caption opened on it (a message box, a file dialog) follows the desktop instead.
void useOwnWindowPalette(QWidget& window);

// The glyphs of the caption strips' buttons, drawn in the palette's button ink rather than taken
// from the desktop's icon theme (whose glyphs for a dark desktop are light and vanish on grey).
enum class CaptionGlyph { Maximise, Restore, RollUp, RollDown, Close };
QIcon ownCaptionGlyph(CaptionGlyph glyph);

// The sliders' look in these windows: a groove and handle outlined in the palette's shadow, so
// that both stand out from the grey face (the style's own groove is too faint on it).
QString ownSliderStyleSheet();
