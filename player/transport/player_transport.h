#pragma once
// Opening and playing: a state machine over the back ends. Every file goes through openMediaFile
// to one of three back ends (the song port with its MIDI file, the media player, the MCI control;
// playback_backends.h), chosen once per opened medium from its Medium, and the transport drives the
// chosen one through PlaybackBackend: play, pause, stop, seek, the position clock and the end of a
// medium.
//
// The transport knows no widget. It holds its state (the position, the length, what it is doing,
// which commands the medium allows) and says what changed through its signals; the main window
// shows them and sends the user's commands, the slider's among them. The window's switches that
// its rules read and the parent of its boxes come through TransportWindow; the playlist and the
// track panel join through TransportPlaylist and TransportTracks (transport_links.h; none: the
// transport stands alone); companion windows listen to its signals.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "app/medium.h"
#include "engine/midi_ports.h"
#include "engine/song_engine.h"
#include "engine/song_texts.h"
#include "engine/track_panel_host.h"
#include "formats/midi_file.h"
#include "platform/media_error.h"
#include "platform/midi_out.h"
#include "player/media/medium_length.h"
#include "player/transport/media_dialog_kind.h"
#include "player/transport/open_request.h"
#include "player/transport/transport_links.h"
#include "player/transport/transport_rules.h"

class Services;
struct MediaHosts;
class MediaPlayer;
class MciControl;
class SongEngine;
class PlaybackBackend;
struct OpenedMedium;

// What the transport is doing, as its window shows it with the lamps and the latched button.
enum class TransportState {
  Idle,     // nothing is ready to play: at the start, and after an open that gave up
  Opening,  // a medium is being opened: the stop lamp goes out
  Ready,    // opened, waiting for Play: the play lamp blinks
  Playing,  // Play pressed: the play lamp lit, Play latched
  Paused,   // the pause lamp blinks, Pause latched
  Stopped,  // the stop lamp lit, Stop latched
};

// The commands the loaded medium allows, each enabled and disabled by the transport.
enum class TransportCommand {
  Play,
  Pause,
  Stop,
  Seek,          // the position slider
  Notepad,       // the notepad of the loaded file
  Tracks,        // the Tracks button: a MIDI song is loaded
  AddFavourite,  // the loaded file to the favourites
};
inline constexpr int kTransportCommandCount = 7;

// The pointer the transport wants over the program while its commands run.
enum class TransportPointer {
  Normal,
  Wait,  // a command runs
  Busy,  // the song port's synth is still loading
};

class PlayerTransport : public QObject {
  Q_OBJECT
 public:
  // The back ends and the engine outlive the transport; `parent` owns it (the main window).
  PlayerTransport(Services& services, MediaHosts& hosts, SongEngine& engine, QObject* parent = nullptr);
  ~PlayerTransport() override;

  // The window, the playlist and the track panel it serves (null: none); they outlive the
  // transport or are unset first.
  void setWindow(TransportWindow* window);
  void setPlaylist(TransportPlaylist* playlist) { playlist_ = playlist; }
  void setTracks(TransportTracks* tracks) { tracks_ = tracks; }
  SongEngine& engine() const { return engine_; }

