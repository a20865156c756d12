#pragma once
// Opening and playing: every file goes through Open_Media_File to one of three back ends (the song
// port with its MIDI file, the media player, the MCI control; playback_backends.h), chosen once per
// opened medium from its Medium, and the main window's transport (play, pause, stop, the position
// clock, the lamps and the end of a medium) drives the chosen one through PlaybackBackend.
//
// One PlayerTransport serves one Techmod2, its main window and its song engine. The playlist and
// the track panel join through the small interfaces of transport_links.h (none: the transport
// stands alone); companion windows listen to its signals.
#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "engine/midi_ports.h"
#include "engine/song_engine.h"
#include "engine/song_texts.h"
#include "engine/track_panel_host.h"
#include "platform/media_error.h"
#include "platform/midi_out.h"
#include "platform/midi_file.h"
#include "app/medium.h"
#include "player/media/medium_length.h"
#include "player/transport/transport_links.h"
#include "player/transport/transport_rules.h"

class Techmod2;
class TechPlay;
struct MediaHosts;
class MediaPlayer;
class MciControl;
class SongEngine;
class PlaybackBackend;

class PlayerTransport : public QObject {
  Q_OBJECT
 public:
  // Lives as a child of `window`; the back ends and the engine outlive it.
  PlayerTransport(Techmod2& tm, TechPlay& window, MediaHosts& hosts, SongEngine& engine);
  ~PlayerTransport() override;

  // The playlist and the track panel it drives (null: none); they outlive the transport or are
  // unset first.
  void setPlaylist(TransportPlaylist* playlist) { playlist_ = playlist; }
  void setTracks(TransportTracks* tracks) { tracks_ = tracks; }
  SongEngine& engine() const { return engine_; }
  // The length of the loaded medium as the total-time label shows it ("" while none).
  const QString& totalTimeText() const { return lengthText_; }
  // The loaded medium: its full path, or a CD track name; "" while nothing is loaded. The open
  // procedure sets it (tests set it as an open would leave it).
  const QString& currentFile() const { return currentFile_; }
  void setCurrentFile(const QString& file) { currentFile_ = file; }
  // The file chosen to open (by a dialog, the playlist, a favourite, the search, the command line).
  const QString& chosenFile() const { return chosenFile_; }
  void setChosenFile(const QString& file) { chosenFile_ = file; }
  // The repeat switch: the end of a medium plays it (or the playlist) again.
  bool repeatOn() const { return repeatOn_; }
  void setRepeatOn(bool on) { repeatOn_ = on; }
  // Playlist mode, as the playlist holds it (never on without a playlist).
  bool playlistMode() const { return playlist_ && playlist_->playlistMode(); }
  void setPlaylistMode(bool on) {
    if (playlist_) playlist_->setPlaylistMode(on);
  }

  // The play position of every back end (ms): the clock advances it, a song's reports raise it,
  // the slider shows it and every start point is taken from it.
  double PlayPosition = 0;
  // The loaded medium's length (ms) as measured when it was opened (grown when playing found it
  // longer), and whether it is paused.
  double MediaLengthMs = 0;
  bool Paused = false;
  // No output runs: nothing has been started since the last Stop, end or open.
  bool OutputStopped = true;
  // The clock's memory: PlayPosition as the previous tick left it.
  double LastTickMs = 0;
  // The slider's step (ms per slider unit) and the value where its drag began.
  double SliderStepMs = 0.0;
  int DragStartValue = 0;
  // A stop for a reopen at a place keeps the slider where it is.
  bool KeepPosition = false;
  // Set by the open procedure for the file being opened: its file-name part, the song loaded
  // into the song engine, and whether it is a MIDI song.
  QString CurrentFileName;
  QString LoadedMidiFile;
  bool IsMidi = false;
  // The loaded medium's length as measured and as playing found it.
  MediumLength Length;
  // The position slider's thumb is held: the clock leaves the slider and the elapsed time alone.
  bool SliderHeld = false;
  // A command of the transport (open, play, pause, stop, seek, Apply) waits in the event loop
  // while it rebuilds the queue or changes the back end: any other such command that arrives
  // meanwhile is ignored.
  bool busy() const { return suspended_ > 0; }
  // Serial of the opened medium; an end event raised for an earlier one is dropped.
  quint64 mediumSerial() const { return serial_; }
  // The back end of the current file, as the open procedure classified it (None until one opens).
  Medium medium() const { return medium_; }
  // The current file plays through the song engine (a song in track mode, from its measure on).
  bool midiActive() const;
  // The open under way keeps the track panel's settings of the same song (the Tracks button).
  bool keepTrackSettings() const { return keepTrackSettings_; }
  // An open is under way: the main window is locked while the transport opens or starts a medium,
  // and the playlist marks it from a double-click until its open is done.
  bool openInProgress() const { return openInProgress_; }
  void setOpenInProgress(bool on) { openInProgress_ = on; }
  // Chooses the back end of `medium`: the one selection, made by the open procedure for every file
  // it opens (a test may make it alone, to lay out the window for a kind of medium).
  void selectBackend(Medium medium);
  // From now on `medium` plays on `backend` (null: on the program's own); for tests of the
  // transport's rules over a scripted back end. It must outlive the transport or be unset first.
  void replaceBackend(Medium medium, PlaybackBackend* backend);

