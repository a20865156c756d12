#pragma once
// Start-up and the orderly end of the program.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/medium.h"
#include "player/mainwindow/main_window_links.h"
#include "player/transport/open_request.h"

class SongEngine;
class SettingsSaveNotice;
class Services;
class MainWindow;
class TaskbarStandIn;

// What the command line names. The whole command-line text is one path.
struct CommandLineItem {
  enum Kind { None, CdDrive, CdTrack, Playlist, MediaFile, Bad };
  Kind kind = None;
  QString item;     // the path, or "CD n" for a CD track or drive
  QString message;  // for Bad: the text to show
};
// Sorts the command-line text into one of the start-up cases. Relative paths become absolute;
// "file://" addresses become paths.
CommandLineItem classifyCommandLine(Services& services, const QString& text);

enum class MediaHostResult { Ready, Missing, NoSoundCard };

// What the start-up asks of the parts of the program, step by step; the program implements it,
// tests record it.
class StartupSteps {
 public:
  virtual ~StartupSteps() = default;
  // The song engine the main window's track panel shows.
  virtual SongEngine& songEngine() = 0;
  virtual MediaHostResult loadMediaPlayerHost() = 0;  // NoSoundCard: it said so
  // The main window exists (not loaded yet): what joins it joins now.
  virtual void mainWindowMade(MainWindow&) = 0;
  virtual MainWindowLinks& mainWindowLinks() = 0;
  virtual void loadKeyboardHidden() = 0;
  virtual void openPlaylistWindow(MainWindow&) = 0;  // the playlist button
  virtual void openKeyboardWindow(MainWindow&) = 0;  // the keyboard button
  // The repeat button.
  virtual void clickRepeatButton(MainWindow&) = 0;
  // The disc's tracks into the playlist; false when no disc answered (no drive, no disc).
  virtual bool loadCdTracks() = 0;
  // The menu's CD command's "Not Ready" with Retry, until the tracks load (true) or the user
  // cancels (false).
  virtual bool askUntilCdReady() = 0;
  virtual void selectPlaylistEntry(int) = 0;
  virtual void loadPlaylistFile(const QString& /*file*/) = 0;
  // Opens the item; `then` runs once the open is over, however it ended (at once, or later from
  // the event loop while a long medium is read).
  virtual void openMediaFile(const QString& /*item*/, OpenRequest /*request*/, double /*startMs*/, bool /*keep*/,
                             std::function<void()> /*then*/) = 0;
  // The open under way gives up (the program ends while the start still opens its medium).
  virtual void abandonOpen() = 0;
  // The back end the last open chose for its medium.
  virtual Medium openedMedium() const = 0;
  virtual void addToPlaylist(const QString& /*item*/) = 0;
  // A CD track from the command line, with the length the player found.
  virtual void addPlaylistEntry(const QString& /*item*/) = 0;
  virtual void showTipOfDay() = 0;
  virtual void showFileTypes() = 0;
  virtual void registerFileType(const QString& /*ext*/, const QString& /*description*/, const QString& /*icon*/) = 0;
  // The player's loaded medium ("" while none), its chosen file and repeat switch, and the
  // playlist's mode.
  virtual QString currentFile() const = 0;
  virtual void setChosenFile(const QString& /*file*/) = 0;
  virtual bool repeatOn() const = 0;
  virtual void setRepeatOn(bool /*on*/) = 0;
  virtual void setPlaylistMode(bool /*on*/) = 0;
  // The player's command-line mode: the medium named on the command line plays, and its end ends
  // the program.
  virtual void setAutoMode(bool /*on*/) = 0;
  // The start is over (the program may still end at once, when a close came meanwhile).
  virtual void started(const CommandLineItem&) = 0;
};

// The windows that live for the whole run, and the state of one start and end.
struct ProgramWindows {
  std::unique_ptr<TaskbarStandIn> dummy;
  std::unique_ptr<MainWindow> main;
  bool cursorBusy = false;  // the hourglass of a command-line start
  bool endWanted = false;   // a close came while the program started: it ends once the start is done
  bool starting = false;    // the start-up runs: a close waits for its end
  bool ending = false;      // the orderly end has begun; windows close without asking again
  // While the start waits for the open of its command-line medium: that open gives up.
  std::function<void()> giveUpStartOpen;
  SettingsSaveNotice* saveNotice = nullptr;  // tells a failed save of the settings once (null: none)
  // Destroys the windows of the run (after the event loop, or between tests).
  void release();
  ~ProgramWindows();
};

// Starts the program: state, windows, and the command-line item. `args` is the command line
// without the program name. Returns when start-up is done or, with a medium on the command line,
// once its open is under way; the start is over when that open is (the caller runs the event loop
// unless windows.ending is set). Nothing of it lets a close end the program half-way: a close that
// arrives while it runs ends the program once the start is done.
void runStartup(Services& services, const QStringList& args, StartupSteps& steps, ProgramWindows& windows);

// The orderly end: deletes the help index, closes every window (each one's unload runs), lets
// events through and ends the process. Runs once; during the start it waits for the start's end.
void runOrderlyEnd(Services& services, ProgramWindows& windows);
