#pragma once
// The addresses typed or chosen in the address dialog (section "URL", keys "0" to "19", newest at
// "0", an empty value ends the list).
#include <QString>
#include <QStringList>

class SettingsStore;

QStringList readAddressHistory(const SettingsStore& store);
// `address` as the newest entry, then `shown` (the dialog's list as loaded) without the entries
// exactly equal to it; when fewer than nineteen remain, an empty value ends the list. An empty
// address records nothing: the history is kept.
void insertAddress(SettingsStore& store, const QString& address, const QStringList& shown);
// Every history key blanked, so that no address typed before stays in the store.
void clearAddressHistory(SettingsStore& store);
