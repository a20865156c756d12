#pragma once
// What the user sets reaches the disk as it is set, not only at the end: half a second after a
// change the values the end stores (the switches, the devices, the lyrics text's size, the
// keyboard's values) and the playlist copy are written to the settings store where they changed,
// and the file is saved whole when anything in it changed. A crash, a kill or a lost display then
// loses at most the last second; the orderly end still stores everything once more.
//
// Nothing is looked at on a clock: while nothing changes the program does not wake for the
// settings at all. A pass is asked for by what changes the values: the playlist's own change
// signals, the transport's state (an opened song brings its keyboard values and the lyrics switch),
// the main window's menu items, and the user's input in any window (a key, a click, the wheel),
// which is how the devices, the keyboard window and the lyrics text size change.
#include <QList>
#include <QMap>
#include <QObject>
#include <QTimer>

class Program;
class Services;

class SettingsKeeper : public QObject {
 public:
  explicit SettingsKeeper(Program& program);
  // From the end of the start-up until the end of the program. The start itself may have changed
  // values (a switch the stored track mode turns on): one pass follows it.
  void start();
  void stop();
  // A value may have changed: a pass follows within kDelayMs (changes meanwhile share it).
  void changeSeen();
  // A pass at once (also the last chance when the display is lost).
  void storeNow();
  // A pass is asked for and not yet run.
  bool passPending() const { return timer_.isActive(); }

  static constexpr int kDelayMs = 500;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Program& p_;
  QTimer timer_;
  bool running_ = false;
  QList<QMetaObject::Connection> joins_;
  // What this run last stored, by "section/key": only a value that changed in this run is written,
  // so that two instances of the program never write each other's values back in turn.
  QMap<QString, QString> stored_;
  quint64 playlistChangesStored_ = 0;
  bool playlistSeen_ = false;
};

// The folder beside the settings file where notes with unsaved changes are kept when the program
// ends without a chance to ask; empty when the settings live in no file.
QString unsavedNotesFolderOf(const Services& services);
