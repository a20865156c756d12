#pragma once
// The program object: owns the services (Services), the song engine, the media back ends, the
// transport, the playlist and the windows of one run, and joins them once. It is what the
// start-up asks of the parts (StartupSteps), what the main window asks of the rest of the program
// (MainWindowLinks) and the playlist the transport plays in turn (TransportPlaylist).
//
// A companion window joins here: the program owns it (a member made on first use), gives it
// services() and songEngine() (and transport() for the play commands), answers the main window's
// link for it (playlistWindow(), keyboardWindow(), lyricsWindow()), connects the transport's and
// the engine's signals it listens to in mainWindowMade(), opens it in the start-up step that names
// it, and closes it through runOrderlyEnd (every window's close runs).
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "app/settings_save_notice.h"
#include "engine/midi_ports.h"
#include "engine/song_engine.h"
#include "player/mainwindow/main_window_links.h"
#include "player/transport/transport_links.h"
#include "program/startup.h"
#include "windows/dialogs/dialog_services.h"

class InstrumentPickerSlot;
class PlayerShortcuts;
class NotepadSlot;
struct ProgramCompanions;
class LyricsWindow;
class KeyboardWindow;
class Services;
class MainWindow;
class PlaylistWindow;
class MainWindowPlaylistHost;
class PlayerTransport;
class PlaylistModel;
class PlaylistWiring;
class SaveSongWiring;
class SettingsKeeper;
struct MediaHosts;

class Program : public QObject, public StartupSteps, public MainWindowLinks, public TransportPlaylist {
  Q_OBJECT
 public:
  // `services` holds the services (real or fakes) and outlives the program.
  explicit Program(Services& services);
  ~Program() override;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The start-up with the command line (without the program name); returns when it is done. The
  // caller runs the event loop unless programEnding().
  void start(const QStringList& args);
  // The orderly end (runOrderlyEnd): runs once; during the start it waits for the start's end.
  void end();
  // The desktop asked the program to end (a signal): the orderly end as Exit runs it, without a
  // question; an unsaved note is kept for its next opening instead of being asked about.
  void endWithoutAsking();
  // The process is about to go without its orderly end (the display was lost): what the user set
  // is stored, an unsaved note kept and the help index removed, as far as that can be done
  // without the windows.
  void keepWhatCanBeKept();

  Services& services() const { return services_; }
  SongEngine& songEngine() override { return engine_; }
  // The song port, the keyboard's ports and the devices chosen for them.
  MidiPorts& midiPorts() { return ports_; }
  // Made with the main window; null before the start.
  PlayerTransport* transport() const;
  PlaylistModel& playlist() const;
  MainWindow* mainWindow() const { return windows_.main.get(); }
  QWidget* taskbarWindow() const;
  PlaylistWindow* playlistWindowOf() const;  // null while closed
  PlaylistWiring& playlistWiring() const { return *playlistWiring_; }
  // The save-song window's joint (program/wire_save_song.cpp); null before the main window exists.
  SaveSongWiring* saveSongWiring() const { return saveSong_.get(); }
  MediaHosts* mediaHosts() const { return hosts_.get(); }
  // Stores what the user sets as it changes (program/settings_keeper.h).
  SettingsKeeper& settingsKeeper() const { return *keeper_; }
  // Back ends made before the start (tests hand over their fakes); without them the start makes
  // the real ones.
  void setMediaHosts(std::unique_ptr<MediaHosts> hosts);

  // The companion windows, null while not loaded (asking never makes one), the instrument
  // picker's and the notepad's slots (null before the main window exists).
  KeyboardWindow* keyboardWindowOf() const;
  LyricsWindow* lyricsWindowOf() const;
  InstrumentPickerSlot* instrumentPicker() const;
  NotepadSlot* notepad() const;
  // The player's keys as the about box passes them on (null before the main window exists).
  PlayerShortcuts* playerShortcuts() const;
  // Every loaded window of the run: the main window, the playlist and companion windows, and
  // every other window open now (dialogs, the search and save-song windows).
  QList<QWidget*> loadedWindows() const;
  // The language dialog, then every loaded window in the language chosen.
  void chooseLanguage();
  // Show Tooltips: the switch, and the tooltips of every loaded window at once.
  void setTooltips(bool on);
  // The small dialogs' services for the running program, over the main window.
  DialogServices dialogServices() const;
  // An entry chosen from the recent files or the favourites menu.
  void openListedFile(const QString& entry, bool recent);

