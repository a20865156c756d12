/*
 * Flushes the settings store and warns the user when that fails, with told_ keeping later failures
 * quiet.
 */
#include "app/settings_save_notice.h"

#include "app/file_messages.h"
#include "app/services.h"

SettingsSaveResult SettingsSaveNotice::flushAndTell(Services& services, QWidget* parent) {
  const SettingsSaveResult r = services.settingsStore().flush();
  tell(services, r, parent);
  return r;
}

void SettingsSaveNotice::tell(Services& services, SettingsSaveResult result, QWidget* parent) {
  if (result == SettingsSaveResult::Saved || told_) return;
  // Set before the box is shown, so a failure reported while it is open does not bring up a second
  // one.
  told_ = true;
  QString text = services.msg(kMsgSettingsNotSaved.number, QString::fromUtf8(kMsgSettingsNotSaved.english));
  if (const auto* ini = dynamic_cast<const IniSettingsStore*>(&services.settingsStore())) text += services.crLf + services.crLf + ini->path();
  const MsgBoxRequest box = MsgBoxRequest::warning(text);
  services.messageBoxes().show(box, parent);
}

// Without a notice the flush still happens, but its result is dropped.
void flushSettings(Services& services, SettingsSaveNotice* notice, QWidget* parent) {
  if (notice) notice->flushAndTell(services, parent);
  else services.settingsStore().flush();
}
