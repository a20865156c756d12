#pragma once
// What the save-song window asks of the program around it. The program implements it over its
// services, the song engine and the transport; tests use a recording fake.
#include <QString>
#include <QStringList>
#include <vector>

#include "engine/song_saver.h"

class QWidget;
class Services;
class FileTrash;

// One mounted volume as the drive list shows it.
struct SaveVolume {
  QString rootPath;  // the mount point, "/" for the root file system
  QString name;      // what the list shows
  bool ready = true;
};

class SaveSongHost : public SongSaverServices {
 public:
  // --- where the window starts ---
  // The file of the song loaded, empty while none is: the proposed name comes from it, whichever
  // way the song was opened (a dropped file, for one, leaves no chosen file behind it).
  virtual QString songFile() const = 0;
  virtual QString midFolder() const = 0;   // the remembered MIDI folder; the lists start there
  virtual void setLastFolder(const QString& folder) = 0;  // the destination folder, at OK

  // --- the song ---
  virtual bool songLoaded() const = 0;
  // Which song is loaded: a number that every opening changes, 0 while no song is loaded (also
  // while another medium is being opened). The window holds the song it serves by this number.
  virtual quint64 songIdentity() const = 0;
  // A medium is being opened: what will be loaded is not known yet.
  virtual bool mediumOpening() const = 0;
  // The song and channel state at this moment; `song` null when no song is loaded.
  virtual SongSaveInput songToSave() = 0;

  // --- playback, for the keys that still drive it while the window is open ---
  // A file is being opened or queued: the keys are dropped meanwhile.
  virtual bool busy() const = 0;
  // The main window's position or pause timer runs.
  virtual bool playbackActive() const = 0;
  // The main window's Play when its Play button is enabled, else its Pause.
  virtual void playOrPause() = 0;
  virtual void stop() = 0;

  // --- other windows and services ---
  virtual void showFileInfo(const QString& path, QWidget* parent) = 0;
  // Shows the notepad modally on `notesFile`; false while the program has no notepad.
  virtual bool showNotepad(const QString& notesFile, QWidget* parent) = 0;
  virtual void showHelp(int context) = 0;
  virtual void showVolumeControl() = 0;
  virtual void openHomePage() = 0;
  virtual void showAbout(QWidget* parent) = 0;
  virtual bool tooltipsOn() const = 0;
  // Stores the switch and applies it to every loaded window.
  virtual void setTooltipsOn(bool on) = 0;
  // An input box; empty when cancelled.
  virtual QString askText(const QString& prompt, const QString& title, QWidget* parent) = 0;
  // The mounted volumes that can hold songs.
  virtual std::vector<SaveVolume> volumes() const = 0;
};

// The services part over Services (messages, message boxes, help, the mixer, the home page, the
// tooltip switch as it stands, file information) with the desktop trash; the program adds the
// song, the playback, the notepad, the about box and the tooltips of every window.
class ServicesSaveSongHost : public SaveSongHost {
 public:
  explicit ServicesSaveSongHost(Services& services);
  ~ServicesSaveSongHost() override;
  QString msg(int number, const QString& english) const override;
  MsgResult showMessage(const MsgBoxRequest& request) override;
  FileTrash& trash() override;
  QString crLf() const override;
  QString midFolder() const override;
  void setLastFolder(const QString& folder) override;
  void showFileInfo(const QString& path, QWidget* parent) override;
  void showHelp(int context) override;
  void showVolumeControl() override;
  void openHomePage() override;
  bool tooltipsOn() const override;
  QString askText(const QString& prompt, const QString& title, QWidget* parent) override;
  std::vector<SaveVolume> volumes() const override;  // the desktop's, through QStorageInfo

 protected:
  Services& services_;

 private:
  std::unique_ptr<FileTrash> trash_;
};
