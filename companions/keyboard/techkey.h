#pragma once
// The keyboard window: the piano, the channel, instrument, octave and volume controls, the MIDI
// input passed through, rolling up to a strip and placing itself below the other windows. A
// frameless tool window that hides instead of closing and lives for the whole run. Its rules live
// in VirtualKeyboard and the docking functions; the window shows them and hands them the user's
// actions.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/stored_settings.h"
#include "companions/keyboard/virtual_keyboard.h"
#include "engine/track_panel_host.h"

class KeyboardPort;
class KeyboardWindowHost;
class MidiInput;
class PianoWidget;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class ToolWindowFrame;

class TechKey : public QWidget {
  Q_OBJECT
 public:
  TechKey(KeyboardPort& port, KeyboardWindowHost& host, QWidget* parent = nullptr);
  ~TechKey() override;

  VirtualKeyboard& keys() { return *keys_; }
  const VirtualKeyboard& keys() const { return *keys_; }

  // --- load ---
  // Captions, tooltips, the instrument list and the stored values (the window stays hidden).
  void Form_Load(const KeyboardValues& stored);
  void Set_Captions();
  void Set_Tooltips(bool on);

  // --- showing ---
  // The keyboard button's showing: docked, shown, unrolled, its program sent again, the octave
  // slider focused. A drag of the main window never moves it.
  void Open_Keyboard();
  // The keyboard button's toggle: shows the window, or closes it when it is shown.
  void cmdKey_Click();
  // Close: hides the window; the held notes end.
  void cmdExit_Click();
  // Rolls up to the strip or back down.
  void Form_DblClick();
  // Moves the window below the shown windows, keeping its left edge.
  void Dock_Keyboard();
  // The focus to the octave slider, for the other windows; false when it could not go there.
  bool focusOctave();

  bool shown() const { return shown_; }
  bool rolledUp() const { return rolledUp_; }
  bool detached() const;

  // --- the keyboard's values ---
  // Sends the keyboard's program again (after its ports were reopened).
  void ComboPatch_Click();
  void applySongSettings(const StoredKeyboardSettings& song);
  KeyboardValues keyboardValues() const { return keys_->values(); }

  // --- MIDI ---
  // The input whose messages are passed through and whose reports are shown; null detaches.
  void attachInput(MidiInput* input);
  void MIDIInput1_MessageArrived();
  void MIDIInput1_Error(int code, const QString& text);
  void MIDISetup_Click();

  // --- keys (the window sees every key before its controls) ---
  // True when the key goes no further.
  bool Form_KeyDown(int qtKey, uint32_t nativeScanCode, Qt::KeyboardModifiers modifiers, bool autoRepeat = false);
  void Form_KeyUp(int qtKey, uint32_t nativeScanCode, Qt::KeyboardModifiers modifiers);

  // Controls, for the program's focus moves and for tests.
  PianoWidget* Panel3D3 = nullptr;
  QComboBox* ComboPatch = nullptr;
  QSlider* HSliderMIDIChannel = nullptr;
  QSlider* HSliderOctave = nullptr;
  QSlider* HSliderVolume = nullptr;
  QLabel* MidiChannelOutLabel = nullptr;
  QLabel* LabelOctave = nullptr;
  QLabel* LabelVolume = nullptr;
  QLabel* LabChan = nullptr;
  QLabel* LabVol = nullptr;
  QLabel* LabOct = nullptr;
  QPushButton* midisetup = nullptr;
  QPushButton* cmdVol = nullptr;
  QFrame* SSPanBack = nullptr;
  // The shared tool-window frame: its icon and title show while rolled up; the strip along the
  // top edge (LabBorder) rolls on a double click, the background drags.
  ToolWindowFrame* frame = nullptr;
  QLabel* LabBorder = nullptr;
  // The focus marks beside the sliders.
  QWidget* shpChannel = nullptr;
  QWidget* shpVolume = nullptr;
  QWidget* shpOctave = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void build();
  void connectControls();
  void mirror(unsigned changes);
  void moveFocus(VirtualKeyboard::Focus f);
  void releaseHeld();
  void setShown(bool shown);
  int notePanelOf(int qtKey, uint32_t nativeScanCode) const;
  QObject* keyTarget();
  void showStrip(bool rolledUp);

  KeyboardWindowHost& host_;
  std::unique_ptr<VirtualKeyboard> keys_;
  QPointer<MidiInput> input_;
  bool shown_ = false;
  bool rolledUp_ = false;
  bool scanCodesArePlaces_ = false;
};
