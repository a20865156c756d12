#pragma once
// The option and help items of the main window's file menu and the option commands of its
// buttons. A switch lives in the typed settings (tm.config) and the shutdown stores it (section "UserDef": SWPLAY,
// SWTOP, SWTIPS, SWKEY); an item's check mark only shows it, so each handler sets the mark from
// the switch it has just changed.
class QAction;
class QWidget;
class MainWindow;
class Services;

// Immediate Play: a file starts playing as soon as it is loaded. It does not stop one that plays.
void immediatePlayItemClicked(Services& services, QAction* item);
// Always on Top: the main window above every other window, or no longer.
void alwaysOnTopItemClicked(Services& services, QWidget* mainWindow, QAction* item);
// Show Tooltips: the main window's tooltips at once; the other windows take the switch when they
// are next made.
void tooltipsItemClicked(Services& services, MainWindow& mainWindow);
// Show Keyboard at startup: takes effect at the next start.
void keyboardAtStartItemClicked(Services& services, QAction* item);

// MultiMedia settings, Volume Setting, and the Volume button (which first moves the focus to the
// main window's hidden button): the mixer command, started without waiting for it.
void soundSettingsItemClicked(Services& services);
void volumeControlItemClicked(Services& services);
void volumeControlButtonClicked(Services& services, MainWindow& mainWindow);

// Home Page and Free Downloads through the desktop's browser.
void homePageItemClicked(Services& services);
void downloadsItemClicked(Services& services);
// The shortcuts button and Alt+I: the shortcut keys' help topic, with the main window's
// always-on-top state off while it opens.
void shortcutsButtonClicked(Services& services);
