/*
 * Creates the program's default backends and gives access to stored settings and translated texts.
 * The typed getters fetch text through GetSetting and leave its conversion to Settings, so
 * replacing `settings` redirects them too.
 */
#include "app/techmod2.h"

#include <QFile>
#include <QPrinter>

#include "app/ini_reader.h"
#include "app/shared_procs.h"

// `settings` is declared before `config`, so the store already exists when `config` is built from
// it; keep that order. `printer` starts null.
Techmod2::Techmod2()
    : settings(std::make_unique<IniSettingsStore>()), messageBoxes(std::make_unique<QtMessageBoxes>()),
      programEnd(std::make_unique<QtProgramEnd>()),
      instanceLock(std::make_unique<FileInstanceLock>()),
      fileDialogs(std::make_unique<QtFileDialogs>()),
      printDialogs(std::make_unique<QtPrintDialogs>()),
      shellOpener(std::make_unique<DesktopShellOpener>()),
      mixer(std::make_unique<ProcessMixerLauncher>()),
      topmost(std::make_unique<QtWindowTopmost>()),
      fileAssociations(std::make_unique<XdgFileAssociations>()) {}

// Defined here because deleting `printer` needs the complete QPrinter type, which the header only
// forward-declares.
Techmod2::~Techmod2() = default;

QString Techmod2::GetSetting(const QString& section, const QString& key, const QString& def) const {
  return settings->read(section, key, def);
}

void Techmod2::SaveSetting(const QString& section, const QString& key, const QString& value) {
  settings->write(section, key, value);
}

// The store gets an empty default, not `def`, so SwitchOf alone decides when `def` applies.
bool Techmod2::GetSwitch(const QString& section, const QString& key, bool def) const {
  return Settings::SwitchOf(GetSetting(section, key, QString()), def);
}

int Techmod2::GetNumber(const QString& section, const QString& key, int def) const {
  return Settings::NumberOf(GetSetting(section, key, QString()), def);
}

// MsgFile and MsgSection must be set before the first call.
QString Techmod2::Msg(int number, const QString& english) const {
  // Read once per language; a language change reads the file again at the very next text.
  return Message_Catalogue().lookup(MsgFile, MsgSection, number, english);
}
