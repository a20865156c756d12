#include "player/menus/option_commands.h"

#include <QAction>
#include <QWidget>

#include "app/help.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"
#include "app/techmod2.h"
#include "player/mainwindow/techplay.h"

void OptPlay_Click(Techmod2& tm, QAction* item) {
  // The mark shows the switch of this run, which a second instance may have turned off.
  Set_AutoPlay_Choice(tm, !tm.config.AutoPlay);
  if (item) item->setChecked(tm.config.AutoPlay);
}

void Opttop_Click(Techmod2& tm, QWidget* mainWindow, QAction* item) {
  const bool on = !tm.config.AlwaysOnTop;
  Set_Topmost(tm, mainWindow, on);
  tm.config.AlwaysOnTop = on;
  if (item) item->setChecked(on);
  if (mainWindow) mainWindow->update();
}

void Helptool_Click(Techmod2& tm, TechPlay& mainWindow) {
  tm.config.TooltipsOn = !tm.config.TooltipsOn;
  // Sets the item's mark as well.
  mainWindow.Set_Tooltips(tm.config.TooltipsOn);
}

void optKey_Click(Techmod2& tm, QAction* item) {
  tm.config.KeyboardAtStart = !tm.config.KeyboardAtStart;
  if (item) item->setChecked(tm.config.KeyboardAtStart);
}

void optMM_Click(Techmod2& tm) { Show_Volume_Control(tm); }
void optVol_Click(Techmod2& tm) { Show_Volume_Control(tm); }

void cmdVol_Click(Techmod2& tm, TechPlay& mainWindow) {
  mainWindow.focusOffscreenButton();
  Show_Volume_Control(tm);
}

void HelpInternet_Click(Techmod2& tm) { Open_URL(tm, tm.HomeURL); }
void Helpdown_Click(Techmod2& tm) { Open_URL(tm, tm.MusicURL); }

void cmdShort_Click(Techmod2& tm) {
  const TopmostBracket bracket(tm);
  Show_Help(tm, HelpContext::Shortcuts);
}
