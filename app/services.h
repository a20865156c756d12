#pragma once
// The services every window uses, the program's paths and the language: one instance per run
// (tests make a fresh one). The state of each subsystem lives in its owner (the song engine, the
// MIDI ports, the transport, the playlist model, the main window, the program object), not here.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/settings.h"
#include "platform/file_associations.h"
#include "platform/file_dialogs.h"
#include "platform/instance_lock.h"
#include "platform/key_states.h"
#include "platform/message_box.h"
#include "platform/mixer_launcher.h"
#include "platform/print_dialogs.h"
#include "platform/program_end.h"
#include "platform/settings_store.h"
#include "platform/shell_opener.h"
#include "platform/window_topmost.h"

class QPrinter;
class QWidget;

// Where the program's own files and web pages are. Worked out at the start and again on a change
// of language, by the rules in app/core_paths.h.
struct ProgramPaths {
  QString appDir;     // the data folder; ends with "/"
  QString helpPath;   // the folder of the help pages in the current language
  QString helpIndex;  // the help window's index, kept in the user's cache while the program runs
  QString msgFile;    // the message catalogue: appDir + "QVMSG"
  QString homeURL, musicURL, tagEditorURL, shrinkerURL;
};

class Services {
 public:
  // Real backends by default; tests put fakes in with the set… calls before use.
  Services();
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // --- the adapters: never null ---
  SettingsStore& settingsStore() const { return *settingsStore_; }
  // Every stored value by name, with its default and range, over the settings store.
  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }
  MessageBoxes& messageBoxes() const { return *messageBoxes_; }
  ProgramEnd& programEnd() const { return *programEnd_; }
  InstanceLock& instanceLock() const { return *instanceLock_; }
  FileDialogs& fileDialogs() const { return *fileDialogs_; }
  PrintDialogs& printDialogs() const { return *printDialogs_; }
  ShellOpener& shellOpener() const { return *shellOpener_; }
  MixerLauncher& mixer() const { return *mixer_; }
  WindowTopmost& topmost() const { return *topmost_; }
  FileAssociations& fileAssociations() const { return *fileAssociations_; }
  const KeyStates& keyStates() const { return *keyStates_; }

  void setSettingsStore(std::unique_ptr<SettingsStore> store);
  // Puts `store` in and hands back the one it takes the place of.
  std::unique_ptr<SettingsStore> swapSettingsStore(std::unique_ptr<SettingsStore> store);
  void setMessageBoxes(std::unique_ptr<MessageBoxes> boxes);
  void setProgramEnd(std::unique_ptr<ProgramEnd> end);
  void setInstanceLock(std::unique_ptr<InstanceLock> lock);
  void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);
  void setPrintDialogs(std::unique_ptr<PrintDialogs> dialogs);
  void setShellOpener(std::unique_ptr<ShellOpener> opener);
  void setMixer(std::unique_ptr<MixerLauncher> launcher);
  void setTopmost(std::unique_ptr<WindowTopmost> topmost);
  void setFileAssociations(std::unique_ptr<FileAssociations> associations);
  void setKeyStates(std::unique_ptr<KeyStates> states);

  // --- the windowing state the dialogs share ---
  // The program's printer (the current printer of the print dialogs); null until first used.
  QPrinter* printer() const { return printer_.get(); }
  void setPrinter(std::unique_ptr<QPrinter> printer);
  // The main window, whose always-on-top state the dialogs bracket; null until it exists.
  QWidget* mainWindow() const;
  void setMainWindow(QWidget* window);
  // The windows that dock to the main window (playlist, lyrics, keyboard) as they stand now, made or
  // not: they keep the main window's always-on-top state. Empty until the program names them.
  std::vector<QWidget*> dockedWindows() const { return dockedWindows_ ? dockedWindows_() : std::vector<QWidget*>(); }
  void setDockedWindows(std::function<std::vector<QWidget*>()> windows) { dockedWindows_ = std::move(windows); }
  // Folder of the last file chosen in an open dialog, ending with "/": where the next one opens.
  const QString& lastFolder() const { return lastFolder_; }
  void setLastFolder(const QString& folder) { lastFolder_ = folder; }

  // --- paths and the language ---
  const ProgramPaths& paths() const { return paths_; }
  void setPaths(const ProgramPaths& paths) { paths_ = paths; }
  // "EN" or "IT"; empty until chosen.
  const QString& languageCode() const { return languageCode_; }
  // The catalogue section of the language: "msg" + the code, five characters.
  const QString& messageSection() const { return messageSection_; }
  // The language and its catalogue section together; the paths that follow from it are rebuilt by
  // buildLanguagePaths.
  void setLanguage(const QString& code);

  // The line break of the texts the program writes and shows.
  static inline const QString crLf = QStringLiteral("\r\n");

  // --- settings-store access on the application key "Quavermoor" ---
  QString getSetting(const QString& section, const QString& key, const QString& def) const;
  void saveSetting(const QString& section, const QString& key, const QString& value);
  // A stored switch ("-1"/"0", any non-zero number is on); text that is no number gives the default.
  bool getSwitch(const QString& section, const QString& key, bool def) const;
  // A stored number; text that is no number gives the default.
  int getNumber(const QString& section, const QString& key, int def) const;

  // --- message catalogue ---
  // The text of message `number` in the current language, else `english`.
  QString msg(int number, const QString& english) const;

 private:
  std::unique_ptr<SettingsStore> settingsStore_;
  Settings settings_{settingsStore_};
  std::unique_ptr<MessageBoxes> messageBoxes_;
  std::unique_ptr<ProgramEnd> programEnd_;
  std::unique_ptr<InstanceLock> instanceLock_;
  std::unique_ptr<FileDialogs> fileDialogs_;
  std::unique_ptr<PrintDialogs> printDialogs_;
  std::unique_ptr<ShellOpener> shellOpener_;
  std::unique_ptr<MixerLauncher> mixer_;
  std::unique_ptr<WindowTopmost> topmost_;
  std::unique_ptr<FileAssociations> fileAssociations_;
  std::unique_ptr<KeyStates> keyStates_;
  std::unique_ptr<QPrinter> printer_;
  QPointer<QWidget> mainWindow_;
  std::function<std::vector<QWidget*>()> dockedWindows_;
  QString lastFolder_;
  ProgramPaths paths_;
  QString languageCode_;
  QString messageSection_;
};
