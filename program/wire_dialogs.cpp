// The small dialogs and the lists joined to the program: the tip of the day, the file types and
// the playlist type's registration at start-up, the program's icon, the favourites and recent
// menus (loaded with the main window, the recent list written at every open), and the language
// switch that re-captions every loaded window.
#include <QApplication>
#include <QMenu>

#include "app/file_types/file_types.h"
#include "app/services.h"
#include "app/shared_procs.h"
#include "player/mainwindow/main_window.h"
#include "player/menus/file_menu_commands.h"
#include "player/transport/player_transport.h"
#include "program/program.h"
#include "program/program_companions.h"
#include "windows/captions/caption_context.h"
#include "windows/captions/caption_table.h"
#include "windows/dialogs/dialog_look.h"
#include "windows/dialogs/tip_of_the_day.h"
#include "windows/favourites/favourites_menu.h"
#include "windows/file_types/file_types_dialog.h"
#include "windows/language_dialog.h"

DialogServices Program::dialogServices() const { return makeDialogServices(services_); }

void Program::joinDialogs(MainWindow& main) {
  // Every window of the program, and the desktop's task list, show the program's own icon.
  QApplication::setWindowIcon(programIcon(services_.paths().appDir));
  // The Recent list's writer: every file a command opens goes to its top.
  connect(transport_.data(), &PlayerTransport::recentFileOpened, this, [this, &main](const QString& file) {
    QMenu* recent = main.recentMenu();
    if (!recent) return;
    addRecentFile(services_.settingsStore(), *recent, file, [this](const QString& v) { openListedFile(v, true); });
  });
}

// --- start-up --------------------------------------------------------------------------------

void Program::showTipOfDay() { runTipOfTheDay(dialogServices()); }
void Program::showFileTypes() { runFileTypesDialog(dialogServices()); }

void Program::registerFileType(const QString& ext, const QString& description, const QString& icon) {
  // Silent: the start goes on whatever the desktop says; the file-type dialog reports its own.
  registerOneFileType(services_.fileAssociations(), services_.paths().appDir, ext, description, icon);
}

// --- the favourites and recent menus ---------------------------------------------------------

void Program::loadFavouritesMenu() {
  if (QMenu* m = mainWindow() ? mainWindow()->favouritesMenu() : nullptr; m)
    fillFavouritesMenu(*m, services_.settingsStore(), [this](const QString& v) { openListedFile(v, false); });
}

void Program::loadRecentMenu() {
  if (QMenu* m = mainWindow() ? mainWindow()->recentMenu() : nullptr; m)
    fillRecentMenu(*m, services_.settingsStore(), [this](const QString& v) { openListedFile(v, true); });
}

void Program::openListedFile(const QString& entry, bool recent) {
  if (!companions_) return;
  openListedEntry(services_, entry, recent ? ListedFrom::Recent : ListedFrom::Favourites, companions_->listed);
}

// --- language and tooltips -------------------------------------------------------------------

void Program::chooseLanguage() {
  runLanguageDialog(services_);
  languageChosen();
}

void Program::languageChosen() {
  recaptionWindows(loadedWindows(), captionContextFor(services_, ports_.lyricsMode, currentFile()),
                   services_.settings().tooltipsOn);
}

void Program::setTooltips(bool on) {
  services_.settings().tooltipsOn = on;
  setTooltipsEverywhere(loadedWindows(), captionContextFor(services_, ports_.lyricsMode, currentFile()), on);
}
