#pragma once
// The scriptable fake of platform/settings_store.h, for tests and benchmarks.
#include "platform/settings_store.h"

class MemorySettingsStore : public SettingsStore {
 public:
  QString read(const QString& section, const QString& key, const QString& def) const override;
  void write(const QString& section, const QString& key, const QString& value) override;
  // Every value, keyed "section/key", for tests that look at what was stored.
  const QMap<QString, QString>& values() const { return values_; }
  // What a save answers (a full disk, a read-only folder: Failed).
  SettingsSaveResult flushResult = SettingsSaveResult::Saved;
  SettingsSaveResult flush() override { return flushResult; }

 private:
  QMap<QString, QString> values_;
};
