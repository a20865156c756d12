/*
 * Maps the address history onto the shared list helpers, which read, write or replace one section
 * of the settings store.
 */
#include "windows/dialogs/address_history.h"

#include "app/stored_settings.h"

QStringList readAddressHistory(const SettingsStore& store) {
  return readRegistryList(store, QLatin1String(setting::AddressHistorySection));
}

void insertAddress(SettingsStore& store, const QString& address, const QStringList& shown) {
  if (address.isEmpty()) return;
  // The new address takes one of the twenty keys: of 20 shown entries the last drops out, while 5
  // shown become 5 plus the empty end mark.
  QStringList earlier = shown.mid(0, setting::ListKeys - 1);
  if (earlier.size() < setting::ListKeys - 1) earlier << QString();
  writeRegistryList(store, QLatin1String(setting::AddressHistorySection), address, earlier, DuplicateRule::Exact);
}

void clearAddressHistory(SettingsStore& store) {
  replaceRegistryList(store, QLatin1String(setting::AddressHistorySection), {});
}
