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

class KeyboardWindow : public QWidget {
  Q_OBJECT
 public:
  KeyboardWindow(KeyboardPort& port, KeyboardWindowHost& host, QWidget* parent = nullptr);
  ~KeyboardWindow() override;

  VirtualKeyboard& keys() { return *keys_; }
  const VirtualKeyboard& keys() const { return *keys_; }

  // --- load ---
  // Captions, tooltips, the instrument list and the stored values (the window stays hidden).
  void loadWindow(const KeyboardValues& stored);
  void applyCaptions();
  void applyTooltips(bool on);

  // --- showing ---
  // The keyboard button's showing: docked, shown, unrolled, its program sent again, the octave
  // slider focused. A drag of the main window never moves it.
  void openKeyboard();
  // The keyboard button's toggle: shows the window, or closes it when it is shown.
  void keyboardButtonClicked();
  // Close: hides the window; the held notes end.
  void closeButtonClicked();
  // Rolls up to the strip or back down.
  void windowDoubleClicked();
  // Moves the window below the shown windows, keeping its left edge.
  void dockKeyboard();
  // The focus to the octave slider, for the other windows; false when it could not go there.
  bool focusOctave();

  bool shown() const { return shown_; }
  bool rolledUp() const { return rolledUp_; }
  bool detached() const;

  // --- the keyboard's values ---
  // Sends the keyboard's program again (after its ports were reopened).
  void instrumentComboClicked();
  void applySongSettings(const StoredKeyboardSettings& song);
  KeyboardValues keyboardValues() const { return keys_->values(); }

  // --- MIDI ---
  // The input whose messages are passed through and whose reports are shown; null detaches.
  void attachInput(MidiInput* input);
  void midiInputMessageArrived();
  void midiInputFailed(int code, const QString& text);
  void midiSetupClicked();

  // --- keys (the window sees every key before its controls) ---
  // True when the key goes no further.
  bool windowKeyPressed(int qtKey, uint32_t nativeScanCode, Qt::KeyboardModifiers modifiers, bool autoRepeat = false);
  void windowKeyReleased(int qtKey, uint32_t nativeScanCode, Qt::KeyboardModifiers modifiers);

  // Controls, for the program's focus moves and for tests.
  PianoWidget* pianoKeys = nullptr;
  QComboBox* instrumentCombo = nullptr;
  QSlider* channelSlider = nullptr;
  QSlider* octaveSlider = nullptr;
  QSlider* volumeSlider = nullptr;
  QLabel* channelValueLabel = nullptr;
  QLabel* octaveValueLabel = nullptr;
  QLabel* volumeValueLabel = nullptr;
  QLabel* channelLabel = nullptr;
  QLabel* volumeLabel = nullptr;
  QLabel* octaveLabel = nullptr;
  QPushButton* midiSetupButton = nullptr;
  QPushButton* volumeControlButton = nullptr;
  QFrame* backPanel = nullptr;
  // The shared tool-window frame: its icon and title show while rolled up; the strip along the
  // top edge (topEdgeLabel) rolls on a double click, the background drags.
  ToolWindowFrame* frame = nullptr;
  QLabel* topEdgeLabel = nullptr;
  // The focus marks beside the sliders.
  QWidget* channelFocusMark = nullptr;
  QWidget* volumeFocusMark = nullptr;
  QWidget* octaveFocusMark = nullptr;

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
  void showStrip(bool rolledUp);

  KeyboardWindowHost& host_;
  std::unique_ptr<VirtualKeyboard> keys_;
  QPointer<MidiInput> input_;
  bool shown_ = false;
  bool rolledUp_ = false;
  bool scanCodesArePlaces_ = false;
};
