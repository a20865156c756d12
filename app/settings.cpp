/*
 * Converts between typed settings and the text held by the settings store. The typed get and set
 * overloads go through read() and write(), which use whatever store store_ holds at that moment;
 * the static functions carry the parsing rules and touch no store. The run's folders live in
 * runFolders_, beside the store, and rememberFolder() updates both.
 */
#include "app/settings.h"

#include <algorithm>
#include <cmath>

#include "platform/settings_store.h"

// Without a store a read gives the default, and write() drops the value silently.
QString Settings::read(const char* section, const char* key, const QString& def) const {
  return store_ ? store_->read(QLatin1String(section), QLatin1String(key), def) : def;
}

void Settings::write(const char* section, const char* key, const QString& value) {
  if (store_) store_->write(QLatin1String(section), QLatin1String(key), value);
}

QString storedText(const SettingsStore& store, const char* section, const char* key, const QString& def) {
  return store.read(QLatin1String(section), QLatin1String(key), def);
}

void storeText(SettingsStore& store, const char* section, const char* key, const QString& value) {
  store.write(QLatin1String(section), QLatin1String(key), value);
}

bool Settings::switchOf(const QString& text, bool def) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok ? v != 0.0 : def;
}

int Settings::numberOf(const QString& text, int def, int min, int max) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // The range is tested before the cast, since converting a double that does not fit an int is
  // undefined. Fractions are cut towards zero: for 0 to 127, "79.9" gives 79, but "127.5" is
  // already out of range and gives def.
  if (!ok || !std::isfinite(v) || v < double(min) || v > double(max)) return def;
  return static_cast<int>(v);
}

int Settings::clampedNumberOf(const QString& text, int def, int min, int max) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return def;
  // Where numberOf falls back to def, this takes the nearer end: for 0 to 127, "200" gives 127 and
  // "-5" gives 0. min must not exceed max.
  return static_cast<int>(std::clamp(v, double(min), double(max)));
}

bool Settings::get(const SwitchSetting& s) const { return switchOf(read(s.section, s.key, QString()), s.def); }

void Settings::set(const SwitchSetting& s, bool on) {
  write(s.section, s.key, on ? QStringLiteral("-1") : QStringLiteral("0"));
}

int Settings::get(const NumberSetting& s) const {
  return numberOf(read(s.section, s.key, QString()), s.def, s.min, s.max);
}

int Settings::clamped(const NumberSetting& s) const {
  return clampedNumberOf(read(s.section, s.key, QString()), s.def, s.min, s.max);
}

void Settings::set(const NumberSetting& s, int value) {
  write(s.section, s.key, QString::number(std::clamp(value, s.min, s.max)));
}

QString Settings::get(const TextSetting& s) const { return read(s.section, s.key, QString::fromUtf8(s.def)); }

void Settings::set(const TextSetting& s, const QString& value) { write(s.section, s.key, value); }

// Looked up by key alone, so two folder settings must not share a key; the map holds views of the
// key text, which must outlive it.
QString Settings::folder(const TextSetting& which) const {
  const auto it = runFolders_.find(which.key);
  return it != runFolders_.end() ? it->second : QString();
}

void Settings::setFolderForRun(const TextSetting& which, const QString& folder) { runFolders_[which.key] = folder; }

void Settings::rememberFolder(const TextSetting& which, const QString& folder) {
  setFolderForRun(which, folder);
  set(which, folder);
}
