// The main window's commands that the program carries out: the address dialog, favourites, Clear
// Recent, the file types, the tooltips of every window, the tips and the about box (the window
// runs its options and its transport's commands itself).
#include <QMenu>

#include "app/services.h"
#include "player/mainwindow/main_window.h"
#include "player/menus/file_menu_commands.h"
#include "player/transport/player_transport.h"
#include "program/program.h"
#include "program/program_companions.h"
#include "windows/dialogs/about_box.h"
#include "windows/dialogs/address_dialog.h"
#include "windows/dialogs/tip_of_the_day.h"
#include "windows/favourites/favourites_organiser_dialog.h"
#include "windows/file_types/file_types_dialog.h"

void Program::joinMenus(MainWindow& main) {
  connect(&main, &MainWindow::commandChosen, this, [this, &main](MainWindowCommand command) {
    switch (command) {
      case MainWindowCommand::OpenAddress:
        if (transport_) transport_->endAutoMode();
        showAddressDialog(dialogServices());
        break;
      case MainWindowCommand::AddFavourite:
        if (QMenu* favourites = main.favouritesMenu()) {
          const QString chosen = transport_ ? transport_->chosenFile() : QString();
          const QString current = transport_ ? transport_->currentFile() : QString();
          addFavouriteItemClicked(services_, chosen, current, *favourites,
                                  [this](const QString& v) { openListedFile(v, false); });
        }
        break;
      case MainWindowCommand::OrganiseFavourites:
        if (companions_) showFavouritesOrganiser(dialogServices(), companions_->favourites);
        break;
      case MainWindowCommand::ClearRecent:
        if (QMenu* recent = main.recentMenu(); recent)
          clearRecentItemClicked(services_.settingsStore(), *recent);
        break;
      case MainWindowCommand::FileTypes: runFileTypesDialog(dialogServices()); break;
      // Every loaded window's tooltips follow the switch at once; the item's mark shows it.
      case MainWindowCommand::ShowTooltips: setTooltips(!services_.settings().tooltipsOn); break;
      case MainWindowCommand::TipsAtStart: runTipOfTheDay(dialogServices()); break;
      case MainWindowCommand::About: showAboutBox(dialogServices(), playerShortcuts()); break;
      default: break;  // the buttons of the windows they show (joined with them)
    }
  });
}
