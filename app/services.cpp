/*
 * Holds the adapters the windows use and passes settings and message lookups on to them. The
 * constructor fills in the real back ends, and the adapter setters take ownership of a
 * replacement. settings_ refers to the settingsStore_ pointer itself, not to the store behind it,
 * so it follows a replaced store at once. A message lookup combines paths_.msgFile with
 * messageSection_, which setPaths and setLanguage change separately.
 */
#include "app/services.h"

#include <QFile>
#include <QPrinter>
#include <QWidget>

#include "app/ini_reader.h"

Services::Services()
    : settingsStore_(std::make_unique<IniSettingsStore>()), messageBoxes_(std::make_unique<QtMessageBoxes>()),
      programEnd_(std::make_unique<QtProgramEnd>()),
      instanceLock_(std::make_unique<FileInstanceLock>()),
      fileDialogs_(std::make_unique<QtFileDialogs>()),
      printDialogs_(std::make_unique<QtPrintDialogs>()),
      shellOpener_(std::make_unique<DesktopShellOpener>()),
      mixer_(std::make_unique<ProcessMixerLauncher>()),
      topmost_(std::make_unique<QtWindowTopmost>()),
      fileAssociations_(std::make_unique<XdgFileAssociations>()),
      keyStates_(std::make_unique<WindowSystemKeyStates>()),
      messageSection_(msgSectionFor(QString())) {}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the full
// type to delete it.
Services::~Services() = default;

// The getters dereference without a check, so neither this nor the other adapter setters may be
// given null. The old adapter is destroyed, and references to it dangle afterwards.
void Services::setSettingsStore(std::unique_ptr<SettingsStore> store) { settingsStore_ = std::move(store); }
// After the swap the parameter holds the former store, which goes to the caller alive and can be
// put back later.
std::unique_ptr<SettingsStore> Services::swapSettingsStore(std::unique_ptr<SettingsStore> store) {
  std::swap(store, settingsStore_);
  return store;
}
void Services::setMessageBoxes(std::unique_ptr<MessageBoxes> boxes) { messageBoxes_ = std::move(boxes); }
void Services::setProgramEnd(std::unique_ptr<ProgramEnd> end) { programEnd_ = std::move(end); }
void Services::setInstanceLock(std::unique_ptr<InstanceLock> lock) { instanceLock_ = std::move(lock); }
void Services::setFileDialogs(std::unique_ptr<FileDialogs> dialogs) { fileDialogs_ = std::move(dialogs); }
void Services::setPrintDialogs(std::unique_ptr<PrintDialogs> dialogs) { printDialogs_ = std::move(dialogs); }
void Services::setShellOpener(std::unique_ptr<ShellOpener> opener) { shellOpener_ = std::move(opener); }
void Services::setMixer(std::unique_ptr<MixerLauncher> launcher) { mixer_ = std::move(launcher); }
void Services::setTopmost(std::unique_ptr<WindowTopmost> topmost) { topmost_ = std::move(topmost); }
void Services::setFileAssociations(std::unique_ptr<FileAssociations> associations) {
  fileAssociations_ = std::move(associations);
}
void Services::setKeyStates(std::unique_ptr<KeyStates> states) { keyStates_ = std::move(states); }
void Services::setPrinter(std::unique_ptr<QPrinter> printer) { printer_ = std::move(printer); }

QWidget* Services::mainWindow() const { return mainWindow_; }
// mainWindow_ is a QPointer: it does not own the window and turns null when the window is deleted.
void Services::setMainWindow(QWidget* window) { mainWindow_ = window; }

void Services::setLanguage(const QString& code) {
  languageCode_ = code;
  messageSection_ = msgSectionFor(code);
}

QString Services::getSetting(const QString& section, const QString& key, const QString& def) const {
  return settingsStore_->read(section, key, def);
}

void Services::saveSetting(const QString& section, const QString& key, const QString& value) {
  settingsStore_->write(section, key, value);
}

bool Services::getSwitch(const QString& section, const QString& key, bool def) const {
  // The empty default makes a missing value fail to parse, so it ends up as def like other
  // unreadable text.
  return Settings::switchOf(getSetting(section, key, QString()), def);
}

int Services::getNumber(const QString& section, const QString& key, int def) const {
  return Settings::numberOf(getSetting(section, key, QString()), def);
}

QString Services::msg(int number, const QString& english) const {
  // Read once per language; a language change reads the file again at the very next text.
  return messageCatalogue().lookup(paths_.msgFile, messageSection_, number, english);
}
