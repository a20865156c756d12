#include "app/settings_save_notice.h"

#include "app/file_messages.h"
#include "app/techmod2.h"

SettingsSaveResult SettingsSaveNotice::flushAndTell(Techmod2& tm, QWidget* parent) {
  if (!tm.settings) return SettingsSaveResult::Saved;
  const SettingsSaveResult r = tm.settings->flush();
  tell(tm, r, parent);
  return r;
}

void SettingsSaveNotice::tell(Techmod2& tm, SettingsSaveResult result, QWidget* parent) {
  if (result == SettingsSaveResult::Saved || told_) return;
  told_ = true;
  QString text = tm.Msg(kMsgSettingsNotSaved.number, QString::fromUtf8(kMsgSettingsNotSaved.english));
  if (const auto* ini = dynamic_cast<const IniSettingsStore*>(tm.settings.get())) text += tm.CrLf + tm.CrLf + ini->path();
  MsgBoxRequest box;
  box.text = text;
  box.title = QStringLiteral("Quavermoor");
  box.buttons = MsgButtons::Ok;
  box.icon = MsgIcon::Exclamation;
  if (tm.messageBoxes) tm.messageBoxes->show(box, parent);
}

void Flush_Settings(Techmod2& tm, SettingsSaveNotice* notice, QWidget* parent) {
  if (notice) notice->flushAndTell(tm, parent);
  else if (tm.settings) tm.settings->flush();
}
