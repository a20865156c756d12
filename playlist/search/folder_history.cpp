#include "playlist/search/folder_history.h"

#include "app/stored_settings.h"
#include "platform/settings_store.h"

QStringList readSearchHistory(const SettingsStore& store) {
  QStringList out;
  for (int i = 0; i < qvset::kSearchListKeys; ++i) {
    const QString v = store.read(qvset::SearchURL, QString::number(i), QString());
    if (v.isEmpty()) break;
    out << v;
  }
  return out;
}

void writeSearchHistory(SettingsStore& store, const QString& folder, const QStringList& current) {
  int key = 0;
  if (!folder.isEmpty()) store.write(qvset::SearchURL, QString::number(key++), folder);
  for (const QString& entry : current) {
    if (key >= qvset::kSearchListKeys) break;
    if (entry.isEmpty() || entry == folder) continue;
    store.write(qvset::SearchURL, QString::number(key++), entry);
  }
}

QString readLastSearchFolder(const SettingsStore& store) {
  return store.read(qvset::LastSearch, qvset::Path, QString());
}

QString readLastSearchPattern(const SettingsStore& store) {
  return store.read(qvset::LastSearch, qvset::Type, QString::fromLatin1(qvset::kDefaultSearchType));
}

void storeLastSearchTexts(SettingsStore& store, const QString& folder, const QString& pattern) {
  store.write(qvset::LastSearch, qvset::Path, folder);
  store.write(qvset::LastSearch, qvset::Type, pattern);
}
