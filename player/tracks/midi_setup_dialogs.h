#pragma once
// The playback device dialog (PlaybackDeviceDialog) and the keyboard device dialog (KeyboardDeviceDialog):
// the rules are plain functions that tests drive; the windows only show lists and call them.
#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QPushButton;
class QLabel;
class MidiPorts;
class Services;

// --- rules ---

// The playback dialog's list: every output device of the song port, listed anew; and the
// preset selection, index chosenDeviceId + 1.
QStringList playbackDeviceNames(const MidiPorts& ports);
// OK with list index `index`: true when the device changed (or is the keyboard's), so Apply must
// be enabled; activeDeviceId and playbackDeviceId then hold the new device.
bool playbackDeviceOk(MidiPorts& ports, int index);

struct KeyboardDeviceHooks {
  std::function<void()> stopSong;          // the main window's Stop command
  std::function<void()> resendInstrument;  // the keyboard window's instrument click
};
// OK with the two list indexes: false when the user declined to take the song's device (the
// dialog stays open); true when the keyboard's ports were reopened and the dialog is to hide.
bool keyboardDeviceOk(Services& services, MidiPorts& ports, int outIndex, int inIndex,
                      const KeyboardDeviceHooks& hooks);

// --- windows ---

class PlaybackDeviceDialog : public QDialog {
  Q_OBJECT
 public:
  // `enableApply` enables the track panel's Apply button.
  PlaybackDeviceDialog(Services& services, MidiPorts& ports, std::function<void()> enableApply,
                       QWidget* parent = nullptr);
  void okButtonClicked();
  void cancelButtonClicked();

  QComboBox* midiOutCombo = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  Services& services_;
  MidiPorts& ports_;
  std::function<void()> enableApply_;
};

class KeyboardDeviceDialog : public QDialog {
  Q_OBJECT
 public:
  KeyboardDeviceDialog(Services& services, MidiPorts& ports, KeyboardDeviceHooks hooks, QWidget* parent = nullptr);
  // Presets the lists (output index = keyboard port's device + 1, input index = its device).
  void preset();
  void okButtonClicked();
  void cancelButtonClicked();

  QComboBox* midiInCombo = nullptr;
  QComboBox* midiOutCombo = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  Services& services_;
  MidiPorts& ports_;
  KeyboardDeviceHooks hooks_;
};

// The MIDI Out button of the track panel: records chosenDeviceId and shows the playback device
// dialog modally over the main window (topmost state cleared around it when alwaysOnTop is on).
void showPlaybackDeviceDialog(Services& services, MidiPorts& ports, QWidget* mainWindow, std::function<void()> enableApply);
// The keyboard window's MIDI set-up button: the keyboard device dialog, modal, over that window.
void showKeyboardDeviceDialog(Services& services, MidiPorts& ports, QWidget* keyboardWindow, KeyboardDeviceHooks hooks);
