// The main window's menu and its option buttons joined to their commands: the open items the
// transport does not take itself, favourites, Clear Recent, the options with their check marks,
// the help items and the about box, the shortcuts and volume buttons.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>

#include "app/dialogs/frmtip.h"
#include "app/dialogs/techcre.h"
#include "app/dialogs/techurl.h"
#include "app/favourites/techfav.h"
#include "app/file_types/techlink.h"
#include "app/techmod2.h"
#include "player/mainwindow/techplay.h"
#include "player/menus/file_menu_commands.h"
#include "player/menus/option_commands.h"
#include "player/transport/player_transport.h"
#include "program/program.h"
#include "program/program_companions.h"

void Program::joinMenus(TechPlay& main) {
  auto item = [&main, this](const char* name, auto command) {
    if (QAction* a = main.action(QLatin1String(name))) connect(a, &QAction::triggered, this, command);
  };
  auto button = [&main, this](const char* name, auto command) {
    if (QAbstractButton* b = main.button(QLatin1String(name))) connect(b, &QAbstractButton::clicked, this, command);
  };
  QMenu* favourites = main.menuOpen()->findChild<QMenu*>(QStringLiteral("Menufav"));
  QMenu* recent = main.menuOpen()->findChild<QMenu*>(QStringLiteral("fileRec"));

  // The address item (the other open items and Help Topics are the window's and its transport's).
  item("fileURL", [this] {
    if (transport_) transport_->endAutoMode();
    Show_Address_Dialog(dialogServices());
  });

  // Favourites and recent files.
  item("Favadd", [this, favourites] {
    if (!favourites) return;
    const QString chosen = transport_ ? transport_->chosenFile() : QString();
    const QString current = transport_ ? transport_->currentFile() : QString();
    Favadd_Click(tm_, chosen, current, *favourites, [this](const QString& v) { openListedFile(v, false); });
  });
  item("Favorg", [this] {
    if (companions_) Show_Favourites_Organiser(dialogServices(), companions_->favourites);
  });
  item("optClear", [this, recent] {
    if (recent && tm_.settings) optClear_Click(*tm_.settings, *recent);
  });

  // Options, with their check marks.
  item("OptPlay", [this, &main] { OptPlay_Click(tm_, main.action(QStringLiteral("OptPlay"))); });
  item("Opttop", [this, &main] { Opttop_Click(tm_, &main, main.action(QStringLiteral("Opttop"))); });
  item("optKey", [this, &main] { optKey_Click(tm_, main.action(QStringLiteral("optKey"))); });
  item("optMM", [this] { optMM_Click(tm_); });
  item("optVol", [this] { optVol_Click(tm_); });
  item("optLink", [this] { Show_File_Types(dialogServices()); });

  // Sites and help.
  item("HelpInternet", [this] { HelpInternet_Click(tm_); });
  item("Helpdown", [this] { Helpdown_Click(tm_); });
  // Every loaded window's tooltips follow the switch at once; the item's mark shows it.
  item("Helptool", [this] { setTooltips(!tm_.config.TooltipsOn); });
  item("mnuStartTips", [this] { Show_Tip_Of_Day(dialogServices()); });
  item("HelpAbout", [this] { Show_About_Box(dialogServices(), playerShortcuts()); });

  // The option buttons of the toggle row (the playlist's, the lyrics', the keyboard's and the
  // notepad's are joined with their windows).
  button("cmdShort", [this] { cmdShort_Click(tm_); });
  button("cmdVol", [this, &main] { cmdVol_Click(tm_, main); });
}