  // --- the state ---
  TransportState state() const { return state_; }
  // The command is enabled (the window shows it so).
  bool isEnabled(TransportCommand command) const { return enabled_[size_t(command)]; }
  // The play position of every back end (ms): the clock advances it, a song's reports raise it,
  // the slider shows it and every start point is taken from it.
  double playPosition() const { return playPosition_; }
  // The loaded medium's length (ms) as measured when it was opened (grown when playing found it
  // longer), and as the total-time label shows it ("" while none).
  double lengthMs() const { return lengthMs_; }
  const QString& totalTimeText() const { return lengthText_; }
  // The position slider's scale: its maximum, and the milliseconds of one of its steps.
  int sliderMaximum() const { return sliderMaximum_; }
  double sliderStepMs() const { return sliderStepMs_; }
  // The slider's thumb is held: the clock leaves the slider and the elapsed time alone.
  bool sliderHeld() const { return sliderHeld_; }
  // The slider's value where the thumb was pressed (0 once released).
  int dragStartValue() const { return dragStartValue_; }
  // The position clock runs (a medium plays).
  bool clockRunning() const { return clock_.isActive(); }
  // The time to the clock's next tick, in ms.
  int clockIntervalMs() const { return clock_.interval(); }
  bool paused() const { return paused_; }
  // Something plays or is paused.
  bool playingOrPaused() const { return clockRunning() || paused_; }
  // No output runs: nothing has been started since the last Stop, end or open.
  bool outputStopped() const { return outputStopped_; }
  // The title of the loaded medium as the window shows it ("" while none).
  const QString& title() const { return title_; }
  // The opened medium is a MIDI song that plays in track mode (the window's track lamp).
  bool songInTrackMode() const { return songInTrackMode_; }
  // The window is locked while the transport opens or starts a medium.
  bool windowLocked() const { return windowLocked_; }
  // The loaded medium: its full path, or a CD track name; "" while nothing is loaded. The open
  // procedure sets it (tests set it as an open would leave it).
  const QString& currentFile() const { return currentFile_; }
  void setCurrentFile(const QString& file) { currentFile_ = file; }
  // The file-name part of the file being opened, the song loaded into the song engine ("" while
  // none), and whether the file is a MIDI song.
  const QString& currentFileName() const { return currentFileName_; }
  const QString& loadedSong() const { return loadedSong_; }
  bool isMidi() const { return isMidi_; }
  // The file chosen to open (by a dialog, the playlist, a favourite, the search, the command line).
  const QString& chosenFile() const { return chosenFile_; }
  void setChosenFile(const QString& file) { chosenFile_ = file; }
  // The repeat switch, as the playlist holds it (never on without a playlist).
  bool repeatOn() const { return playlist_ && playlist_->repeatOn(); }
  void setRepeatOn(bool on) {
    if (playlist_) playlist_->setRepeatOn(on);
  }
  // The medium named on the command line plays: its end ends the program. Any medium the user
  // chooses ends the mode, and so does Stop.
  bool autoMode() const { return autoMode_; }
  void setAutoMode(bool on) { autoMode_ = on; }
  void endAutoMode() { autoMode_ = false; }
  // Playlist mode, as the playlist holds it (never on without a playlist).
  bool playlistMode() const { return playlist_ && playlist_->playlistMode(); }
  void setPlaylistMode(bool on) {
    if (playlist_) playlist_->setPlaylistMode(on);
  }
  // A command of the transport (open, play, pause, stop, seek, Apply) waits in the event loop
  // while it rebuilds the queue or changes the back end, or an open waits there for its medium to
  // be read: any other such command that arrives meanwhile is ignored (an open waits its turn).
  bool busy() const { return suspended_ > 0 || openWaiting_; }
  // Serial of the opened medium; an end event raised for an earlier one is dropped.
  quint64 mediumSerial() const { return serial_; }
  // The back end of the current file, as the open procedure classified it (None until one opens).
  Medium medium() const { return medium_; }
  // The current file plays through the song engine (a song in track mode, from its measure on).
  bool midiActive() const;
  // The open under way keeps the track panel's settings of the same song (the Tracks button).
  bool keepTrackSettings() const { return keepTrackSettings_; }
  // An open is under way: the window is locked while the transport opens or starts a medium, and
  // the playlist marks it from a double-click until its open is done.
  bool openInProgress() const { return openInProgress_; }
  void setOpenInProgress(bool on) { openInProgress_ = on; }
  // Chooses the back end of `medium`: the one selection, made by the open procedure for every file
  // it opens (a test may make it alone, to lay out the window for a kind of medium).
  void selectBackend(Medium medium);
  // From now on `medium` plays on `backend` (null: on the program's own); for tests of the
  // transport's rules over a scripted back end. It must outlive the transport or be unset first.
  void replaceBackend(Medium medium, PlaybackBackend* backend);

  // --- the commands ---
  // Opens `path` in steps: at once where nothing takes long, otherwise from the event loop as the
  // medium is read (the window locked, busy() true meanwhile). `then` hears once how the open
  // ended (true: the medium is ready or plays), and openEnded is emitted before it. One open runs
  // at a time: an open asked for while one runs follows it, and the one under way gives up at its
  // next step (at once while its medium is still being read), so the later choice wins; an
  // earlier one still waiting its turn is dropped. False: refused (another command waits in the
  // event loop) or, when it ended at once, failed or cancelled.
  bool openMediaFile(const QString& path, OpenRequest request, double startMs, bool keep,
                     std::function<void(bool opened)> then = {});
  // The open under way and any waiting their turn give up (the program ends).
  void abandonOpen();
  void openChosenFile(const QString& file);
  void makeSingleEntryPlaylist(const QString& file);
  bool loadCdTracks();
  // While the playlist holds no track of the disc: "Not Ready" with Retry, which loads the
  // tracks again; false when the user cancels.
  bool askUntilCdReady();

  bool play();
  void pauseOrContinue();
  void stop();
  // One tick of the position clock.
  void clockTick();
  // The position slider as the user works it, by its value: pressed, moved while held, and
  // released; a release far enough from where the press began (at least a hundredth of the new
  // value) plays on from the new place, on any back end.
  void sliderPressed(int value);
  void sliderMoved(int value);
  void sliderReleased(int value);
  void mediaPlayerEnded();
  void mciPlayerNotified();
  // The answer to mediumEnded when a command-line start's medium has ended: the program ends (the clock stops first, so that it
  // cannot end it a second time while the unload lets events through).
  void endProgramAfterMedium();

