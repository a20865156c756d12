#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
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
  if (!v.isValid()) return def;
  // A hand-edited value with an unquoted comma reads back as a list: it is still one text, so it
  // is taken as it stands in the file.
  if (v.typeId() == QMetaType::QStringList) return rawValue(section, key, v.toStringList().join(','));
  return v.toString();
}

QString IniSettingsStore::rawValue(const QString& section, const QString& key, const QString& fallback) const {
  QFile f(s_->fileName());
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return fallback;
  bool inSection = false;
  while (!f.atEnd()) {
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    if (line.startsWith('[')) {
      inSection = line.compare('[' + section + ']', Qt::CaseInsensitive) == 0;
      continue;
    }
    const int eq = line.indexOf('=');
    if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
      return line.mid(eq + 1).trimmed();
  }
  return fallback;
}

void IniSettingsStore::write(const QString& section, const QString& key, const QString& value) {
  s_->setValue(section + "/" + key, value);
}

void IniSettingsStore::flush() { s_->sync(); }
