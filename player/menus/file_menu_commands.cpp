#include "player/menus/file_menu_commands.h"

#include <QDir>
#include <QWidget>

#include "app/favourites/favourites_store.h"
#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "player/transport/player_transport.h"

namespace {
void openKind(QString& folder, int kind, PlayerTransport& transport) {
  transport.endAutoMode();
  if (folder.isEmpty() || !QDir(folder).exists()) folder.clear();
  transport.Finestra_File(QString(), kind);
}
}  // namespace

void fileMidi_Click(Techmod2& tm, PlayerTransport& transport) { openKind(tm.MidFolder, 2, transport); }
void fileWave_Click(Techmod2& tm, PlayerTransport& transport) { openKind(tm.WavFolder, 5, transport); }

void Inserisci_Recenti(SettingsStore& store, QMenu& recentMenu, const QString& file, const MenuChoice& choose) {
  if (file.isEmpty()) return;
  Add_Recent_File(store, file);
  Load_Recent_Menu(recentMenu, store, choose);
}

void optClear_Click(SettingsStore& store, QMenu& recentMenu) {
  Clear_Recent_Files(store);
  Load_Recent_Menu(recentMenu, store, nullptr);
}

QString Favourite_To_Add(const QString& chosenFile, const QString& currentFile) {
  if (!chosenFile.isEmpty() && !chosenFile.startsWith(QLatin1String("CD "))) return chosenFile;
  return currentFile;
}

void Favadd_Click(Techmod2& tm, const QString& chosenFile, const QString& currentFile, QMenu& favouritesMenu,
                  const MenuChoice& choose) {
  const QString entry = Favourite_To_Add(chosenFile, currentFile);
  if (entry.isEmpty() || !tm.settings) return;
  Add_Favourite(*tm.settings, entry);
  Load_Favourites_Menu(favouritesMenu, *tm.settings, choose);
}

QString Listed_Not_Found_Text(const Techmod2& tm, const QString& entry) {
  return QStringLiteral("FILE :") + tm.CrLf + tm.CrLf + entry + tm.CrLf + tm.CrLf +
         tm.Msg(1022, QStringLiteral("Not Found !"));
}

void Open_Listed_File(Techmod2& tm, const QString& entry, ListedFrom from, ListedFileOpening& player) {
  // A medium chosen by hand does not end the program at its end.
  if (from == ListedFrom::Recent) player.endAutoMode();
  player.clearPlaylist();
  player.setChosenFile(entry);
  const bool cdTrack = entry.startsWith(QLatin1String("CD "));
  if (!cdTrack && !File_Exists(entry)) {
    if (tm.messageBoxes) {
      MsgBoxRequest box;
      box.text = Listed_Not_Found_Text(tm, entry);
      box.icon = MsgIcon::Critical;
      tm.messageBoxes->show(box, tm.MainWindow);
    }
    return;
  }
  player.openMediaFile(cdTrack ? Favourite_Media_Ref(entry) : entry, QStringLiteral("N"));
  player.setPlaylistSingle(entry);
  if (from == ListedFrom::Recent) player.yield();
}
