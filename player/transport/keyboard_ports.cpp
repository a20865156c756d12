#include "player/transport/keyboard_ports.h"

#include "app/techmod2.h"
#include "engine/midi_device_choice.h"
#include "platform/midi_out.h"

void Open_Keyboard_Ports_Beside_Song(Techmod2& tm) {
  if (tm.NoMidiDevice) return;
  const bool songSounds = tm.SongPort && (tm.SongPort->state() == MidiOutput::Playing ||
                                          tm.SongPort->state() == MidiOutput::Paused);
  if (!songSounds || tm.KeyboardDeviceId != tm.SongPort->openDeviceId()) {
    Open_Keyboard_MIDI_Ports(tm);
    return;
  }
  if (tm.KeyboardPort && tm.KeyboardPort->state() == MidiOutput::Closed) {
    tm.KeyboardPort->setDeviceId(tm.KeyboardDeviceId);
    tm.KeyboardPort->open();
  }
  Open_Keyboard_MIDI_In(tm);
}
