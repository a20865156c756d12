#pragma once
// The virtual keyboard's rules, without a window: the notes the keys start and end, the channel,
// instrument, octave and volume chosen per channel, and the MIDI input passed through. The
// keyboard window shows the controls and keys this class keeps and hands it the user's actions.
//
// Putting a control's value runs its handling even when the value does not change, as the
// keyboard's set-up, the song's stored settings and the MIDI input rely on.
//
// Stuck notes: every note the keys start is listed with the channel and note it was started on
// and released on exactly those; allNotesOff, the one routine that ends them, runs on the
// release of a note key or the mouse, and before a change of channel, octave or instrument (the
// window adds hiding, rolling up and losing the focus).
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/stored_settings.h"  // KeyboardValues
#include "companions/keyboard/midi_thru.h"
#include "engine/track_panel_host.h"  // StoredKeyboardSettings

class KeyboardPort;
class MidiClock;

class VirtualKeyboard {
 public:
  static constexpr int kPanels = 65;          // C up to the E five octaves and a third above
  static constexpr int kHeldCap = 750;        // beyond it only notes not yet listed are added
  static constexpr int kDefaultVolume = 80;   // a channel's volume never chosen
  static constexpr int kDefaultOctave = 2;    // a channel's octave slider never chosen
  static constexpr int kOctaves = 4;          // octave slider 0..3
  static constexpr int kPrograms = 128;

  enum class Focus { ChannelSlider, OctaveSlider, InstrumentList };
  enum Change : unsigned { ControlsChanged = 1, KeysChanged = 2 };

  // What the window's controls show.
  struct Controls {
    int channel = 0;  // channel slider 0..15
    int octave = 0;   // octave slider 0..3
    int volume = 0;   // volume slider 0..127
    int patch = 0;    // instrument list index 0..127
    QString channelLabel, octaveLabel, volumeLabel;
  };

  // `clock` times the echo guard of the MIDI input (null: the steady clock).
  explicit VirtualKeyboard(KeyboardPort& port, const MidiClock* clock = nullptr);

  // `changes` is a mask of Change; called once at the end of every action that changed something.
  void setChangeListener(std::function<void(unsigned changes)> listener) { changed_ = std::move(listener); }
  // Where an action wants the focus; the window moves it (a failure is ignored).
  void setFocusListener(std::function<void(Focus)> listener) { focus_ = std::move(listener); }

  const Controls& controls() const { return c_; }
  int keyChannel() const { return keyChannel_; }
  int keyVelocity() const { return keyVelocity_; }
  int keyPatch(int ch) const { return keyPatch_[size_t(ch)]; }
  int keyVolume(int ch) const { return keyVolume_[size_t(ch)]; }
  int keyOctaveShift(int ch) const { return keyOctaveShift_[size_t(ch)]; }
  bool browsing() const { return browsing_; }

  // --- set-up ---
  // Every channel's program is its own number; volume and octave are not chosen yet.
  void fillInstrumentList();
  // The stored values (each clamped to its control's range), channel first, each put running its
  // handling; the program changes sent on the way find the port closed at start-up.
  void setupKey(const KeyboardValues& stored);
  // A saved song's keyboard values, each only when found: channel first (which brings back that
  // channel's own choices), then volume, octave and instrument. Out-of-range values are clamped.
  void applySongSettings(const StoredKeyboardSettings& song);
  // The controls' values, as the shutdown stores them.
  KeyboardValues values() const;

  // --- controls: a put of the value and its handling ---
  void channelSliderChanged(int v);
  void channelSliderScrolled(int v);      // while the thumb is dragged: no fallback to 80 and 2
  void octaveSliderChanged(int v);
  void octaveSliderScrolled(int v);
  void volumeSliderChanged(int v);
  void volumeSliderScrolled(int v);
  // Selects program `index` for the keyboard's channel and sends it.
  void instrumentComboClicked(int index);
  // Sends the keyboard's program again (after the ports were reopened, when the window shows).
  void instrumentComboClicked() { instrumentComboClicked(c_.patch); }
  // The Shift key alone pressed and released: the instrument list is browsed with Up and Down.
  void shiftDown();
  void shiftUp();

  // --- notes ---
  // Panel 0..64 from a key or the mouse; -1 (a key outside the map) does nothing.
  void pressKey(int panel);
  // Ends every note the keys and the mouse started, each on its own channel, and raises its key.
  void allNotesOff();
  int heldCount() const { return int(held_.size()); }
  // The key looks pressed: a note of the keys or the mouse sounds on it, or a note of the MIDI
  // input on the keyboard's channel at the key's pitch.
  bool lowered(int panel) const;

  // --- MIDI input ---
  // One received message, passed through as the input rules say; an echo of what the keyboard
  // itself just sent is dropped.
  void passThrough(uint8_t status, uint8_t data1, uint8_t data2);

 private:
  struct HeldNote {
    uint8_t channel, note, panel;
  };
  void putPatch(int index);
  void putVolume(int v);
  void putOctave(int v);
  void channelChanged(int v, bool released);
  void octaveChanged(int v);
  void releaseAll();
  void clearInputNotes();
  void send(uint8_t s, uint8_t d1, uint8_t d2);
  void wantFocus(Focus f);

  // Calls the listener once, when the outermost action ends.
  struct Action {
    explicit Action(VirtualKeyboard& k) : k_(k) { ++k_.depth_; }
    ~Action();
    VirtualKeyboard& k_;
  };

  KeyboardPort& port_;
  const MidiClock* clock_;
  EchoGuard echo_;
  std::function<void(unsigned)> changed_;
  std::function<void(Focus)> focus_;
  int depth_ = 0;
  unsigned pending_ = 0;

  Controls c_;
  int keyChannel_ = 0;
  int keyVelocity_ = 0;
  // Entry 16 is never touched, as in the tables the stored songs were made with.
  std::array<int, 17> keyPatch_{};
  std::array<int, 17> keyVolume_{};
  std::array<int, 17> keyOctaveShift_{};
  bool browsing_ = false;

  std::vector<HeldNote> held_;
  std::array<uint16_t, kPanels> heldOnPanel_{};
  // Notes of the MIDI input sounding on the keyboard's channel.
  std::array<bool, 128> inputNote_{};
};

// Clamps v into lo..hi.
int keyboardClamp(int v, int lo, int hi);

class MidiInput;
// The input's arrival: every waiting message, in arrival order, through passThrough.
void drainMidiInput(MidiInput& in, VirtualKeyboard& keys);
