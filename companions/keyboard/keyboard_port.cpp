#include "companions/keyboard/keyboard_port.h"

#include "platform/midi_out.h"

void MidiOutputKeyboardPort::send(uint8_t status, uint8_t data1, uint8_t data2) {
  if (port_) port_->send(status, data1, data2);
}

bool MidiOutputKeyboardPort::mayEcho() const { return port_ && port_->openDeviceId() != -1; }
