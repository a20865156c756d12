#pragma once
// Per-user settings store: named text values by section and key, under the application "Quavermoor".
// Real backend: an INI file at $XDG_CONFIG_HOME/Quavermoor/Quavermoor.conf; fake: in memory.
#include <QMap>
#include <QString>
#include <memory>

class QSettings;

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or `def` when the section or key does not exist.
  virtual QString read(const QString& section, const QString& key, const QString& def) const = 0;
  virtual void write(const QString& section, const QString& key, const QString& value) = 0;
  // Makes pending writes durable (the real store syncs to disk; the fake does nothing).
  virtual void flush() {}
};

class IniSettingsStore : public SettingsStore {
 public:
  // Empty path: the per-user file under $XDG_CONFIG_HOME (read when the store is made).
  explicit IniSettingsStore(const QString& path = QString());
  ~IniSettingsStore() override;
  QString read(const QString& section, const QString& key, const QString& def) const override;
  void write(const QString& section, const QString& key, const QString& value) override;
  void flush() override;
  QString path() const;
  static QString defaultPath();

 private:
  QString rawValue(const QString& section, const QString& key, const QString& fallback) const;
  std::unique_ptr<QSettings> s_;
};
