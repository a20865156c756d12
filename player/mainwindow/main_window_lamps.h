#pragma once
// The main window's lamps: off, and the colours they light in. Shared by the files that make the
// window and paint what its transport says.

#include <QColor>

const QColor kLightGrey(0xE0, 0xE0, 0xE0);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
