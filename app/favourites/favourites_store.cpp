#include "app/favourites/favourites_store.h"

#include <algorithm>

#include "app/stored_settings.h"

using namespace qvset;

QStringList Read_Favourites(const SettingsStore& store) { return Read_Registry_List_All(store, Favor); }
QStringList Read_Favourites_List(const SettingsStore& store) { return Read_Registry_List(store, Favor); }

void Add_Favourite(SettingsStore& store, const QString& entry) {
  // The menu holds an item for every key up to the last one that ever held a favourite; their
  // captions, empty ones included, move down behind the new entry.
  const QStringList all = Read_Favourites(store);
  int last = -1;
  for (int i = 0; i < all.size(); ++i)
    if (!all[i].isEmpty()) last = i;
  const int n = std::clamp(last, 0, kListKeys - 2);
  Write_Registry_List(store, Favor, entry, all.mid(0, n + 1), DuplicateRule::Exact);
}

void Store_Favourites(SettingsStore& store, const QStringList& entries) {
  Replace_Registry_List(store, Favor, entries.mid(0, kListKeys));
}

QStringList Read_Recent_Files(const SettingsStore& store) { return Read_Registry_List(store, Recent); }

void Add_Recent_File(SettingsStore& store, const QString& file) {
  // An empty key after the list ends it, so that values left beyond an old gap never come back.
  Write_Registry_List(store, Recent, file, Read_Recent_Files(store) << QString(), DuplicateRule::Exact);
}

void Clear_Recent_Files(SettingsStore& store) { Replace_Registry_List(store, Recent, {}); }

QString Favourite_Media_Ref(const QString& entry) {
  static const QString prefix = QStringLiteral("CD Track ");
  if (!entry.startsWith(prefix)) return entry;
  return QStringLiteral("CD ") + entry.mid(prefix.size()).trimmed();
}
