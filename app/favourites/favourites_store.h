#pragma once
// The favourites and the recent files, kept in the settings store as numbered lists (sections
// "Favor" and "Recent", keys "0" to "19", newest at "0"). The store is the only copy: the menus
// are rebuilt from it after every change. Paths compare exactly (file names are case-sensitive).
#include <QString>
#include <QStringList>

class SettingsStore;

// All twenty favourites keys, the empty ones included (a gap hides only its own menu item).
QStringList readFavourites(const SettingsStore& store);
// The favourites up to the first empty key (what the organiser shows).
QStringList readFavouritesList(const SettingsStore& store);
// Puts `entry` (a path or a CD track name) at the top; an equal entry further down is dropped, and
// when none was, the twentieth falls off. Gaps keep their places behind the new entry.
void storeFavourite(SettingsStore& store, const QString& entry);
// The organiser's OK: `entries` at keys "0" on, the rest of the twenty keys blanked.
void storeFavourites(SettingsStore& store, const QStringList& entries);

// The recent files up to the first empty key.
QStringList readRecentFiles(const SettingsStore& store);
// Puts `file` at the top of the recent files, without an equal entry further down; twenty at most.
void storeRecentFile(SettingsStore& store, const QString& file);
// Blanks every recent-files key (nothing is ever deleted from the store).
void clearRecentFiles(SettingsStore& store);

// A favourite as the open procedure takes it: a CD track name ("CD Track 5") becomes its track
// reference ("CD 5"); a path stays as it is.
QString favouriteMediaRef(const QString& entry);
