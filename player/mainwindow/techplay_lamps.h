#pragma once
// The main window's lamps: lit and off. Shared by the files that make the window and drive it.

#include <QColor>

const QColor kLightGrey(0xE0, 0xE0, 0xE0);
const QColor kRed(0xFF, 0x00, 0x00);
