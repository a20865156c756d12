#pragma once
// The scriptable fake of platform/settings_store.h, for tests and benchmarks.
#include "platform/settings_store.h"

class MemorySettingsStore : public SettingsStore {
 public:
  QString read(const QString& section, const QString& key, const QString& def) const override;
  void write(const QString& section, const QString& key, const QString& value) override;
  // Every value, keyed "section/key", for tests that look at what was stored.
  const QMap<QString, QString>& values() const { return values_; }

 private:
  QMap<QString, QString> values_;
};
