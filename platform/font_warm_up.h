#pragma once
// Reads the system's font configuration and font caches on a thread of its own as the process
// starts, beside the connection to the windowing system, so that the main window's first captions
// find them loaded instead of waiting for them on the GUI thread. Harmless to call more than once.
void warmUpFonts();
