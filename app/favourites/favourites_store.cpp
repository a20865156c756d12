#include "app/favourites/favourites_store.h"

#include <algorithm>

#include "app/stored_settings.h"

using namespace qvset;

QStringList readFavourites(const SettingsStore& store) { return readRegistryListAll(store, Favor); }
QStringList readFavouritesList(const SettingsStore& store) { return readRegistryList(store, Favor); }

void storeFavourite(SettingsStore& store, const QString& entry) {
  // The menu holds an item for every key up to the last one that ever held a favourite; their
  // captions, empty ones included, move down behind the new entry.
  const QStringList all = readFavourites(store);
  int last = -1;
  for (int i = 0; i < all.size(); ++i)
    if (!all[i].isEmpty()) last = i;
  const int n = std::clamp(last, 0, kListKeys - 2);
  writeRegistryList(store, Favor, entry, all.mid(0, n + 1), DuplicateRule::Exact);
}

void storeFavourites(SettingsStore& store, const QStringList& entries) {
  replaceRegistryList(store, Favor, entries.mid(0, kListKeys));
}

QStringList readRecentFiles(const SettingsStore& store) { return readRegistryList(store, Recent); }

void storeRecentFile(SettingsStore& store, const QString& file) {
  // An empty key after the list ends it, so that values left beyond an old gap never come back.
  writeRegistryList(store, Recent, file, readRecentFiles(store) << QString(), DuplicateRule::Exact);
}

void clearRecentFiles(SettingsStore& store) { replaceRegistryList(store, Recent, {}); }

QString favouriteMediaRef(const QString& entry) {
  static const QString prefix = QStringLiteral("CD Track ");
  if (!entry.startsWith(prefix)) return entry;
  return QStringLiteral("CD ") + entry.mid(prefix.size()).trimmed();
}
