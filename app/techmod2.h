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

class Techmod2 {
 public:
  // Real backends by default; tests replace them with fakes before use.
  Techmod2();
  ~Techmod2();
  Techmod2(const Techmod2&) = delete;
  Techmod2& operator=(const Techmod2&) = delete;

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
  QString GetSetting(const QString& section, const QString& key, const QString& def) const;
  void SaveSetting(const QString& section, const QString& key, const QString& value);
  // A stored switch ("-1"/"0", any non-zero number is on); text that is no number gives the default.
  bool GetSwitch(const QString& section, const QString& key, bool def) const;
  // A stored number; text that is no number gives the default.
  int GetNumber(const QString& section, const QString& key, int def) const;

  // --- message catalogue ---
  // The text of message `number` in the current language, else `english`.
  QString Msg(int number, const QString& english) const;

  // --- paths, addresses and the language ---
  QString AppDir;        // ends with "/"
  QString LangCode;      // "EN" or "IT"; empty until chosen
  QString HelpPath;
  QString HelpIndex;
  QString MsgSection;    // "msg" + LangCode, five characters
  QString MsgFile;       // AppDir + "QVMSG"
  QString HomeURL, MusicURL, TagEditorURL, ShrinkerURL;
  QString CrLf = QStringLiteral("\r\n");
  QString WavFolder, WmaFolder, Mp3Folder, MidFolder, ListFolder;
  // The main window, whose always-on-top state the dialogs bracket; null until it exists.
  QPointer<QWidget> MainWindow;

  // Folder of the last file chosen in an open dialog, ending with "/": where the next one opens.
  QString LastFolder;
};
