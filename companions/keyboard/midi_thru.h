#pragma once
// What happens to a message from the keyboard's MIDI input: everything goes on to the keyboard's
// output at once, except what arrives on the keyboard's own channel, which the keyboard takes
// over: its notes also light the keys, its program change selects the instrument (whose own
// handling sends it) and its controller 7 moves the volume; no other controller of that channel
// goes on.
#include <cstdint>

enum class ThruAction {
  Send,           // sent on unchanged
  SendNoteOn,     // sent on; lights the key (a velocity of 0 raises it)
  SendNoteOff,    // sent on; raises the key
  SelectProgram,  // the instrument list takes data 1; not sent here
  SetVolume,      // the volume slider takes data 2; not sent
  Drop,           // another controller on the keyboard's channel
};

// `keyChannel` 0..15.
ThruAction midiThruAction(uint8_t status, uint8_t data1, int keyChannel);

// The messages the keyboard sent lately, to know them again when the device they went to echoes
// them back into the keyboard's input (an input and an output that are one loopback device):
// such an echo is neither passed on nor acted upon, so no loop forms and no note doubles.
class EchoGuard {
 public:
  static constexpr int kSlots = 64;
  static constexpr int64_t kWindowNs = 20'000'000;  // an echo comes back within a few ms

  void sent(uint8_t status, uint8_t data1, uint8_t data2, int64_t nowNs);
  // True when this message went out within the window; that sending is then forgotten, so that a
  // second arrival of it is taken as the player's own.
  bool isEcho(uint8_t status, uint8_t data1, uint8_t data2, int64_t nowNs);

 private:
  struct Sent {
    int64_t atNs = 0;
    uint8_t status = 0, data1 = 0, data2 = 0;
    bool live = false;
  };
  Sent slots_[kSlots];
  int next_ = 0;
};
