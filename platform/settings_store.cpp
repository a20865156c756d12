#include "platform/settings_store.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QString IniSettingsStore::defaultPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return base + "/Quavermoor/Quavermoor.conf";
}

IniSettingsStore::IniSettingsStore(const QString& path)
    : s_(std::make_unique<QSettings>(path.isEmpty() ? defaultPath() : path, QSettings::IniFormat)) {}

IniSettingsStore::~IniSettingsStore() { s_->sync(); }

QString IniSettingsStore::path() const { return s_->fileName(); }

QString IniSettingsStore::read(const QString& section, const QString& key, const QString& def) const {
  const QVariant v = s_->value(section + "/" + key);
  return v.isValid() ? v.toString() : def;
}

void IniSettingsStore::write(const QString& section, const QString& key, const QString& value) {
  s_->setValue(section + "/" + key, value);
}

void IniSettingsStore::flush() { s_->sync(); }

QString MemorySettingsStore::read(const QString& section, const QString& key, const QString& def) const {
  return values_.value(section + "/" + key, def);
}

void MemorySettingsStore::write(const QString& section, const QString& key, const QString& value) {
  values_.insert(section + "/" + key, value);
}
