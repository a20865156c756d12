/*
 * Keeps settings in a map under "section/key"; a key not yet written reads as the caller's
 * default.
 */
#include "fakes/fake_settings_store.h"

QString MemorySettingsStore::read(const QString& section, const QString& key, const QString& def) const {
  return values_.value(section + "/" + key, def);
}

void MemorySettingsStore::write(const QString& section, const QString& key, const QString& value) {
  values_.insert(section + "/" + key, value);
}
