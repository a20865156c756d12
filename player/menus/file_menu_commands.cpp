/*
 * Carries out the file menu's commands: opening MIDI and wave files through the dialog, keeping
 * the stored recent and favourite lists, and opening an entry picked from either. A list is
 * changed in the settings store first and its menu refilled from there, so the menu follows what
 * is stored. Names beginning with "CD " stand for audio CD tracks and skip the check for an
 * existing file on their way to the player.
 */
#include "player/menus/file_menu_commands.h"

#include <QDir>
#include <QWidget>

#include "app/favourites/favourites_store.h"
#include "app/services.h"
#include "app/shared_procs.h"
#include "player/transport/player_transport.h"

namespace {
void openKind(Services& services, const TextSetting& folder, MediaDialogKind kind, PlayerTransport& transport) {
  transport.endAutoMode();
  const QString remembered = services.settings().folder(folder);
  // Done before the dialog is asked for, so that it does not start from a folder that has since
  // been removed or unmounted.
  if (remembered.isEmpty() || !QDir(remembered).exists()) services.settings().setFolderForRun(folder, QString());
  transport.chooseMediaFile(QString(), kind);
}
}  // namespace

void openMidiItemClicked(Services& services, PlayerTransport& transport) {
  openKind(services, setting::MidFolder, MediaDialogKind::Midi, transport);
}
void openWaveItemClicked(Services& services, PlayerTransport& transport) {
  openKind(services, setting::WavFolder, MediaDialogKind::Wave, transport);
}

void addRecentFile(SettingsStore& store, QMenu& recentMenu, const QString& file, const MenuChoice& choose) {
  if (file.isEmpty()) return;
  storeRecentFile(store, file);
  fillRecentMenu(recentMenu, store, choose);
}

void clearRecentItemClicked(SettingsStore& store, QMenu& recentMenu) {
  clearRecentFiles(store);
  // No choice handler is passed, as the list just blanked leaves no entry to choose.
  fillRecentMenu(recentMenu, store, nullptr);
}

QString favouriteToAdd(const QString& chosenFile, const QString& currentFile) {
  // With "/m/a.mid" chosen that path is taken; with "CD 3" chosen, or nothing, `currentFile` is.
  // The prefix is compared with its case.
  if (!chosenFile.isEmpty() && !chosenFile.startsWith(QLatin1String("CD "))) return chosenFile;
  return currentFile;
}

void addFavouriteItemClicked(Services& services, const QString& chosenFile, const QString& currentFile,
                             QMenu& favouritesMenu, const MenuChoice& choose) {
  const QString entry = favouriteToAdd(chosenFile, currentFile);
  if (entry.isEmpty()) return;
  storeFavourite(services.settingsStore(), entry);
  fillFavouritesMenu(favouritesMenu, services.settingsStore(), choose);
}

QString listedNotFoundText(const Services& services, const QString& entry) {
  return QStringLiteral("FILE :") + services.crLf + services.crLf + entry + services.crLf + services.crLf +
         services.msg(1022, QStringLiteral("Not Found !"));
}

void openListedEntry(Services& services, const QString& entry, ListedFrom from, ListedFileOpening& player) {
  // A medium chosen by hand does not end the program at its end.
  if (from == ListedFrom::Recent) player.endAutoMode();
  player.clearPlaylist();
  player.setChosenFile(entry);
  const bool cdTrack = entry.startsWith(QLatin1String("CD "));
  if (!cdTrack && !fileExists(entry)) {
    // By now the playlist is empty and the chosen file is already the missing entry; neither is
    // undone.
    const MsgBoxRequest box = MsgBoxRequest::error(listedNotFoundText(services, entry));
    services.messageBoxes().show(box, services.mainWindow());
    return;
  }
  player.openMediaFile(cdTrack ? favouriteMediaRef(entry) : entry, OpenRequest::KeepRecentOrder);
  player.setPlaylistSingle(entry);
}
