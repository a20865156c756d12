#pragma once
// Program-wide state and the services every window uses. One instance per run (tests make a fresh one).
// Windows read and write the fields directly; procedures of other folders take a Techmod2&.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "app/settings.h"
#include "platform/file_associations.h"
#include "platform/file_dialogs.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/midi_in.h"
#include "platform/midi_out.h"
#include "platform/mixer_launcher.h"
#include "platform/print_dialogs.h"
#include "platform/program_end.h"
#include "platform/settings_store.h"
#include "platform/shell_opener.h"
#include "platform/window_topmost.h"

class QPrinter;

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

  // --- core (subsystem 1) ---
  QString AppDir;        // ends with "/"
  QString LangCode;      // "EN" or "IT"; empty until chosen
  QString HelpPath;
  QString HelpIndex;
  QString MsgSection;    // "msg" + LangCode, five characters
  QString MsgFile;       // AppDir + "QVMSG"
  QString HomeURL, MusicURL, TagEditorURL, ShrinkerURL;
  QString CrLf = QStringLiteral("\r\n");
  QString MsgText;       // the shared message-box text buffer
  QString WavFolder, WmaFolder, Mp3Folder, MidFolder, ListFolder;
  bool AutoPlay = true;
  bool TooltipsOn = true;
  bool AlwaysOnTop = false;
  bool KeyboardAtStart = true;
  bool EditMode = false;
  bool InfoShown = false;
  bool NoMediaPlayer = false;
  bool Starting = false;
  QString AutoMode;      // "AUTO" after a start with a file argument
  bool LyricsMode = false;    // a MIDI device exists: lyrics button and lyrics font size
  bool Ending = false;        // the orderly end has begun; windows close without asking again
  bool AutoPlayChoice = true;  // immediate play as the user chose it (stored at shutdown)
  qint64 MixerTaskId = 0;      // process id of the volume control started in this run
  // The main window, whose always-on-top state the dialogs bracket; null until it exists.
  QPointer<QWidget> MainWindow;

  // --- player (subsystem 3) ---
  QString CurrentFile;   // full path, or a CD track name; empty when nothing is loaded
  QString ChosenFile;
  bool RepeatOn = false;
  bool PlaylistShown = false;
  bool KeyboardShown = false;
  bool CompactMode = false;
  bool TrackPanelShown = false;
  bool PlaylistDetached = false;
  bool InfoDetached = false;
  bool HiddenByMinimise = false;
  QString NotesFile;
  QString LastFolder;       // folder of the last file chosen in an open dialog, ending with "/"

  // --- playlist (subsystem 4) ---
  bool PlaylistMode = false;
  // The playlist itself, kept here so that it outlives its window; made by the playlist library.
  std::shared_ptr<class PlaylistModel> Playlist;

  // --- MIDI devices and song texts; the song and its channels are the song
  // engine's (engine/song_engine.h), the play position and the medium's length the transport's ---
  int KeyboardDeviceId = -1;
  int PlaybackDeviceId = -1;
  int ActiveDeviceId = -1;
  int ChosenDeviceId = -1;
  bool NoMidiDevice = false;
  QString LyricsText;
  QString CopyrightText;
  // The song port (TechPlay.MIDIOutput2) and the keyboard's ports (TechKey.MIDIOutput1 and
  // TechKey.MIDIInput1): made by Create_MIDI_Ports, or by tests on fake devices.
  std::unique_ptr<MidiOutput> SongPort;
  std::unique_ptr<MidiOutput> KeyboardPort;
  std::unique_ptr<MidiInput> KeyboardInPort;
  // The keyboard device dialog's output and input lists, filled once by the device scan.
  QStringList KeyboardOutNames;
  QStringList KeyboardInNames;
};
