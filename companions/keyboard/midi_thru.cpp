/*
 * Sorts incoming messages into those passed on and those the keyboard takes over, and spots
 * returning ones: sent() records into a ring, isEcho() uses up a match.
 */
#include "companions/keyboard/midi_thru.h"

#include "formats/midi_constants.h"

ThruAction midiThruAction(uint8_t status, uint8_t data1, int keyChannel) {
  // With keyChannel 2, 0x92 reaches the switch, while 0x93 is sent on unchanged.
  if (status < 0x80 || status >= midi::kSysEx || (status & 0x0F) != keyChannel) return ThruAction::Send;
  switch (midi::kindOf(status)) {
    case midi::kNoteOn: return ThruAction::SendNoteOn;
    case midi::kNoteOff: return ThruAction::SendNoteOff;
    case midi::kProgramChange: return ThruAction::SelectProgram;
    case midi::kControlChange: return data1 == midi::kVolume ? ThruAction::SetVolume : ThruAction::Drop;
    default: return ThruAction::Send;
  }
}

void EchoGuard::sent(uint8_t s, uint8_t d1, uint8_t d2, int64_t nowNs) {
  slots_[next_] = Sent{nowNs, s, d1, d2, true};
  next_ = (next_ + 1) % kSlots;
}

bool EchoGuard::isEcho(uint8_t s, uint8_t d1, uint8_t d2, int64_t nowNs) {
  // The oldest matching sending answers first, as echoes come back in order.
  for (int i = 0; i < kSlots; ++i) {
    // next_ is the slot to be overwritten next and so the oldest; counting from it visits the
    // sendings in order of age.
    Sent& x = slots_[(next_ + i) % kSlots];
    if (!x.live) continue;
    if (nowNs - x.atNs > kWindowNs) {
      x.live = false;
      continue;
    }
    if (x.status == s && x.data1 == d1 && x.data2 == d2) {
      x.live = false;
      return true;
    }
  }
  return false;
}
