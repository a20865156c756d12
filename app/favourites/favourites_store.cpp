#include "app/favourites/favourites_store.h"

#include <algorithm>

#include "app/stored_settings.h"

QStringList readFavourites(const SettingsStore& store) {
  return readRegistryListAll(store, QLatin1String(setting::FavouritesSection));
}
QStringList readFavouritesList(const SettingsStore& store) {
  return readRegistryList(store, QLatin1String(setting::FavouritesSection));
}

void storeFavourite(SettingsStore& store, const QString& entry) {
  // The menu holds an item for every key up to the last one that ever held a favourite; their
  // captions, empty ones included, move down behind the new entry.
  const QStringList all = readFavourites(store);
  int last = -1;
  for (int i = 0; i < all.size(); ++i)
    if (!all[i].isEmpty()) last = i;
  const int n = std::clamp(last, 0, setting::ListKeys - 2);
  writeRegistryList(store, QLatin1String(setting::FavouritesSection), entry, all.mid(0, n + 1), DuplicateRule::Exact);
}

void storeFavourites(SettingsStore& store, const QStringList& entries) {
  replaceRegistryList(store, QLatin1String(setting::FavouritesSection), entries.mid(0, setting::ListKeys));
}

QStringList readRecentFiles(const SettingsStore& store) {
  return readRegistryList(store, QLatin1String(setting::RecentFilesSection));
}

void storeRecentFile(SettingsStore& store, const QString& file) {
  // An empty key after the list ends it, so that values left beyond an old gap never come back.
  writeRegistryList(store, QLatin1String(setting::RecentFilesSection), file, readRecentFiles(store) << QString(),
                    DuplicateRule::Exact);
}

void clearRecentFiles(SettingsStore& store) {
  replaceRegistryList(store, QLatin1String(setting::RecentFilesSection), {});
}

QString favouriteMediaRef(const QString& entry) {
  static const QString prefix = QStringLiteral("CD Track ");
  if (!entry.startsWith(prefix)) return entry;
  return QStringLiteral("CD ") + entry.mid(prefix.size()).trimmed();
}
