/*
 * Works out where the program's files are and which web pages belong to the language, and keeps
 * the results in the ProgramPaths held by Services. Each builder takes that struct, changes its
 * own fields and writes the whole back, so fields set by the others survive. The data folder comes
 * first, since the help and message paths are put together from it; buildLanguagePaths and
 * buildWebAddresses have to run again when the language changes.
 */
#include "app/core_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/services.h"
#include "platform/toolkit_language.h"

QString withTrailingSlash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith('/')) return folder;
  return folder + '/';
}

QString resolveAppDir(const QString& exeDirIn) {
  const QString env = qEnvironmentVariable("QUAVERMOOR_DATA_DIR");
  if (!env.isEmpty()) return withTrailingSlash(QDir::cleanPath(env));
  QString exeDir = exeDirIn;
  if (exeDir.isEmpty() && QCoreApplication::instance()) exeDir = QCoreApplication::applicationDirPath();
  if (exeDir.isEmpty()) exeDir = QDir::currentPath();
  // An exeDir of /usr/bin gives /usr/share/quavermoor: cleanPath resolves the ".." in the text
  // alone, so whether the folder exists is tested afterwards.
  const QString shared = QDir::cleanPath(exeDir + "/../share/quavermoor");
  if (QFileInfo(shared).isDir()) return withTrailingSlash(shared);
  return withTrailingSlash(QDir::cleanPath(exeDir));
}

QString helpCacheDir() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.cache";
  return base + "/Quavermoor/";
}

QString defaultMediaFolder() {
  QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  if (music.isEmpty() || !QFileInfo(music).isDir()) music = QDir::homePath();
  return withTrailingSlash(music);
}

void setAppDir(Services& services, const QString& appDir) {
  ProgramPaths paths = services.paths();
  paths.appDir = withTrailingSlash(appDir);
  // Stored before the call below, which reads appDir back from the services.
  services.setPaths(paths);
  buildLanguagePaths(services);
}

QString filesLanguage(const QString& langCode) {
  // A blank code counts as none; any other is returned as it stands, untrimmed.
  return langCode.trimmed().isEmpty() ? QStringLiteral("EN") : langCode;
}

void buildLanguagePaths(Services& services) {
  // The help "file" of a language is the folder of its pages; the index is the help window's cache.
  const QString lang = filesLanguage(services.languageCode());
  ProgramPaths paths = services.paths();
  paths.helpPath = paths.appDir + "help/QV_" + lang + "/";
  paths.helpIndex = helpCacheDir() + "QV_" + lang + ".gid";
  paths.msgFile = paths.appDir + "QVMSG";
  services.setPaths(paths);
  // What Qt draws itself (message-box buttons, file and print dialogs) speaks the same language.
  applyToolkitLanguage(services.languageCode());
}

void buildWebAddresses(Services& services) {
  // The web-site host is a setting, so a mirror or a new domain needs no new build.
  const QString host = services.settings().get(setting::WebHost);
  const QString lang = filesLanguage(services.languageCode());
  ProgramPaths paths = services.paths();
  if (lang == "EN") {
    paths.homeURL = host;
    paths.musicURL = host + "/music.htm";
    paths.tagEditorURL = host + "/Brisko.htm";
    paths.shrinkerURL = host + "/sondrafel.htm";
  } else {
    // With IT the music page is host/music_IT.htm; the English pages carry no suffix and the
    // English home page is the bare host.
    paths.homeURL = host + "/default_" + lang + ".htm";
    paths.musicURL = host + "/music_" + lang + ".htm";
    paths.tagEditorURL = host + "/Brisko_" + lang + ".htm";
    paths.shrinkerURL = host + "/sondrafel_" + lang + ".htm";
  }
  services.setPaths(paths);
}
