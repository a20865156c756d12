// The small dialogs and the lists joined to the program: the tip of the day, the file types and
// the playlist type's registration at start-up, the program's icon, the favourites and recent
// menus (loaded with the main window, the recent list written at every open), and the language
// switch that re-captions every loaded window.
#include <QApplication>
#include <QMenu>

#include "app/captions/caption_context.h"
#include "app/captions/caption_table.h"
#include "app/dialogs/dialog_look.h"
#include "app/dialogs/frmtip.h"
#include "app/favourites/favourites_menu.h"
#include "app/file_types/file_types.h"
#include "app/file_types/techlink.h"
#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "player/mainwindow/techplay.h"
#include "player/menus/file_menu_commands.h"
#include "player/transport/player_transport.h"
#include "program/program.h"
#include "program/program_companions.h"

DialogServices Program::dialogServices() const { return Dialog_Services(tm_); }

void Program::joinDialogs(TechPlay& main) {
  // Every window of the program, and the desktop's task list, show the program's own icon.
  QApplication::setWindowIcon(Program_Icon(tm_.AppDir));
  // The Recent list's writer: every file a command opens goes to its top.
  connect(transport_.data(), &PlayerTransport::recentFileOpened, this, [this, &main](const QString& file) {
    QMenu* recent = main.recentMenu();
    if (!recent || !tm_.settings) return;
    Inserisci_Recenti(*tm_.settings, *recent, file, [this](const QString& v) { openListedFile(v, true); });
  });
}

// --- start-up --------------------------------------------------------------------------------

void Program::showTipOfDay() { Show_Tip_Of_Day(dialogServices()); }
void Program::showFileTypes() { Show_File_Types(dialogServices()); }

void Program::registerFileType(const QString& ext, const QString& description, const QString& icon) {
  // Silent: the start goes on whatever the desktop says; the file-type dialog reports its own.
  if (tm_.fileAssociations) Register_File_Type(*tm_.fileAssociations, tm_.AppDir, ext, description, icon);
}

// --- the favourites and recent menus ---------------------------------------------------------

void Program::loadFavouritesMenu() {
  if (QMenu* m = mainWindow() ? mainWindow()->favouritesMenu() : nullptr; m && tm_.settings)
    Load_Favourites_Menu(*m, *tm_.settings, [this](const QString& v) { openListedFile(v, false); });
}

void Program::loadRecentMenu() {
  if (QMenu* m = mainWindow() ? mainWindow()->recentMenu() : nullptr; m && tm_.settings)
    Load_Recent_Menu(*m, *tm_.settings, [this](const QString& v) { openListedFile(v, true); });
}

void Program::openListedFile(const QString& entry, bool recent) {
  if (!companions_) return;
  Open_Listed_File(tm_, entry, recent ? ListedFrom::Recent : ListedFrom::Favourites, companions_->listed);
}

// --- language and tooltips -------------------------------------------------------------------

void Program::chooseLanguage() {
  Choose_Language(tm_);
  languageChosen();
}

void Program::languageChosen() {
  Recaption_Windows(loadedWindows(), Caption_Context(tm_, ports_.LyricsMode, currentFile()), tm_.config.TooltipsOn);
}

void Program::setTooltips(bool on) {
  tm_.config.TooltipsOn = on;
  Set_Tooltips_Everywhere(loadedWindows(), Caption_Context(tm_, ports_.LyricsMode, currentFile()), on);
}
