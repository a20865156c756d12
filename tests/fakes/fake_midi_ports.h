#pragma once
// The program's MIDI ports on device lists a test chooses (fakes, or a synth of its own).
#include <memory>

#include "engine/midi_ports.h"
#include "platform/midi_devices.h"
#include "platform/midi_out.h"

// Gives `ports` a song port on `outs`; with `ins`, also the keyboard's output on the same list (as
// on the real system, where both outputs see one list of devices) and its input on `ins`. Ports
// made before are replaced. Returns the song port.
MidiOutput& putTestPorts(MidiPorts& ports, const MidiOutput::Options& outs,
                           std::shared_ptr<MidiInDevices> ins = nullptr);