  void songOutputMessagePlayed(int userValue);
  void applyChanges();
  void setSpeed(int value);
  void allNotesOff(MidiOutput& port);

  void chooseAndOpenFile();
  void chooseMp3File();
  void chooseWmaFile();
  void chooseAnyMediaFile();
  void playCd();
  void dropFiles(const QStringList& files);
  void openSearch();
  void showHelpTopics();
  // The open dialog of `kind` (in `path` when one is given); the chosen file goes to openChosenFile.
  void chooseMediaFile(const QString& path, MediaDialogKind kind);

  // The focus back to the keyboard window (where it is shown).
  void focusKeyboard();
  // Restarts the loaded song from `startMs` with every change: Apply, and with `seek` the seek
  // (reset messages in every case, row lamps grey). It goes on in steps from the event loop, the
  // transport busy until the song plays again; false when no song is loaded or another command is
  // under way.
  bool restartFrom(double startMs, bool seek);

  // Shutdown pieces the main window's unload asks for: first the clock stops and no output
  // counts as running any more, then the back ends close.
  void stopForProgramEnd();
  void silenceAndStopSong();
  void closeSongPort();
  void releaseMidiFile();
  void closeMedia();

  MidiOutput* songPort() const;
  MediaPlayer* player() const;
  MciControl* mci() const;
  MciControl* measuringMci() const;  // the control that only measures

 signals:
  // --- what the window shows ---
  void stateChanged(TransportState state);
  void commandEnabledChanged(TransportCommand command, bool enabled);
  // The play position shown, with its elapsed-time text.
  void positionChanged(double positionMs, const QString& elapsedText);
  // The slider's thumb, in the slider's steps (0 to sliderMaximum()).
  void sliderValueChanged(int value);
  // The loaded medium's length, its text ("" none) and the slider's scale.
  void lengthChanged(double lengthMs, const QString& lengthText, int sliderMaximum);
  // The title of the loaded medium with its tooltip, and the title emptied (its tooltip stays).
  void titleChanged(const QString& text, const QString& toolTip);
  void titleCleared();
  void taskbarTitleChanged(const QString& title);
  // An open failed once the file was named: the window shows nothing loaded (its title and times
  // emptied with their tooltips).
  void emptied();
  void songInTrackModeChanged(bool inTrackMode);
  // The opened medium's information is a song's lyrics or another medium's tags (the lyrics buttons
  // say which, and are enabled).
  void lyricsWindowKindChanged(bool songLyrics);
  // The window locked or unlocked, and the pointer over the program.
  void windowLockChanged(bool locked);
  void pointerChanged(TransportPointer pointer);

  // --- what the rest of the program hears ---
  // Another file than the loaded one is about to open (before anything of the loaded one goes).
  void songChanging(const QString& path);
  // A file was opened by a command that lists it in the recent files (OpenRequest::ListInRecent).
  void recentFileOpened(const QString& path);
  // An open ended: `opened` true when the medium is loaded (ready or playing); `file` is the
  // loaded medium as currentFile() names it ("" none). Windows that follow the song take it here.
  void openEnded(const QString& file, bool opened);
  void searchWanted();
  void mediaInfoWanted(const QString& path, const QString& extension);
  // The lyrics window: its texts emptied, the texts of a song, and the window shown.
  void songTextsCleared();
  void songTextsRead(const SongTextDelivery& texts);
  void lyricsWindowWanted();
  // The keyboard window: the focus back, its instrument sent again, its ports opened or closed,
  // and the keyboard settings a song carries.
  void keyboardFocusWanted();
  void keyboardInstrumentWanted();
  void keyboardPortsWanted(bool open);
  void keyboardSettingsRead(const StoredKeyboardSettings& settings);
  void instrumentPickerUnloadWanted();
  // A medium of a command-line start ended: the program ends (without a listener the window's
  // exit runs).
  void endOfProgramWanted();
  // A medium played to its end. The transport decides nothing more: whoever plays in turn (the
  // play queue) answers with stop, play, an open or the program's end. Without a listener the
  // medium stops.
  void mediumEnded(const MediumEnd& end);

