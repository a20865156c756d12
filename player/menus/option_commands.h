#pragma once
// The option and help items of the main window's file menu and the option commands of its
// buttons. A switch lives in the typed settings (tm.config) and the shutdown stores it (section "UserDef": SWPLAY,
// SWTOP, SWTIPS, SWKEY); an item's check mark only shows it, so each handler sets the mark from
// the switch it has just changed.
class QAction;
class QWidget;
class TechPlay;
class Techmod2;

// Immediate Play: a file starts playing as soon as it is loaded. It does not stop one that plays.
void OptPlay_Click(Techmod2& tm, QAction* item);
// Always on Top: the main window above every other window, or no longer.
void Opttop_Click(Techmod2& tm, QWidget* mainWindow, QAction* item);
// Show Tooltips: the main window's tooltips at once; the other windows take the switch when they
// are next made.
void Helptool_Click(Techmod2& tm, TechPlay& mainWindow);
// Show Keyboard at startup: takes effect at the next start.
void optKey_Click(Techmod2& tm, QAction* item);

// MultiMedia settings, Volume Setting, and the Volume button (which first moves the focus to the
// main window's hidden button): the mixer command, started without waiting for it.
void optMM_Click(Techmod2& tm);
void optVol_Click(Techmod2& tm);
void cmdVol_Click(Techmod2& tm, TechPlay& mainWindow);

// Home Page and Free Downloads through the desktop's browser.
void HelpInternet_Click(Techmod2& tm);
void Helpdown_Click(Techmod2& tm);
// The shortcuts button and Alt+I: the shortcut keys' help topic, with the main window's
// always-on-top state off while it opens.
void cmdShort_Click(Techmod2& tm);
