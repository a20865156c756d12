#include "app/services.h"

#include <QFile>
#include <QPrinter>

#include "app/ini_reader.h"
#include "app/shared_procs.h"

Services::Services()
    : settings(std::make_unique<IniSettingsStore>()), messageBoxes(std::make_unique<QtMessageBoxes>()),
      programEnd(std::make_unique<QtProgramEnd>()),
      instanceLock(std::make_unique<FileInstanceLock>()),
      fileDialogs(std::make_unique<QtFileDialogs>()),
      printDialogs(std::make_unique<QtPrintDialogs>()),
      shellOpener(std::make_unique<DesktopShellOpener>()),
      mixer(std::make_unique<ProcessMixerLauncher>()),
      topmost(std::make_unique<QtWindowTopmost>()),
      fileAssociations(std::make_unique<XdgFileAssociations>()) {}

Services::~Services() = default;

QString Services::getSetting(const QString& section, const QString& key, const QString& def) const {
  return settings->read(section, key, def);
}

void Services::saveSetting(const QString& section, const QString& key, const QString& value) {
  settings->write(section, key, value);
}

bool Services::getSwitch(const QString& section, const QString& key, bool def) const {
  return Settings::switchOf(getSetting(section, key, QString()), def);
}

int Services::getNumber(const QString& section, const QString& key, int def) const {
  return Settings::numberOf(getSetting(section, key, QString()), def);
}

QString Services::msg(int number, const QString& english) const {
  // Read once per language; a language change reads the file again at the very next text.
  return messageCatalogue().lookup(msgFile, msgSection, number, english);
}
