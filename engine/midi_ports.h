#pragma once
// The program's MIDI ports and the devices they are on: the song port, the keyboard's output and
// input, the device chosen for each, the device lists of the keyboard's device dialog, and whether
// the system has a MIDI device at all. One per run, owned by the program object; the song engine,
// the transport, the track panel, its device dialogs and the keyboard window's joint take it by
// reference. The ports are made by createMidiPorts and the devices chosen by readMidiDeviceChoice
// (engine/midi_device_choice.h), or set by tests on fake devices.
//
// Device ids: -1 the built-in synth, 0..n-1 the other output devices.
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/midi_in.h"
#include "platform/midi_out.h"

class MidiPorts {
 public:
  MidiPorts() = default;
  MidiPorts(const MidiPorts&) = delete;
  MidiPorts& operator=(const MidiPorts&) = delete;

  int keyboardDeviceId = -1;  // the keyboard's output device
  int playbackDeviceId = -1;  // the device songs play on, as chosen
  int activeDeviceId = -1;    // the device the current song was opened on
  // The device preset in the playback device dialog; a change is pending while it differs from
  // activeDeviceId.
  int chosenDeviceId = -1;
  bool noMidiDevice = false;  // the scan found no device that could sound
  // A MIDI device existed when the main window loaded: the lyrics button reads "LYRICS" and the
  // lyrics font size is stored.
  bool lyricsMode = false;

  // The port the songs play on and the keyboard window's output and input ports; null until made.
  std::unique_ptr<MidiOutput> songPort;
  std::unique_ptr<MidiOutput> keyboardPort;
  std::unique_ptr<MidiInput> keyboardInPort;
  // The keyboard device dialog's output and input devices, filled once by the device scan; with
  // no input device, why there is none (the dialog words it in the language of the moment).
  QStringList keyboardOutNames;
  QStringList keyboardInNames;
  std::optional<MidiInAbsence> keyboardInAbsence;
};
