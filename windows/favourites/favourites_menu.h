#pragma once
// The favourites menu and the recent-files menu of the main window, rebuilt from the store.
// The favourites menu holds the actions "Favadd", "Favorg", the separator "menusepf" and the items
// "favdummy" (the first exists from the start, the others are made as needed, twenty at most); the
// recent menu (object name "recentFilesMenu") holds the items "recentFileItem"; the action "clearRecentItem" follows it
// in the menu that holds it (or sits inside it). An
// item shows its stored value (a path or a CD track name) and carries it as its data.
#include <QString>
#include <functional>

class QMenu;
class SettingsStore;

// Called with the stored value of the item the user chose.
using MenuChoice = std::function<void(const QString& value)>;

// Every one of the twenty keys: an item shows each value and hides for an empty key; the separator
// and the organise item are there only while key "0" holds a favourite.
void fillFavouritesMenu(QMenu& favourites, const SettingsStore& store, const MenuChoice& choose);
// The recent files up to the first empty key; the menu and Clear Recent are enabled only while
// there is one. Items beyond the list are hidden.
void fillRecentMenu(QMenu& recent, const SettingsStore& store, const MenuChoice& choose);
