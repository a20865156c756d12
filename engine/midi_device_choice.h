#pragma once
// Choice of the MIDI devices: the scan at start-up, the keyboard's ports, the device reset and the
// stored choice. Device ids: -1 the built-in synth, 0..n-1 the other output devices; in the
// output lists the entry at index k is device k - 1.
#include <QString>
#include <QStringList>

#include "platform/midi_devices.h"

class MidiOutput;
class MidiPorts;
class Services;

// Makes the song port and the keyboard's ports on the system's devices where a test has not put
// its own. The two output ports share one built-in synth.
void createMidiPorts(Services& services, MidiPorts& ports);

// The name rules of the scan, on the output names listed from device -1 on.
struct MidiDevicePick {
  int pick = -1;   // the song's device
  int aPort = -1;  // the keyboard's device
};
MidiDevicePick pickMidiDevices(const QStringList& namesFromMinusOne);

// Lists the devices into the keyboard device dialog's lists and chooses keyboardDeviceId and
// playbackDeviceId from the stored settings and the names; on failure shows message 88 and sets
// noMidiDevice.
void readMidiDeviceChoice(Services& services, MidiPorts& ports);

// The one entry of the keyboard's input list when there is no input device: that there is none,
// and why, in the current language.
QString noMidiInputText(const Services& services, MidiInAbsence reason);
// The keyboard device dialog's input list: the input devices, or the one entry above.
QStringList keyboardInputList(const Services& services, const MidiPorts& ports);

// Stores both ids and the names of their devices (MidiOut DEVQM_A, DEVQM_B, DEVQM_A_NAME,
// DEVQM_B_NAME), so that the choice is found again when device numbers change.
void saveMidiDeviceChoice(Services& services, const MidiPorts& ports);

void openKeyboardMidiOut(MidiPorts& ports);
void openKeyboardMidiIn(MidiPorts& ports);
void openKeyboardMidiPorts(MidiPorts& ports);
void closeKeyboardMidiPorts(MidiPorts& ports);

// Silences a port's device (the reset after a close or stop).
void resetMidiDevice(MidiOutput& port);
