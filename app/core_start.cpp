#include "app/core_start.h"

#include "app/settings_save_notice.h"

#include <QFile>

#include "app/core_paths.h"
#include "app/services.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"

QString languageOfEnvironment() {
  const QString code = qEnvironmentVariable("QUAVERMOOR_LANGUAGE").trimmed().toUpper();
  return code == QLatin1String("EN") || code == QLatin1String("IT") ? code : QString();
}

void initCore(Services& services, const std::function<void()>& askLanguage) {
  setAppDir(services, resolveAppDir());
  // A run without a display (a server, CI) has nobody to answer the question: the environment
  // names the language instead. It is the run's only and not stored, so the user's own choice
  // stays as it was, as the audio sink named there does.
  const QString named = languageOfEnvironment();
  services.setLanguage(named.isEmpty() ? readLanguage(services) : named);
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
