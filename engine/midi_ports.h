#pragma once
// The program's MIDI ports and the devices they are on: the song port, the keyboard's output and
// input, the device chosen for each, the device lists of the keyboard's device dialog, and whether
// the system has a MIDI device at all. One per run, owned by the program object; the song engine,
// the transport, the track panel, its device dialogs and the keyboard window's joint take it by
// reference. The ports are made by Create_MIDI_Ports and the devices chosen by Scan_MIDI_Devices
// (engine/midi_device_choice.h), or set by tests on fake devices.
//
// Device ids: -1 the built-in synth, 0..n-1 the other output devices.
#include <QStringList>
#include <memory>

#include "platform/midi_in.h"
#include "platform/midi_out.h"

class MidiPorts {
 public:
  MidiPorts() = default;
  MidiPorts(const MidiPorts&) = delete;
  MidiPorts& operator=(const MidiPorts&) = delete;

  int KeyboardDeviceId = -1;  // the keyboard's output device
  int PlaybackDeviceId = -1;  // the device songs play on, as chosen
  int ActiveDeviceId = -1;    // the device the current song was opened on
  // The device preset in the playback device dialog; a change is pending while it differs from
  // ActiveDeviceId.
  int ChosenDeviceId = -1;
  bool NoMidiDevice = false;  // the scan found no device that could sound
  // A MIDI device existed when the main window loaded: the lyrics button reads "LYRICS" and the
  // lyrics font size is stored.
  bool LyricsMode = false;

  // The song port (TechPlay.MIDIOutput2) and the keyboard's ports (TechKey.MIDIOutput1 and
  // TechKey.MIDIInput1); null until made.
  std::unique_ptr<MidiOutput> SongPort;
  std::unique_ptr<MidiOutput> KeyboardPort;
  std::unique_ptr<MidiInput> KeyboardInPort;
  // The keyboard device dialog's output and input lists, filled once by the device scan.
  QStringList KeyboardOutNames;
  QStringList KeyboardInNames;
};
