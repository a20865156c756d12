#pragma once
// What the search window keeps in the settings store: the history of searched folders (section
// "SearchURL", keys "0" to "40", newest first) and the folder and pattern of the last search
// (section "LastSearch", keys "Path" and "Type", as typed).
#include <QString>
#include <QStringList>

class SettingsStore;

// Keys "0" to "40" up to the first empty value.
QStringList readSearchHistory(const SettingsStore& store);
// `folder` at key "0", then the entries of `current` (the folder box's list, in order) that are not
// empty and not equal to it, at "1", "2", ...; nothing is deleted, so keys past the last one
// written keep their old values (unread, beyond the first empty one or past key "40"). Paths
// compare exactly. An empty folder is not stored: the entries then start at key "0".
void writeSearchHistory(SettingsStore& store, const QString& folder, const QStringList& current);

QString readLastSearchFolder(const SettingsStore& store);      // default ""
QString readLastSearchPattern(const SettingsStore& store);     // default "*.mp3"
void storeLastSearchTexts(SettingsStore& store, const QString& folder, const QString& pattern);
