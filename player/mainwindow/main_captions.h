#pragma once
// The main window's texts in the current language: captions of its buttons, labels and menu, and
// its tooltips (each " text " unless a row says otherwise).
class Services;
class MainWindow;

void applyMainCaptions(Services& services, MainWindow& window);
// On: every listed tooltip; off: every listed tooltip empty. Both end with the twins' copies and the
// check mark of the Show Tooltips item.
void applyMainTooltips(Services& services, MainWindow& window, bool on);
