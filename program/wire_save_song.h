#pragma once
// The save-song window in the program: made on the track panel's first Save and kept for the run,
// over a host that hands it the loaded song as it sounds now (the song engine's channels and speed,
// the keyboard's values), the main window's play commands for its keys, and the notepad.
#include <QObject>
#include <QPointer>

#include "player/save_song/save_song_host.h"
#include "player/shortcuts/main_window_keys.h"

class Program;
class MainWindow;
class SaveSongWindow;

class ProgramSaveSongHost : public ServicesSaveSongHost {
 public:
  ProgramSaveSongHost(Program& program, MainWindow& main);
  QString songFile() const override;
  bool songLoaded() const override;
  quint64 songIdentity() const override;  // the transport's medium serial
  bool mediumOpening() const override;
  SongSaveInput songToSave() override;
  bool busy() const override;
  bool playbackActive() const override;
  void playOrPause() override;
  void stop() override;
  bool showNotepad(const QString& notesFile, QWidget* parent) override;
  // The program's about box, as the main window's Help > About shows it.
  void showAbout(QWidget* parent) override;
  // The switch, and every loaded window's tooltips at once, as the main window's Show Tooltips.
  void setTooltipsOn(bool on) override;

 private:
  Program& p_;
  MainWindowOwnShortcuts mainKeys_;
};

class SaveSongWiring : public QObject {
  Q_OBJECT
 public:
  // Joins the main window's track panel Save to the window.
  SaveSongWiring(Program& program, MainWindow& main);
  // The window goes before the host it calls.
  ~SaveSongWiring() override;

  // Shows the window for saving the loaded song (made on first use) or brings it forward.
  void showForSaving();
  // The window, null before its first use.
  SaveSongWindow* window() const;

 private:
  MainWindow& main_;
  ProgramSaveSongHost host_;
  QPointer<SaveSongWindow> window_;
};
