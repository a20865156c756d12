/*
 * Keeps the entered addresses as one list in the settings store.
 */
#include "app/dialogs/address_history.h"

#include "app/stored_settings.h"

using namespace qvset;

QStringList readAddressHistory(const SettingsStore& store) { return readRegistryList(store, URL); }

void insertAddress(SettingsStore& store, const QString& address, const QStringList& shown) {
  if (address.isEmpty()) return;
  // Leaves one of the kListKeys places for the new address, so the last of a full list drops out.
  QStringList earlier = shown.mid(0, kListKeys - 1);
  if (earlier.size() < kListKeys - 1) earlier << QString();
  writeRegistryList(store, URL, address, earlier, DuplicateRule::Exact);
}

void clearAddressHistory(SettingsStore& store) { replaceRegistryList(store, URL, {}); }
