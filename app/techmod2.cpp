#include "app/techmod2.h"

#include <QFile>
#include <QPrinter>

#include "app/ini_reader.h"
#include "app/shared_procs.h"

namespace {
Techmod2* g_current = nullptr;
}

Techmod2::Techmod2()
    : settings(std::make_unique<IniSettingsStore>()), messageBoxes(std::make_unique<QtMessageBoxes>()),
      programEnd(std::make_unique<QtProgramEnd>()),
      instanceLock(std::make_unique<FileInstanceLock>()),
      fileDialogs(std::make_unique<QtFileDialogs>()),
      printDialogs(std::make_unique<QtPrintDialogs>()),
      shellOpener(std::make_unique<QtShellOpener>()),
      mixer(std::make_unique<ProcessMixerLauncher>()),
      topmost(std::make_unique<QtWindowTopmost>()),
      fileAssociations(std::make_unique<XdgFileAssociations>()) {
  g_current = this;
}

Techmod2::~Techmod2() {
  if (g_current == this) g_current = nullptr;
}

Techmod2& Techmod2::instance() {
  Q_ASSERT(g_current);
  return *g_current;
}

bool Techmod2::hasInstance() { return g_current != nullptr; }

QString Techmod2::GetSetting(const QString& section, const QString& key, const QString& def) const {
  return settings->read(section, key, def);
}

void Techmod2::SaveSetting(const QString& section, const QString& key, const QString& value) {
  settings->write(section, key, value);
}

bool Techmod2::GetSwitch(const QString& section, const QString& key, bool def) const {
  bool ok = false;
  const double v = GetSetting(section, key, QString()).trimmed().toDouble(&ok);
  return ok ? v != 0.0 : def;
}

int Techmod2::GetNumber(const QString& section, const QString& key, int def) const {
  bool ok = false;
  const double v = GetSetting(section, key, QString()).trimmed().toDouble(&ok);
  if (!ok || v < -2147483648.0 || v > 2147483647.0) return def;
  return static_cast<int>(v);
}

QString Techmod2::Msg(int number, const QString& english) const {
  // Read once per language; a language change reads the file again at the very next text.
  return Message_Catalogue().lookup(MsgFile, MsgSection, number, english);
}