  // Returns false when the user cancelled or the open failed.
  bool Open_Media_File(const QString& path, const QString& mode, double startMs, bool keep);
  void Open_Chosen_File(const QString& file);
  void Set_Playlist_Single(const QString& file);
  bool Load_CD_Tracks();
  // While the playlist holds no track of the disc: "Not Ready" with Retry, which loads the
  // tracks again; false when the user cancels.
  bool Ask_Until_CD_Ready();
  enum class LoadResult { Ready, Failed, Cancelled };
  LoadResult Apri_file(const QString& mode, double startMs);

  bool cmdPlay_Click();
  void CmdPause_Click();
  void cmdStop_Click();
  void Timer1_Timer();
  void Timer2_Timer();
  void Timer3_Timer();
  void Slider1_Scroll(int value);
  // The position slider pressed and released: a release far enough from where the press began
  // (at least a hundredth of the new value) plays on from the new place, on any back end.
  void Slider1_MouseDown();
  void Slider1_MouseUp();
  void MediaPlayer1_EndOfStream();
  void MMCPlay_Notification();

  void MIDIOutput2_MessagePlayed(int userValue);
  void cmdApply_Click();
  void ScrSpeed_Change(int value);
  void All_Notes_Off(MidiOutput& port);

  void cmdApri_Click();
  void fileMP3_Click();
  void fileWMA_Click();
  void fileMultim_Click();
  void fileCD_Click();
  void Dragga_File(const QStringList& files);
  void cmdSearch_Click();
  void HelpTL_Click();
  // The open dialog of `kind`; the chosen file goes to Open_Chosen_File.
  void Finestra_File(const QString& path, int kind);

  // Shutdown pieces the main window's unload asks for.
  void silenceAndStopSong();
  void closeSongPort();
  void releaseMidiFile();
  void closeMedia();

  MidiOutput* songPort() const;
  MediaPlayer* player() const;
  MciControl* mci() const;
  MciControl* measuringMci() const;  // the control that only measures
  TechPlay& window() const { return win_; }

 signals:
  // Another file than the loaded one is about to open (before anything of the loaded one goes).
  void songChanging(const QString& path);
  // A file was opened by a command that lists it in the recent files (every mode but "N").
  void recentFileOpened(const QString& path);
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
  // A medium of a command-line start ended: the program ends (without a listener the main
  // window's exit runs).
  void endOfProgramWanted();

 private:
  int playlistCount() const;
  void scanSong();
  void setRowLamp(int lamp, const QColor& colour);
  void showChannelLamp(int ch, bool lit);
  void showInstrument(int ch, int program);
  void askEndOfProgram();
  friend class TransportBusy;
  void connectPort();
  void yield();
  void setLatch(int play, int pause, int stop);
  void setLamps(const QColor& play, const QColor& pause, const QColor& stop);
  void showPlaying();
  void greyRowLamps();
  void stopTimer(int n);
  void endMedium(EndAction a);
  bool waitingForSongTail();
  // The busy cursor while the song port's synth is still loading.
  void showWhileSynthLoads(MidiOutput& port);
  // The one pointer the transport puts over the program: the hourglass while a command runs, the
  // busy pointer while the synth loads, the normal one while a box waits for an answer.
  void showCursor();
  // A song on the media player: its texts for the lyrics window.
  void readPlayedSongTexts();
  void seekTo(int value);

 public:
  // The focus back to the keyboard window while it is shown.
  void focusKeyboard();
  // Restarts the loaded song from `startMs` with every change: Apply, and with `seek` the seek
  // (reset messages in every case, row lamps grey). False when no song is loaded or another
  // command is under way.
  bool restartFrom(double startMs, bool seek);

 private:
  void freeSongEngine();
  int askRetry(const QString& text);
  void showNotFound(const QString& text);
  bool playingHere() const;

  Techmod2& tm_;
  TechPlay& win_;
  MediaHosts& hosts_;
  SongEngine& engine_;
  MidiPorts& ports_ = engine_.ports();  // the song engine's: the song port and the devices chosen
  TransportPlaylist* playlist_ = nullptr;
  TransportTracks* tracks_ = nullptr;
  QPointer<MidiOutput> connectedPort_;  // a replaced port may be gone already
  struct Backends;
  std::unique_ptr<Backends> backends_;
  PlaybackBackend* backend_ = nullptr;  // one of backends_, chosen by selectBackend
  Medium medium_ = Medium::None;
  bool keepTrackSettings_ = false;
  bool openInProgress_ = false;
  QString lengthText_;
  QString currentFile_;
  QString chosenFile_;
  bool repeatOn_ = false;
  quint64 serial_ = 0;
  quint64 playSerial_ = 0;
  MediaError lastError_;
  int busy_ = 0;
  int suspended_ = 0;  // busy commands waiting in the event loop
  bool cursorSet_ = false;       // a command's hourglass
  bool loadingCursor_ = false;   // the synth still loading
  bool boxShown_ = false;
  bool cursorPushed_ = false;    // our one override cursor is on Qt's stack
  bool inPlay_ = false;
  QElapsedTimer pastEnd_;  // the clock has passed the song's end; its tail still sounds
};
