#include "fakes/fake_midi_ports.h"

#include "platform/midi_in.h"

MidiOutput& Put_Test_Ports(MidiPorts& ports, const MidiOutput::Options& outs, std::shared_ptr<MidiInDevices> ins) {
  ports.SongPort = std::make_unique<MidiOutput>(outs);
  if (ins) {
    ports.KeyboardPort = std::make_unique<MidiOutput>(outs);
    ports.KeyboardInPort = std::make_unique<MidiInput>(std::move(ins));
  }
  return *ports.SongPort;
}
