#include "app/dialogs/address_history.h"

#include "app/stored_settings.h"

using namespace qvset;

QStringList Read_Address_History(const SettingsStore& store) { return Read_Registry_List(store, URL); }

void Insert_Address(SettingsStore& store, const QString& address, const QStringList& shown) {
  if (address.isEmpty()) return;
  QStringList earlier = shown.mid(0, kListKeys - 1);
  if (earlier.size() < kListKeys - 1) earlier << QString();
  Write_Registry_List(store, URL, address, earlier, DuplicateRule::Exact);
}

void Clear_Address_History(SettingsStore& store) { Replace_Registry_List(store, URL, {}); }
