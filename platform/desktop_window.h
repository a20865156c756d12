#pragma once
// Another program's window on the desktop, found by its process id among the windows the window
// manager lists, and brought forward as a taskbar would do it. X11 only (the xcb platform).
#include <QtGlobal>

// True when a window of the process was found and its activation was asked for.
bool activateWindowOfProcess(qint64 pid);
