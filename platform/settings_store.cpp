#include "platform/settings_store.h"

#include <QDir>
#include <QIODevice>
#include <QSettings>

#include "platform/regular_file.h"
#include "platform/settings_ini.h"
#include "platform/whole_file.h"

namespace {
bool readIni(QIODevice& device, QSettings::SettingsMap& map) {
  map = settings_ini::Parse(device.readAll());
  return true;
}

bool writeIni(QIODevice& device, const QSettings::SettingsMap& map) {
  const QByteArray bytes = settings_ini::Write(map);
  return Write_All(device, bytes);
}

QSettings::Format iniFormat() {
  static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("conf"), readIni, writeIni);
  return format;
}
}  // namespace

QString IniSettingsStore::defaultPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return base + "/Quavermoor/Quavermoor.conf";
}

IniSettingsStore::IniSettingsStore(const QString& path) : path_(path.isEmpty() ? defaultPath() : path) {
  // QSettings would open a FIFO standing at the path and wait for ever.
  const FileReadStatus st = Check_Regular_File(path_);
  if (st == FileReadStatus::Ok || st == FileReadStatus::NotFound) s_ = std::make_unique<QSettings>(path_, iniFormat());
}

IniSettingsStore::~IniSettingsStore() {
  if (s_) s_->sync();
}

QString IniSettingsStore::path() const { return path_; }

QString IniSettingsStore::read(const QString& section, const QString& key, const QString& def) const {
  if (!s_) return unsaved_.value(section + "/" + key, def);
  const QVariant v = s_->value(section + "/" + key);
  return v.isValid() ? settings_ini::Text_Of(v) : def;
}

void IniSettingsStore::write(const QString& section, const QString& key, const QString& value) {
  if (!s_) {
    unsaved_.insert(section + "/" + key, value);
    return;
  }
  s_->setValue(section + "/" + key, value);
}

SettingsSaveResult IniSettingsStore::flush() {
  if (!s_) return SettingsSaveResult::Failed;
  s_->sync();
  return s_->status() == QSettings::NoError ? SettingsSaveResult::Saved : SettingsSaveResult::Failed;
}

