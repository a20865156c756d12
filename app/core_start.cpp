#include "app/core_start.h"

#include "app/settings_save_notice.h"

#include <QFile>

#include "app/core_paths.h"
#include "app/services.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"

void initCore(Services& services, const std::function<void()>& askLanguage) {
  setAppDir(services, resolveAppDir());
  services.setLanguage(readLanguage(services));
  if (services.languageCode().isEmpty()) askLanguage();
  buildLanguagePaths(services);
  buildWebAddresses(services);
}

void readStartValues(Services& services) {
  readRememberedFolders(services);
  applyStoredSwitches(services);
}

void endCore(Services& services, SettingsSaveNotice* notice) {
  if (!services.paths().helpIndex.isEmpty() && QFile::exists(services.paths().helpIndex)) {
    QFile::setPermissions(services.paths().helpIndex, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(services.paths().helpIndex);
  }
  flushSettings(services, notice);
}
