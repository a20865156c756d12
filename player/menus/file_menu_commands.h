#pragma once
// The recent files and favourites of the main window's file menu: the Recent list's writer, Clear
// Recent, the entry Add to favourites takes, and opening an entry of either list. The lists live in
// the settings store (favourites_store.h); their menus are rebuilt from it after every change.
#include <QString>

#include "player/transport/open_request.h"
#include "windows/favourites/favourites_menu.h"

class PlayerTransport;
class QMenu;
class SettingsStore;
class Services;

// Open MIDI file ... and Open WaveAudio file ...: the open dialog of that kind, in the remembered
// folder of its files; a remembered folder that is gone is forgotten. A medium chosen by hand does
// not end the program at its end.
void openMidiItemClicked(Services& services, PlayerTransport& transport);
void openWaveItemClicked(Services& services, PlayerTransport& transport);

// MainWindow.addRecentFile: `file` (a path, or a CD track's name) goes to the top of the Recent
// list, an equal entry further down (compared exactly) moves up instead, twenty entries at most;
// then the recent menu is rebuilt. The open procedure calls it for every opening that lists its file
// (OpenRequest::ListInRecent).
void addRecentFile(SettingsStore& store, QMenu& recentMenu, const QString& file, const MenuChoice& choose);

// Clear Recent: every stored entry blanked; the recent menu and Clear Recent go grey until the
// next opening adds an entry.
void clearRecentItemClicked(SettingsStore& store, QMenu& recentMenu);

// The entry Add to favourites takes: the chosen file unless it is empty or a CD track reference,
// else the current file (a CD track thus goes in by its name); empty when there is neither.
QString favouriteToAdd(const QString& chosenFile, const QString& currentFile);
// Add to favourites (also Alt+S): the entry above (of the player's chosen and loaded files) at the
// top of the favourites, the menu rebuilt.
void addFavouriteItemClicked(Services& services, const QString& chosenFile, const QString& currentFile,
                             QMenu& favouritesMenu, const MenuChoice& choose);

// What opening a listed entry needs of the player.
class ListedFileOpening {
 public:
  virtual ~ListedFileOpening() = default;
  // The playlist emptied (its window is not shown for it).
  virtual void clearPlaylist() = 0;
  // The player's chosen file becomes `entry`.
  virtual void setChosenFile(const QString& entry) = 0;
  // The one open procedure, with start 0 and no settings kept.
  virtual void openMediaFile(const QString& path, OpenRequest request) = 0;
  // Playlist mode off and `entry` the playlist's only entry.
  virtual void setPlaylistSingle(const QString& entry) = 0;
  // The command-line medium's mode ends: its end no longer ends the program.
  virtual void endAutoMode() = 0;
};

enum class ListedFrom { Recent, Favourites };

// The text of the box for an entry whose file is gone.
QString listedNotFoundText(const Services& services, const QString& entry);

// A recent file or a favourite chosen from the main window's Recent or Favourites menu (through
// Program::openListedFile): the playlist is emptied; an entry whose file is gone gives the not-found box and stays in
// its list; otherwise it opens with OpenRequest::KeepRecentOrder, so that the Recent list keeps its order, and becomes
// the playlist's only entry. A CD track's name opens that track of the audio CD.
void openListedEntry(Services& services, const QString& entry, ListedFrom from, ListedFileOpening& player);
