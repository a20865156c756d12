#pragma once
// Choice of the MIDI devices: the scan at start-up, the keyboard's ports, the device reset and the
// stored choice. Device ids: -1 the built-in synth, 0..n-1 the other output devices; in the
// output lists the entry at index k is device k - 1.
#include <QString>
#include <QStringList>

class MidiOutput;
class MidiPorts;
class Techmod2;

// Makes the song port and the keyboard's ports on the system's devices where a test has not put
// its own. The two output ports share one built-in synth.
void Create_MIDI_Ports(Techmod2& tm, MidiPorts& ports);

// The name rules of the scan, on the output names listed from device -1 on.
struct MidiDevicePick {
  int pick = -1;   // the song's device
  int aPort = -1;  // the keyboard's device
};
MidiDevicePick Pick_MIDI_Devices(const QStringList& namesFromMinusOne);

// Lists the devices into the keyboard device dialog's lists and chooses KeyboardDeviceId and
// PlaybackDeviceId from the stored settings and the names; on failure shows message 88 and sets
// NoMidiDevice.
void Scan_MIDI_Devices(Techmod2& tm, MidiPorts& ports);

// The one entry of the keyboard's input list when there is no input device, with `reason`.
QString No_MIDI_Input_Text(const QString& reason);

// Stores both ids and the names of their devices (MidiOut DEVQM_A, DEVQM_B, DEVQM_A_NAME,
// DEVQM_B_NAME), so that the choice is found again when device numbers change.
void Save_MIDI_Device_Choice(Techmod2& tm, const MidiPorts& ports);

void Open_Keyboard_MIDI_Out(MidiPorts& ports);
void Open_Keyboard_MIDI_In(MidiPorts& ports);
void Open_Keyboard_MIDI_Ports(MidiPorts& ports);
void Close_Keyboard_MIDI_Ports(MidiPorts& ports);

// Silences a port's device (the reset after a close or stop).
void Reset_MIDI_Device(MidiOutput& port);
