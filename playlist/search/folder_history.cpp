/*
 * Keeps the folder history of searches and the last search's two texts in the settings store. The
 * functions hold no state of their own, so a caller passes the current list back in when the
 * history is rewritten.
 */
#include "playlist/search/folder_history.h"

#include "app/stored_settings.h"
#include "platform/settings_store.h"

QStringList readSearchHistory(const SettingsStore& store) {
  QStringList out;
  for (int i = 0; i < setting::SearchFolderListKeys; ++i) {
    const QString v = store.read(QLatin1String(setting::SearchFolderHistorySection), QString::number(i), QString());
    // Entries are written without gaps, so the first empty value marks the end of the list.
    if (v.isEmpty()) break;
    out << v;
  }
  return out;
}

void writeSearchHistory(SettingsStore& store, const QString& folder, const QStringList& current) {
  int key = 0;
  if (!folder.isEmpty())
    store.write(QLatin1String(setting::SearchFolderHistorySection), QString::number(key++), folder);
  // With folder "/b" and the list "/a", "/b", "/c", the keys become 0 "/b", 1 "/a", 2 "/c". The
  // key advances only on a write, so skipped entries leave no gap that would end a later read
  // early.
  for (const QString& entry : current) {
    if (key >= setting::SearchFolderListKeys) break;
    if (entry.isEmpty() || entry == folder) continue;
    store.write(QLatin1String(setting::SearchFolderHistorySection), QString::number(key++), entry);
  }
}

QString readLastSearchFolder(const SettingsStore& store) {
  return storedText(store, setting::LastSearchPath.section, setting::LastSearchPath.key, QString());
}

QString readLastSearchPattern(const SettingsStore& store) {
  return storedText(store, setting::LastSearchType.section, setting::LastSearchType.key,
                    QString::fromLatin1(setting::LastSearchType.def));
}

void storeLastSearchTexts(SettingsStore& store, const QString& folder, const QString& pattern) {
  storeText(store, setting::LastSearchPath.section, setting::LastSearchPath.key, folder);
  storeText(store, setting::LastSearchType.section, setting::LastSearchType.key, pattern);
}
