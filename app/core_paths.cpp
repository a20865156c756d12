#include "app/core_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/techmod2.h"
#include "platform/toolkit_language.h"

QString With_Trailing_Slash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith('/')) return folder;
  return folder + '/';
}

QString Resolve_App_Dir(const QString& exeDirIn) {
  const QString env = qEnvironmentVariable("QUAVERMOOR_DATA_DIR");
  if (!env.isEmpty()) return With_Trailing_Slash(QDir::cleanPath(env));
  QString exeDir = exeDirIn;
  if (exeDir.isEmpty() && QCoreApplication::instance()) exeDir = QCoreApplication::applicationDirPath();
  if (exeDir.isEmpty()) exeDir = QDir::currentPath();
  const QString shared = QDir::cleanPath(exeDir + "/../share/quavermoor");
  if (QFileInfo(shared).isDir()) return With_Trailing_Slash(shared);
  return With_Trailing_Slash(QDir::cleanPath(exeDir));
}

QString Msg_Section_For(const QString& langCode) {
  return (QStringLiteral("msg") + langCode).leftJustified(5, ' ', true);
}

QString Help_Cache_Dir() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.cache";
  return base + "/Quavermoor/";
}

QString Default_Media_Folder() {
  QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  if (music.isEmpty() || !QFileInfo(music).isDir()) music = QDir::homePath();
  return With_Trailing_Slash(music);
}

void Set_App_Dir(Techmod2& tm, const QString& appDir) {
  tm.AppDir = With_Trailing_Slash(appDir);
  tm.MsgFile = tm.AppDir + "QVMSG";
  Build_Language_Paths(tm);
}

QString Files_Language(const QString& langCode) {
  return langCode.trimmed().isEmpty() ? QStringLiteral("EN") : langCode;
}

void Build_Language_Paths(Techmod2& tm) {
  // The help "file" of a language is the folder of its pages; the index is the help window's cache.
  const QString lang = Files_Language(tm.LangCode);
  tm.HelpPath = tm.AppDir + "help/QV_" + lang + "/";
  tm.HelpIndex = Help_Cache_Dir() + "QV_" + lang + ".gid";
  tm.MsgSection = Msg_Section_For(tm.LangCode);
  tm.MsgFile = tm.AppDir + "QVMSG";
  // What Qt draws itself (message-box buttons, file and print dialogs) speaks the same language.
  Apply_Toolkit_Language(tm.LangCode);
}

void Build_Web_Addresses(Techmod2& tm) {
  // The web-site host is a setting, so a mirror or a new domain needs no new build.
  const QString host = tm.GetSetting("UserDef", "WebHost", QString::fromLatin1(kWebHost));
  const QString lang = Files_Language(tm.LangCode);
  if (lang == "EN") {
    tm.HomeURL = host;
    tm.MusicURL = host + "/music.htm";
    tm.TagEditorURL = host + "/Brisko.htm";
    tm.ShrinkerURL = host + "/sondrafel.htm";
  } else {
    tm.HomeURL = host + "/default_" + lang + ".htm";
    tm.MusicURL = host + "/music_" + lang + ".htm";
    tm.TagEditorURL = host + "/Brisko_" + lang + ".htm";
    tm.ShrinkerURL = host + "/sondrafel_" + lang + ".htm";
  }
  tm.CrLf = QStringLiteral("\r\n");
}
