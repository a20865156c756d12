/*
 * Fills the ports from the given lists; the returned reference is valid until the song port is
 * next replaced.
 */
#include "fakes/fake_midi_ports.h"

#include "platform/midi_in.h"

MidiOutput& putTestPorts(MidiPorts& ports, const MidiOutput::Options& outs, std::shared_ptr<MidiInDevices> ins) {
  ports.songPort = std::make_unique<MidiOutput>(outs);
  if (ins) {
    ports.keyboardPort = std::make_unique<MidiOutput>(outs);
    ports.keyboardInPort = std::make_unique<MidiInput>(std::move(ins));
  }
  return *ports.songPort;
}