  // --- StartupSteps ---
  MediaHostResult loadMediaPlayerHost() override;
  void mainWindowMade(MainWindow& main) override;
  MainWindowLinks& mainWindowLinks() override { return *this; }
  void loadKeyboardHidden() override;
  void openPlaylistWindow(MainWindow& main) override;
  void openKeyboardWindow(MainWindow& main) override;
  void clickRepeatButton(MainWindow& main) override;
  bool loadCdTracks() override;
  bool askUntilCdReady() override;
  void selectPlaylistEntry(int index) override;
  void loadPlaylistFile(const QString& file) override;
  void openMediaFile(const QString& item, OpenRequest request, double startMs, bool keep,
                     std::function<void()> then) override;
  void openMediaFile(const QString& item, OpenRequest request, double startMs, bool keep) {
    openMediaFile(item, request, startMs, keep, {});
  }
  void abandonOpen() override;
  Medium openedMedium() const override;
  void addToPlaylist(const QString& item) override;
  void addPlaylistEntry(const QString& item) override;
  void showTipOfDay() override;
  void showFileTypes() override;
  void registerFileType(const QString& ext, const QString& description, const QString& icon) override;
  void started(const CommandLineItem& item) override;
  QString currentFile() const override;
  void setChosenFile(const QString& file) override;
  bool repeatOn() const override;
  void setRepeatOn(bool on) override;
  void setAutoMode(bool on) override;

  // --- MainWindowLinks ---
  QWidget* playlistWindow() const override;
  QWidget* lyricsWindow() const override;
  QWidget* keyboardWindow() const override;
  QWidget* notepadWindow() const override;
  bool playlistShown() const override;
  bool playlistDetached() const override;
  bool starting() const override { return windows_.starting; }
  void startIsOver() override { windows_.starting = false; }
  bool programEnding() const override { return windows_.ending; }
  void dropFiles(const QStringList& files) override;
  void dockKeyboard() override;
  bool focusKeyboard() override;
  bool keyboardDevicesEnabled() const override;
  void showKeyboardDevices() override;
  bool lyricsMaximised() const override;
  void unloadInstrumentPicker() override;
  void focusPlaylistList() override;
  void languageChosen() override;
  bool programMayEnd() override;
  void loadFavouritesMenu() override;
  void loadRecentMenu() override;
  void mediaPlayerSettings() override;
  void scanMidiDevices() override;
  void openKeyboardPorts() override;
  bool songLoaded() const override;
  bool outputRunning() const override;
  void silenceAndStopSong() override;
  void closeSongPort() override;
  void releaseMidiFile() override;
  void closeKeyboardPorts() override;
  void closeMci() override;
  void releaseMediaPlayer() override;
  int playlistLineCount() override;
  void savePlaylistRegistry() override;
  std::optional<double> lyricsFontSize() override;
  std::optional<KeyboardValues> keyboardValues() override;
  SettingsSaveNotice* settingsSaveNotice() override { return &saveNotice_; }
  void endProgram() override { end(); }

  // --- TransportPlaylist ---
  int count() override;
  void add(const QString& path) override;
  void addEntry(const QString& path, const QString& length) override;
  void load(const QString& playlistFile) override;
  void clear() override;
  void select(int index) override;
  void playSelected() override;
  void refresh() override;
  void setEnabled(bool on) override;
  // Also the start-up's step: the playlist's mode.
  bool playlistMode() const override;
  void setPlaylistMode(bool on) override;

 private:
  // The joins of the companion windows, the dialogs and the menus (wire_companions.cpp,
  // wire_dialogs.cpp, wire_menus.cpp), made once with the main window.
  void joinCompanions(MainWindow& main);
  void joinDialogs(MainWindow& main);
  void joinMenus(MainWindow& main);
  void attachKeyboardInput();

  Services& services_;
  MidiPorts ports_;
  SongEngine engine_;
  std::unique_ptr<MediaHosts> hosts_;
  // The playlist's view of the main window, joined to each main window as it is made.
  std::unique_ptr<MainWindowPlaylistHost> playlistHost_;
  // The playlist outlives its window and every window of the run; it goes before the back ends
  // its lengths are measured with.
  std::unique_ptr<PlaylistModel> playlist_;
  QPointer<PlayerTransport> transport_;
  SettingsSaveNotice saveNotice_;
  std::unique_ptr<ProgramCompanions> companions_;
  ProgramWindows windows_;
  // The playlist's length measure and the search window (program/wire_playlist.cpp).
  std::unique_ptr<PlaylistWiring> playlistWiring_;
  std::unique_ptr<SaveSongWiring> saveSong_;
  std::unique_ptr<SettingsKeeper> keeper_;
};
