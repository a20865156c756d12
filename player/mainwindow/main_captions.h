#pragma once
// The main window's texts in the current language: captions of its buttons, labels and menu, and
// its tooltips (each " text " unless a row says otherwise).
class Techmod2;
class TechPlay;

void Apply_Main_Captions(Techmod2& tm, TechPlay& window);
// On: every listed tooltip; off: every listed tooltip empty. Both end with the twins' copies and the
// check mark of the Show Tooltips item.
void Apply_Main_Tooltips(Techmod2& tm, TechPlay& window, bool on);
