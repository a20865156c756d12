#pragma once
// Start-up and the orderly end of the program.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "player/mainwindow/main_window_hooks.h"

class Techmod2;
class TechPlay;
class frmDummy;

// What the command line names. The whole command-line text is one path.
struct CommandLineItem {
  enum Kind { None, CdDrive, CdTrack, Playlist, MediaFile, Bad };
  Kind kind = None;
  QString item;     // the path, or "CD n" for a CD track or drive
  QString message;  // for Bad: the text to show
};
// Sorts the command-line text into one of the start-up cases. Relative paths become absolute;
// "file://" addresses become paths.
CommandLineItem Classify_Command_Line(Techmod2& tm, const QString& text);

enum class MediaHostResult { Ready, Missing, NoSoundCard };

// Steps of the start-up that need windows or procedures other parts provide. An unset slot skips
// its step.
struct StartupHooks {
  MainWindowHooks mainWindow;  // handed to the main window
  std::function<MediaHostResult()> loadMediaPlayerHost;  // NoSoundCard: the host showed its message
  std::function<void()> loadKeyboardHidden;
  std::function<void(TechPlay&)> openPlaylistWindow;  // the playlist button
  std::function<void(TechPlay&)> openKeyboardWindow;  // the keyboard button
  std::function<void(TechPlay&)> repeatClick;         // the repeat button
  std::function<void()> loadCdTracks;
  std::function<void(int)> selectPlaylistEntry;
  std::function<void(const QString& file, const QString& flag)> loadPlaylistFile;
  std::function<void(const QString& item, const QString& mode, double startMs, bool keep)> openMediaFile;
  std::function<void(const QString& item)> addToPlaylist;
  std::function<void(const QString& item, const QString& length, const QString& flag)> addPlaylistEntry;
  std::function<void()> showTipOfDay;
  std::function<void()> showFileTypes;
  std::function<void(const QString& ext, const QString& description, const QString& icon)> registerFileType;
};
// The hooks the program starts with; Wire_Startup_Hooks (wiring.cpp) fills them in before Main runs.
StartupHooks& Startup_Hooks();
void Wire_Startup_Hooks(Techmod2& tm, StartupHooks& hooks);

// The windows that live for the whole run.
struct ProgramWindows {
  std::unique_ptr<frmDummy> dummy;
  std::unique_ptr<TechPlay> main;
};
ProgramWindows& Program_Windows();
// Destroys the windows of the run (after the event loop, or between tests).
void Release_Windows();

// The program's data folder, ending with "/".


// Starts the program: state, windows, and the command-line item. The first form wires the program's
// hooks first. `args` is the command line
// without the program name. Returns when start-up is done (the caller runs the event loop unless
// tm.Ending is set).
void Main(Techmod2& tm, const QStringList& args);
void Main(Techmod2& tm, const QStringList& args, const StartupHooks& hooks);

// The orderly end: deletes the help index, closes every window (each one's unload runs), lets
// events through and ends the process. Runs once.
void End_Program(Techmod2& tm);
