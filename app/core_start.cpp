#include "app/core_start.h"

#include "app/settings_save_notice.h"

#include <QFile>

#include "app/core_paths.h"
#include "app/services.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"

void initCore(Services& services, const std::function<void()>& askLanguage) {
  setAppDir(services, resolveAppDir());
  services.langCode = readLanguage(services);
  if (services.langCode.isEmpty()) askLanguage();
  buildLanguagePaths(services);
  buildWebAddresses(services);
}

void readStartValues(Services& services) {
  readRememberedFolders(services);
  applyStoredSwitches(services);
}

void endCore(Services& services, SettingsSaveNotice* notice) {
  if (!services.helpIndex.isEmpty() && QFile::exists(services.helpIndex)) {
    QFile::setPermissions(services.helpIndex, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(services.helpIndex);
  }
  flushSettings(services, notice);
}
