/*
 * Reopens the keyboard's MIDI ports, with a separate path for a song that is playing or paused on
 * the keyboard's own device.
 */
#include "player/transport/keyboard_ports.h"

#include "engine/midi_device_choice.h"
#include "engine/midi_ports.h"
#include "platform/midi_out.h"

void openKeyboardPortsBesideSong(MidiPorts& ports) {
  if (ports.noMidiDevice) return;
  const bool songSounds = ports.songPort && (ports.songPort->state() == MidiOutput::Playing ||
                                             ports.songPort->state() == MidiOutput::Paused);
  if (!songSounds || ports.keyboardDeviceId != ports.songPort->openDeviceId()) {
    openKeyboardMidiPorts(ports);
    return;
  }
  // An output that is already open stays untouched; only a closed one is given the device and
  // opened.
  if (ports.keyboardPort && ports.keyboardPort->state() == MidiOutput::Closed) {
    ports.keyboardPort->setDeviceId(ports.keyboardDeviceId);
    ports.keyboardPort->open();
  }
  openKeyboardMidiIn(ports);
}
