#pragma once
// The look the core's dialogs share: their font and the program's own icons.
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>

class QDialog;
class QPushButton;
class QWidget;

// A modal dialog of the core: its name, a title bar with only a close box, the dialogs' font, the
// program's icon, and a fixed size in twips.
void setUpDialog(QDialog* dialog, const char* name, const QString& appDir, int widthTw, int heightTw);
// A button named as the caption table knows it, at `rectTw` (twips).
QPushButton* namedButton(QWidget* parent, const char* name, const QRect& rectTw);

// Arial 8.25 points, as the dialogs were designed (the desktop's nearest face where Arial is missing).
QFont dialogFont();
// A fixed-width face for lists whose text stands in columns (Courier New 8.25 points by design).
QFont fixedListFont();
// The program's icon and the icons of the kinds of files, from the SVG files in `appDir`/icons/
// ("quavermoor", "quavermoor-midi", "quavermoor-mp3", "quavermoor-wave", "quavermoor-cd",
// "quavermoor-playlist"); the icon theme's copy when the data folder lacks it.
QIcon programIcon(const QString& appDir, const QString& name = QStringLiteral("quavermoor"));
// Widens `dialog` (fixed size) so that a text of `textWidth` pixels fits at `left` with `margin`
// to spare on the right; never narrower than it is.
void widenToFit(QWidget* dialog, int left, int textWidth, int margin);
