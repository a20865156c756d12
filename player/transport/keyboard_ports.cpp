#include "player/transport/keyboard_ports.h"

#include "engine/midi_device_choice.h"
#include "engine/midi_ports.h"
#include "platform/midi_out.h"

void Open_Keyboard_Ports_Beside_Song(MidiPorts& ports) {
  if (ports.NoMidiDevice) return;
  const bool songSounds = ports.SongPort && (ports.SongPort->state() == MidiOutput::Playing ||
                                             ports.SongPort->state() == MidiOutput::Paused);
  if (!songSounds || ports.KeyboardDeviceId != ports.SongPort->openDeviceId()) {
    Open_Keyboard_MIDI_Ports(ports);
    return;
  }
  if (ports.KeyboardPort && ports.KeyboardPort->state() == MidiOutput::Closed) {
    ports.KeyboardPort->setDeviceId(ports.KeyboardDeviceId);
    ports.KeyboardPort->open();
  }
  Open_Keyboard_MIDI_In(ports);
}
