#pragma once
// The playback device dialog (MIDISetupPlay) and the keyboard device dialog (MIDISetupForm):
// the rules are plain functions that tests drive; the windows only show lists and call them.
#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QPushButton;
class QLabel;
class MidiPorts;
class Techmod2;

// --- rules ---

// The playback dialog's list: every output device of the song port, listed anew; and the
// preset selection, index ChosenDeviceId + 1.
QStringList Playback_Device_Names(const MidiPorts& ports);
// OK with list index `index`: true when the device changed (or is the keyboard's), so Apply must
// be enabled; ActiveDeviceId and PlaybackDeviceId then hold the new device.
bool Playback_Device_Ok(MidiPorts& ports, int index);

struct KeyboardDeviceHooks {
  std::function<void()> stopSong;          // the main window's Stop command
  std::function<void()> resendInstrument;  // the keyboard window's instrument click
};
// OK with the two list indexes: false when the user declined to take the song's device (the
// dialog stays open); true when the keyboard's ports were reopened and the dialog is to hide.
bool Keyboard_Device_Ok(Techmod2& tm, MidiPorts& ports, int outIndex, int inIndex, const KeyboardDeviceHooks& hooks);

// --- windows ---

class MIDISetupPlay : public QDialog {
  Q_OBJECT
 public:
  // `enableApply` enables the track panel's Apply button.
  MIDISetupPlay(Techmod2& tm, MidiPorts& ports, std::function<void()> enableApply, QWidget* parent = nullptr);
  void CmdOk_Click();
  void CmdCancel_Click();

  QComboBox* ComboMidiOut = nullptr;
  QPushButton* CmdOk = nullptr;
  QPushButton* CmdCancel = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  Techmod2& tm_;
  MidiPorts& ports_;
  std::function<void()> enableApply_;
};

class MIDISetupForm : public QDialog {
  Q_OBJECT
 public:
  MIDISetupForm(Techmod2& tm, MidiPorts& ports, KeyboardDeviceHooks hooks, QWidget* parent = nullptr);
  // Presets the lists (output index = keyboard port's device + 1, input index = its device).
  void preset();
  void CmdOk_Click();
  void CmdCancel_Click();

  QComboBox* ComboMidiIn = nullptr;
  QComboBox* ComboMidiOut = nullptr;
  QPushButton* CmdOk = nullptr;
  QPushButton* CmdCancel = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  Techmod2& tm_;
  MidiPorts& ports_;
  KeyboardDeviceHooks hooks_;
};

// The MIDI Out button of the track panel: records ChosenDeviceId and shows the playback device
// dialog modally over the main window (topmost state cleared around it when AlwaysOnTop is on).
void Show_Playback_Device_Dialog(Techmod2& tm, MidiPorts& ports, QWidget* mainWindow, std::function<void()> enableApply);
// The keyboard window's MIDI set-up button: the keyboard device dialog, modal, over that window.
void Show_Keyboard_Device_Dialog(Techmod2& tm, MidiPorts& ports, QWidget* keyboardWindow, KeyboardDeviceHooks hooks);
