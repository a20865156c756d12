#pragma once
// The user learns, once in a run and in the current language, that the settings could not be
// saved (read-only folder, full disk); the settings file from before is kept. Later failures in
// the same run say nothing more.
#include "platform/settings_store.h"

class QWidget;
class Services;

class SettingsSaveNotice {
 public:
  // Makes the settings durable and, when that failed for the first time, shows the message.
  // Returns the save's result.
  SettingsSaveResult flushAndTell(Services& services, QWidget* parent = nullptr);
  // Shows the message for a failed `result`, once.
  void tell(Services& services, SettingsSaveResult result, QWidget* parent = nullptr);
  bool told() const { return told_; }

 private:
  bool told_ = false;
};

// Makes the settings durable through `notice` (null: a failure is not told).
void flushSettings(Services& services, SettingsSaveNotice* notice, QWidget* parent = nullptr);
