#pragma once
// What the user sets reaches the disk as it is set, not only at the end: once a second the values
// the end stores (the switches, the devices, the lyrics text's size, the keyboard's values) and the
// playlist copy are written to the settings store where they changed, and the file is saved whole
// when anything in it changed. A crash, a kill or a lost display then loses at most the last second;
// the orderly end still stores everything once more.
#include <QMap>
#include <QObject>
#include <QTimer>

class Program;
class Services;

class SettingsKeeper : public QObject {
 public:
  explicit SettingsKeeper(Program& program);
  // From the end of the start-up until the end of the program.
  void start();
  void stop();
  // The pass of the timer, at once (also the last chance when the display is lost).
  void storeNow();

  static constexpr int kIntervalMs = 1000;

 private:
  Program& p_;
  QTimer timer_;
  // What this run last stored, by "section/key": only a value that changed in this run is written,
  // so that two instances of the program never write each other's values back in turn.
  QMap<QString, QString> stored_;
  quint64 playlistChangesStored_ = 0;
  bool playlistSeen_ = false;
};

// The folder beside the settings file where notes with unsaved changes are kept when the program
// ends without a chance to ask; empty when the settings live in no file.
QString unsavedNotesFolderOf(const Services& services);
