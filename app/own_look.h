#pragma once
// The look of the windows the program draws itself (no system caption: the main window, the
// playlist, keyboard, lyrics and picker windows, the rename box and the device dialogs). Their
// surfaces were designed together in fixed colours (grey panels, black lists with yellow ink,
// coloured lamps), so they keep one complete light palette of their own whatever the desktop's
// style: a dark desktop palette would otherwise darken only the parts that follow it and leave
// dim text on the fixed grey ones. Dialogs with a system caption follow the desktop.
#include <QIcon>
#include <QPalette>
#include <QString>

class QWidget;

// Every role of every group (active, inactive, disabled) set: nothing is left to the desktop.
QPalette ownWindowPalette();

// Gives `window` the palette above, also for its menus and other child windows.
void useOwnWindowPalette(QWidget& window);

// The glyphs of the caption strips' buttons, drawn in the palette's button ink rather than taken
// from the desktop's icon theme (whose glyphs for a dark desktop are light and vanish on grey).
enum class CaptionGlyph { Maximise, Restore, RollUp, RollDown, Close };
QIcon ownCaptionGlyph(CaptionGlyph glyph);

// The sliders' look in these windows: a groove and handle outlined in the palette's shadow, so
// that both stand out from the grey face (the style's own groove is too faint on it).
QString ownSliderStyleSheet();