 private:
  int playlistCount() const;
  void scanSong();
  void setRowLamp(int lamp, const QColor& colour);
  void showChannelLamp(int ch, bool lit);
  void showInstrument(int ch, int program);
  void askEndOfProgram();
  friend class TransportBusy;
  // The open procedure's steps, each acting on the open it was begun for.
  struct Opening;
  using OpeningRef = std::shared_ptr<Opening>;
  void beginOpening(OpeningRef o);
  void measureMedium(OpeningRef o);
  void mediumMeasured(OpeningRef o, const OpenedMedium& opened);
  void loadSong(OpeningRef o);
  void songRead(OpeningRef o, bool loaded);
  void finishOpening(OpeningRef o);
  void endOpening(OpeningRef o, bool opened);
  // The open is still the one under way; when a later one waits, it gives up here.
  bool stillOpening(const OpeningRef& o);
  // A failed step's box; true when the step is to run again.
  bool askAfterFailure(const Opening& o, OpenFailure kind);
  void leaveEmpty();

  friend class CommandInSteps;
  void connectPort();
  void setState(TransportState state);
  void setEnabled(TransportCommand command, bool enabled);
  void setPosition(double ms);
  void showPosition();
  // The clock's tick itself, and the time to the next one, in ms (see clockTick).
  void tickOnce();
  int nextTickMs() const;
  void showSliderValue(int value);
  void showLength(const QString& text, int sliderMaximum);
  void setSongInTrackMode(bool on);
  void lockWindow(bool locked);
  void startClock();
  void stopClock();
  void showPlaying();
  void greyRowLamps();
  // Says that the loaded medium ended from `source`, with the length playing found when `found`.
  void sayEnded(EndSource source, bool found);
  bool waitingForSongTail();
  // The busy pointer while the song port's synth is still loading.
  void showWhileSynthLoads(MidiOutput& port);
  // The one pointer the transport puts over the program: the hourglass while a command runs, the
  // busy pointer while the synth loads, the normal one while a box waits for an answer.
  void showCursor();
  // A song on the media player: its texts for the lyrics window.
  void readPlayedSongTexts();
  void seekTo(int value);
  void freeSongEngine();
  int askRetry(const QString& text);
  void showNotFound(const QString& text);
  bool playingHere() const;
  // What the window says, and where the transport's boxes go (null without a window).
  bool trackMode() const;
  bool mediaPlayerMissing() const;
  QWidget* dialogParent() const;

  Services& services_;
  MediaHosts& hosts_;
  SongEngine& engine_;
  MidiPorts& ports_ = engine_.ports();  // the song engine's: the song port and the devices chosen
  TransportWindow* window_ = nullptr;
  TransportPlaylist* playlist_ = nullptr;
  TransportTracks* tracks_ = nullptr;
  QPointer<MidiOutput> connectedPort_;  // a replaced port may be gone already
  struct Backends;
  std::unique_ptr<Backends> backends_;
  PlaybackBackend* backend_ = nullptr;  // one of backends_, chosen by selectBackend
  Medium medium_ = Medium::None;
  // The position clock: ten ticks a second while a medium plays.
  QTimer clock_;
  TransportState state_ = TransportState::Idle;
  std::array<bool, kTransportCommandCount> enabled_{};
  double playPosition_ = 0;
  double lastTickMs_ = 0;  // the position the previous tick left
  double lengthMs_ = 0;
  MediumLength length_;  // the length as measured and as playing found it
  QString lengthText_;
  QString elapsedText_;     // the elapsed time's text, made anew only when its second changes
  qint64 elapsedSecond_ = 0;
  int sliderMaximum_ = 0;
  double sliderStepMs_ = 0.0;
  int dragStartValue_ = 0;  // the slider's value where its drag began
  bool sliderHeld_ = false;
  bool paused_ = false;
  bool outputStopped_ = true;
  // A stop for a reopen at a place keeps the slider where it is.
  bool keepPosition_ = false;
  QString title_;
  bool songInTrackMode_ = false;
  bool windowLocked_ = false;
  bool autoMode_ = false;
  bool keepTrackSettings_ = false;
  bool openInProgress_ = false;
  QString currentFile_;
  QString currentFileName_;
  QString loadedSong_;
  bool isMidi_ = false;
  QString chosenFile_;
  quint64 serial_ = 0;
  quint64 playSerial_ = 0;
  MediaError lastError_;
  int busy_ = 0;
  int suspended_ = 0;  // busy commands waiting in the event loop
  OpeningRef opening_;      // the open under way (null: none)
  OpeningRef nextOpening_;  // the open waiting its turn
  bool openWaiting_ = false;  // the open under way waits for its medium to be read
  quint64 openings_ = 0;
  bool cursorSet_ = false;       // a command's hourglass
  bool loadingCursor_ = false;   // the synth still loading
  bool boxShown_ = false;
  bool inPlay_ = false;
  QElapsedTimer pastEnd_;  // the clock has passed the song's end; its tail still sounds
  bool endSaid_ = false;   // mediumEnded was said since the clock last started
};
