#pragma once
// Per-user settings store: named text values by section and key, under the application "Quavermoor".
// Real backend: an INI file at $XDG_CONFIG_HOME/Quavermoor/Quavermoor.conf; fake: in memory.
#include <QMap>
#include <QString>
#include <memory>

class QSettings;

// Whether the settings reached the disk. On Failed the file from before is left as it was.
enum class SettingsSaveResult { Saved, Failed };

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or `def` when the section or key does not exist.
  virtual QString read(const QString& section, const QString& key, const QString& def) const = 0;
  virtual void write(const QString& section, const QString& key, const QString& value) = 0;
  // Makes pending writes durable (the real store syncs to disk; the fake does nothing).
  virtual SettingsSaveResult flush() { return SettingsSaveResult::Saved; }
};

// The file is read and written by the rules of settings_ini.h, so that values the user wrote by
// hand (a Latin-1 letter, a ";" inside a value) survive the program's saves unchanged. Writes
// replace the file whole; a file that cannot be written (read-only folder, full disk) stays as it
// was and flush() says Failed. A FIFO or device standing at the path is never opened: the store
// then starts empty and cannot save.
class IniSettingsStore : public SettingsStore {
 public:
  // Empty path: the per-user file under $XDG_CONFIG_HOME (read when the store is made).
  explicit IniSettingsStore(const QString& path = QString());
  ~IniSettingsStore() override;
  QString read(const QString& section, const QString& key, const QString& def) const override;
  void write(const QString& section, const QString& key, const QString& value) override;
  SettingsSaveResult flush() override;
  QString path() const;
  static QString defaultPath();

 private:
  QString path_;
  std::unique_ptr<QSettings> s_;  // null when the path holds no regular file and cannot be used
  QMap<QString, QString> unsaved_;  // the values of a store without a usable file
};
