#pragma once
// Opening and playing: every file goes through Open_Media_File to one of three back ends (the song
// port with its MIDI file, the media player, the MCI control), and the main window's transport
// (play, pause, stop, the position clock, the lamps and the end of a medium) drives them.
//
// One PlayerTransport serves one Techmod2 and its main window. Windows of other parts join through
// TransportHooks; a hook left empty skips its step.
#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "engine/song_texts.h"
#include "engine/track_panel_host.h"
#include "platform/media_error.h"
#include "platform/midi_out.h"
#include "platform/midi_file.h"
#include "player/transport/transport_rules.h"

class Techmod2;
class TechPlay;
struct MediaHosts;
class MediaPlayer;
class MciControl;

struct TransportHooks {
  // The track panel's song scan (fills the channel state and the grid, sets SongReady). Without
  // it only the song's texts are read.
  std::function<void(const Midifile&)> songScan;
  std::function<void()> prepareTracks;        // opens the track panel (wide layout)
  std::function<void()> closeTrackPanel;      // back to the narrow layout
  std::function<void(bool keep)> resetTrackPanel;  // a new song: panel buttons off, grid emptied
  std::function<void()> unloadInstrumentPicker;

  // Playlist. The playlist's host fills these: the count of its entries, and the next entry when a
  // medium ends with repeat on in playlist mode (its own choice of next, shuffle included).
  std::function<int()> playlistCount;
  std::function<void()> playNext;
  std::function<void(const QString& file, const QString& flag)> loadPlaylist;
  std::function<void()> playSelectedEntry;                          // as a double-click on it
  std::function<void(int)> selectPlaylistEntry;
  std::function<void()> clearPlaylist;
  std::function<void(const QString&)> addToPlaylist;                // measures the entry
  std::function<void(const QString& file, const QString& length, const QString& flag)> addPlaylistEntry;
  std::function<void()> refreshPlaylist;
  std::function<void(bool)> enablePlaylist;

  // Menus and dialogs of the main window.
  std::function<void(const QString&)> insertRecent;
  // The open dialog of a kind (0 any, 2 MIDI, 3 MP3, 4 Windows Media, 5 Wave, 8 other, 99 playlists);
  // without it the transport shows its own.
  std::function<void(const QString& path, int kind)> openDialog;
  std::function<void()> showSearch;  // the search window, modal
  std::function<void(const QString& path, const QString& ext)> readMediaInfo;

  // Lyrics window and keyboard window.
  std::function<void()> clearSongTexts;
  std::function<void(const SongTextDelivery&)> showSongTexts;
  std::function<void()> showLyricsWindow;
  std::function<void()> focusKeyboard;
  std::function<void()> resendKeyboardInstrument;
  std::function<void()> openKeyboardPorts;
  std::function<void()> closeKeyboardPorts;

  // The track grid's channel rows.
  std::function<int()> topRow;
  std::function<void(int lamp, const QColor&)> setRowLamp;
  std::function<void(int row, const QString& instrument)> setInstrumentCell;
  std::function<void(const QString&)> setSpeedLabel;
  std::function<void(int)> setSpeedBar;
  // The keyboard settings a song carries, for the keyboard window (channel first).
  std::function<void(const StoredKeyboardSettings&)> applyKeyboardSettings;

  // Unloads the main window, which ends the program.
  std::function<void()> endProgram;
};

class PlayerTransport : public QObject {
  Q_OBJECT
 public:
  // Lives as a child of `window`. `shared`: hooks owned elsewhere that outlive the transport
  // (the program's wiring), read at each use; without it the transport keeps its own.
  PlayerTransport(Techmod2& tm, TechPlay& window, MediaHosts& hosts, TransportHooks* shared = nullptr);
  // Takes the back ends over.
  PlayerTransport(Techmod2& tm, TechPlay& window, std::unique_ptr<MediaHosts> hosts, TransportHooks* shared = nullptr);
  ~PlayerTransport() override;
  // The transport of `tm`, or null.
  static PlayerTransport* of(const Techmod2& tm);

  TransportHooks& hooks() { return shared_ ? *shared_ : ownHooks_; }
  Midifile Midifile1;  // the song the song port plays

  // The clock's memory: PlayPosition as the previous tick left it.
  double LastTickMs = 0;
  // The position slider's thumb is held: the clock leaves the slider and the elapsed time alone.
  bool SliderHeld = false;
  // A command of the transport (open, play, pause, stop, seek, Apply) waits in the event loop
  // while it rebuilds the queue or changes the back end: any other such command that arrives
  // meanwhile is ignored.
  bool busy() const { return suspended_ > 0; }
  // Serial of the opened medium; an end event raised for an earlier one is dropped.
  quint64 mediumSerial() const { return serial_; }

  // Returns false when the user cancelled or the open failed.
  bool Open_Media_File(const QString& path, const QString& mode, double startMs, bool keep);
  void Open_Chosen_File(const QString& file);
  void Set_Playlist_Single(const QString& file);
  bool Load_CD_Tracks();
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

 private:
  friend class TransportBusy;
  void connectPort();
  void yield();
  bool usesMci() const;
  void setLatch(int play, int pause, int stop);
  void setLamps(const QColor& play, const QColor& pause, const QColor& stop);
  void showPlaying();
  void greyRowLamps();
  void stopTimer(int n);
  void endMedium(EndAction a);
  bool waitingForSongTail();
  // The busy cursor while the song port's synth is still loading.
  void showWhileSynthLoads(MidiOutput& port);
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
  std::unique_ptr<MediaHosts> ownedHosts_;
  MediaHosts& hosts_;
  TransportHooks ownHooks_;
  TransportHooks* shared_ = nullptr;
  QPointer<MidiOutput> connectedPort_;  // a replaced port may be gone already
  quint64 serial_ = 0;
  quint64 playSerial_ = 0;
  MediaError lastError_;
  int busy_ = 0;
  int suspended_ = 0;  // busy commands waiting in the event loop
  bool cursorSet_ = false;
  bool loadingCursor_ = false;
  bool inPlay_ = false;
  QElapsedTimer pastEnd_;  // the clock has passed the song's end; its tail still sounds
};

// The hooks the program's transport reads; the wiring of each part fills its own slots.
TransportHooks& Transport_Hooks();

// The program-wide procedures, on the transport of `tm` (nothing happens without one).
void Open_Media_File(Techmod2& tm, const QString& path, const QString& mode, double startMs, bool keep);
void Open_Chosen_File(Techmod2& tm, const QString& file);
void Load_CD_Tracks(Techmod2& tm);
// 2048 immediate note-offs on `port`, channel by channel.
void All_Notes_Off(Techmod2& tm, MidiOutput& port);
