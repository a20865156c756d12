/*
 * Each switch handler flips a flag in the shared settings, applies it where it has an effect at
 * once, and brings the menu item's mark into line; the handlers that take an item accept a null
 * one. The other handlers pass on to shared procedures that start the mixer, open a web address or
 * show a help topic.
 */
#include "player/menus/option_commands.h"

#include <QAction>
#include <QWidget>

#include "app/services.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"
#include "player/mainwindow/main_window.h"
#include "windows/help_window.h"

void immediatePlayItemClicked(Services& services, QAction* item) {
  // The mark shows the switch of this run, which a second instance may have turned off.
  setAutoPlayChoice(services, !services.settings().autoPlay);
  if (item) item->setChecked(services.settings().autoPlay);
}

void alwaysOnTopItemClicked(Services& services, QWidget* mainWindow, QAction* item) {
  // Worked out once and then used for the window, the setting and the mark, so that the three
  // agree.
  const bool on = !services.settings().alwaysOnTop;
  setWindowTopmost(services, mainWindow, on);
  services.settings().alwaysOnTop = on;
  if (item) item->setChecked(on);
  if (mainWindow) mainWindow->update();
}

void tooltipsItemClicked(Services& services, MainWindow& mainWindow) {
  services.settings().tooltipsOn = !services.settings().tooltipsOn;
  // Sets the item's mark as well.
  mainWindow.applyTooltips(services.settings().tooltipsOn);
}

void keyboardAtStartItemClicked(Services& services, QAction* item) {
  services.settings().keyboardAtStart = !services.settings().keyboardAtStart;
  if (item) item->setChecked(services.settings().keyboardAtStart);
}

void soundSettingsItemClicked(Services& services) { startVolumeControl(services); }
void volumeControlItemClicked(Services& services) { startVolumeControl(services); }

void volumeControlButtonClicked(Services& services, MainWindow& mainWindow) {
  mainWindow.focusOffscreenButton();
  startVolumeControl(services);
}

void homePageItemClicked(Services& services) { openUrl(services, services.paths().homeURL); }
void downloadsItemClicked(Services& services) { openUrl(services, services.paths().musicURL); }

void shortcutsButtonClicked(Services& services) {
  // The named object lives until the handler returns and so spans the call below; an unnamed
  // temporary would be gone before openHelp ran.
  const TopmostBracket bracket(services);
  openHelp(services, helpContext::Shortcuts);
}
