/*
 * Wires services, MIDI ports and fake devices together, so that a test can run the device code and
 * then read what the fakes recorded. Settings start in a fresh memory store, and `store` has to
 * run before the code that reads them.
 */
#pragma once
// The MIDI device code over fake device lists: both output ports on one list, as on the real system.
#include <memory>

#include "app/services.h"
#include "engine/midi_ports.h"
#include "platform/midi_devices.h"
#include "platform/midi_in.h"
#include "platform/midi_out.h"
#include "support/test_env.h"

namespace devicetest {

struct Rig {
  // Declared first, so destroyed last: the output list and the ports are given its address.
  ManualMidiClock clock;
  std::shared_ptr<FakeMidiOutDevices> outs;
  std::shared_ptr<FakeMidiInDevices> ins;
  std::shared_ptr<FakeMidiOutDevices> songOuts;
  Services services;
  MidiPorts ports;
  // Not owned: `services` holds the object.
  FakeMessageBoxes* boxes = nullptr;

  explicit Rig(QStringList outNames = {"Synth", "Port A", "Port B"}, QStringList inNames = {"Keys In"}) {
    outs = std::make_shared<FakeMidiOutDevices>(outNames, &clock);
    ins = std::make_shared<FakeMidiInDevices>(inNames);
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    auto b = std::make_unique<FakeMessageBoxes>();
    boxes = b.get();
    services.setMessageBoxes(std::move(b));
    putTestPorts(ports, MidiOutput::Options{outs, &clock, false}, ins);
  }
  void store(const QString& key, const QString& v) { services.saveSetting("MidiOut", key, v); }
};

}  // namespace devicetest
