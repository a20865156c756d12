// The main window's commands that the program carries out: the address dialog, favourites, Clear
// Recent, the file types, the tooltips of every window, the tips and the about box (the window
// runs its options and its transport's commands itself).
#include <QMenu>

#include "app/dialogs/frmtip.h"
#include "app/dialogs/techcre.h"
#include "app/dialogs/techurl.h"
#include "app/favourites/techfav.h"
#include "app/file_types/techlink.h"
#include "app/techmod2.h"
#include "player/mainwindow/techplay.h"
#include "player/menus/file_menu_commands.h"
#include "player/transport/player_transport.h"
#include "program/program.h"
#include "program/program_companions.h"

void Program::joinMenus(TechPlay& main) {
  connect(&main, &TechPlay::commandChosen, this, [this, &main](MainWindowCommand command) {
    switch (command) {
      case MainWindowCommand::OpenAddress:
        if (transport_) transport_->endAutoMode();
        Show_Address_Dialog(dialogServices());
        break;
      case MainWindowCommand::AddFavourite:
        if (QMenu* favourites = main.favouritesMenu()) {
          const QString chosen = transport_ ? transport_->chosenFile() : QString();
          const QString current = transport_ ? transport_->currentFile() : QString();
          Favadd_Click(tm_, chosen, current, *favourites, [this](const QString& v) { openListedFile(v, false); });
        }
        break;
      case MainWindowCommand::OrganiseFavourites:
        if (companions_) Show_Favourites_Organiser(dialogServices(), companions_->favourites);
        break;
      case MainWindowCommand::ClearRecent:
        if (QMenu* recent = main.recentMenu(); recent && tm_.settings) optClear_Click(*tm_.settings, *recent);
        break;
      case MainWindowCommand::FileTypes: Show_File_Types(dialogServices()); break;
      // Every loaded window's tooltips follow the switch at once; the item's mark shows it.
      case MainWindowCommand::ShowTooltips: setTooltips(!tm_.config.TooltipsOn); break;
      case MainWindowCommand::TipsAtStart: Show_Tip_Of_Day(dialogServices()); break;
      case MainWindowCommand::About: Show_About_Box(dialogServices(), playerShortcuts()); break;
      default: break;  // the buttons of the windows they show (joined with them)
    }
  });
}
