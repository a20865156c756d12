/*
 * Forwards each message to the MIDI output the getter names at that moment; without one, nothing
 * is sent.
 */
#include "companions/keyboard/keyboard_port.h"

#include "platform/midi_out.h"

void MidiOutputKeyboardPort::send(uint8_t status, uint8_t data1, uint8_t data2) {
  if (MidiOutput* p = port_ ? port_() : nullptr) p->send(status, data1, data2);
}

bool MidiOutputKeyboardPort::mayEcho() const {
  const MidiOutput* p = port_ ? port_() : nullptr;
  return p && p->openDeviceId() != -1;
}
