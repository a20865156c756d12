#pragma once
// The services every window uses, the program's paths and the language: one instance per run
// (tests make a fresh one). The state of each subsystem lives in its owner (the song engine, the
// MIDI ports, the transport, the playlist model, the main window, the program object), not here.
#include <QPointer>
#include <QString>
#include <memory>

#include "app/settings.h"
#include "platform/file_associations.h"
#include "platform/file_dialogs.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/mixer_launcher.h"
#include "platform/print_dialogs.h"
#include "platform/program_end.h"
#include "platform/settings_store.h"
#include "platform/shell_opener.h"
#include "platform/window_topmost.h"

class QPrinter;
class QWidget;

class Services {
 public:
  // Real backends by default; tests replace them with fakes before use.
  Services();
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // --- services (adapters) ---
  std::unique_ptr<SettingsStore> settings;
  // Every stored value by name, with its default and range, over `settings`.
  Settings config{settings};
  std::unique_ptr<MessageBoxes> messageBoxes;
  std::unique_ptr<ProgramEnd> programEnd;
  std::unique_ptr<InstanceLock> instanceLock;
  std::unique_ptr<FileDialogs> fileDialogs;
  std::unique_ptr<PrintDialogs> printDialogs;
  std::unique_ptr<ShellOpener> shellOpener;
  std::unique_ptr<MixerLauncher> mixer;
  std::unique_ptr<WindowTopmost> topmost;
  std::unique_ptr<FileAssociations> fileAssociations;
  // The program's printer (the current printer of the print dialogs); made on first use.
  std::unique_ptr<QPrinter> printer;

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

  // --- paths, addresses and the language ---
  QString appDir;        // ends with "/"
  QString langCode;      // "EN" or "IT"; empty until chosen
  QString helpPath;
  QString helpIndex;
  QString msgSection;    // "msg" + langCode, five characters
  QString msgFile;       // appDir + "QVMSG"
  QString homeURL, musicURL, tagEditorURL, shrinkerURL;
  QString crLf = QStringLiteral("\r\n");
  // The main window, whose always-on-top state the dialogs bracket; null until it exists.
  QPointer<QWidget> mainWindow;

  // Folder of the last file chosen in an open dialog, ending with "/": where the next one opens.
  QString lastFolder;
};
