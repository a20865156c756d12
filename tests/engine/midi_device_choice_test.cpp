/*
 * Checks how the output devices for keyboard and playback are chosen, saved and found again, and
 * how the keyboard's ports follow that choice. The name rules are tested on bare lists; the other
 * tests fill a rig's settings or device list, read the choice into its ports, and compare ids,
 * port states and message boxes. Reading comes before opening, because opening acts on the ids and
 * the no-device flag held in the ports.
 */
#include <gtest/gtest.h>

#include "app/services.h"
#include "device_rig.h"
#include "engine/midi_device_choice.h"
#include "support/test_env.h"

using devicetest::Rig;

namespace {

TEST(MidiDeviceChoice, NameRules) {
  struct Case {
    // A device's id is its place in the list less one, so the first name is -1. In the first row
    // "SB Live! A:" at index 2 is id 1 and "SB Live! B:" at index 3 is id 2.
    QStringList names;
    int keyboard, playback;
  } cases[] = {
      {{"Mapper", "SB AWE32", "SB Live! A:", "SB Live! B:"}, 1, 2},
      {{"Mapper", "SB Live! MIDI", "SB AWE64"}, 1, 1},
      {{"Mapper", "USB Keys", "Other"}, -1, -1},
      {{"Mapper", "X [620]", "Y AWE"}, 1, 1},  // the last such device before any "Live!"
  };
  for (const auto& c : cases) {
    const MidiDevicePick p = pickMidiDevices(c.names);
    EXPECT_EQ(p.aPort, c.keyboard) << c.names.join("|").toStdString();
    EXPECT_EQ(p.pick, c.playback) << c.names.join("|").toStdString();
  }
}

// In the "abc" row the valid B of 1 is dropped along with the bad A, and both come out as -1. In
// the last row A keeps its number 0, while B's name "Port A" gives 0 in place of the stored 1.
TEST(MidiDeviceChoice, ScanStoredIdsAndNames) {
  struct Case {
    QString a, b, aName, bName;
    int keyboard, playback;
  } cases[] = {
      {"", "", "", "", -1, -1},                    // nothing stored: the name rules
      {"1", "0", "", "", 1, 0},                    // stored ids win over the name rules
      {"-1", "1", "", "", -1, 1},
      {"abc", "1", "", "", -1, -1},                // not a number: as if not stored
      {"1", "", "", "", 1, -1},                    // missing B: the default device
      {"7", "-5", "", "", -1, -1},                 // ids that name no device now
      {"0", "0", "Port B", "Synth", 1, -1},        // names found win over numbers
      {"0", "1", "Gone", "Port A", 0, 0},          // a name not found leaves the number
  };
  for (const auto& c : cases) {
    Rig r;
    // An empty column leaves its key unwritten, so the row tests a missing setting and not one
    // stored as empty text.
    if (!c.a.isEmpty()) r.store("DEVQM_A", c.a);
    if (!c.b.isEmpty()) r.store("DEVQM_B", c.b);
    if (!c.aName.isEmpty()) r.store("DEVQM_A_NAME", c.aName);
    if (!c.bName.isEmpty()) r.store("DEVQM_B_NAME", c.bName);
    readMidiDeviceChoice(r.services, r.ports);
    const std::string label = (c.a + "/" + c.b + "/" + c.aName + "/" + c.bName).toStdString();
    EXPECT_FALSE(r.ports.noMidiDevice) << label;
    EXPECT_EQ(r.ports.keyboardDeviceId, c.keyboard) << label;
    EXPECT_EQ(r.ports.playbackDeviceId, c.playback) << label;
    // Reading also hands the id to the keyboard port, before anything is opened.
    EXPECT_EQ(r.ports.keyboardPort->deviceId(), c.keyboard) << label;
    EXPECT_EQ(r.ports.keyboardOutNames, (QStringList{"Synth", "Port A", "Port B"}));
    EXPECT_TRUE(r.boxes->shown.empty());
  }
}

TEST(MidiDeviceChoice, ChoiceIsFoundAgainByNameWhenNumbersChange) {
  Rig first({"Synth", "Port A", "Port B"});
  readMidiDeviceChoice(first.services, first.ports);
  first.ports.keyboardDeviceId = 1;
  first.ports.playbackDeviceId = 0;
  saveMidiDeviceChoice(first.services, first.ports);
  auto* stored = static_cast<MemorySettingsStore*>(&first.services.settingsStore());
  EXPECT_EQ(stored->values().value("MidiOut/DEVQM_A_NAME"), "Port B");

  // The new device moves Port A from id 0 to 1 and Port B from 1 to 2. The old numbers 1 and 0
  // would now mean Port A and New Port, so only a match by name gives 2 and 1.
  Rig next({"Synth", "New Port", "Port A", "Port B"});
  for (auto it = stored->values().begin(); it != stored->values().end(); ++it)
    next.services.settingsStore().write(it.key().section('/', 0, 0), it.key().section('/', 1), it.value());
  readMidiDeviceChoice(next.services, next.ports);
  EXPECT_EQ(next.ports.keyboardDeviceId, 2);
  EXPECT_EQ(next.ports.playbackDeviceId, 1);
}

TEST(MidiDeviceChoice, InputListAndFailure) {
  // No input: the list offers no output as an input, but says that there is none and why.
  Rig noInputs({"Synth"}, {});
  noInputs.ins->absence = MidiInAbsence::NoSequencer;
  readMidiDeviceChoice(noInputs.services, noInputs.ports);
  EXPECT_EQ(keyboardInputList(noInputs.services, noInputs.ports),
            QStringList{"(no MIDI input: the MIDI sequencer (ALSA) is missing)"});
  // The flag is about outputs: the synth alone keeps it false, though there is no input.
  EXPECT_FALSE(noInputs.ports.noMidiDevice);
  openKeyboardMidiPorts(noInputs.ports);
  EXPECT_EQ(noInputs.ports.keyboardInPort->state(), 0);
  EXPECT_TRUE(noInputs.boxes->shown.empty());

  Rig fails;
  fails.outs->listFails = true;
  readMidiDeviceChoice(fails.services, fails.ports);
  EXPECT_TRUE(fails.ports.noMidiDevice);
  // Fatal on a mismatch, since the next lines index the first box.
  ASSERT_EQ(fails.boxes->shown.size(), 1u);
  EXPECT_TRUE(fails.boxes->shown[0].text.contains("MIDI-ENABLED"));
  EXPECT_EQ(fails.boxes->shown[0].icon, MsgIcon::Critical);
  // Without MIDI the keyboard's ports are left alone.
  openKeyboardMidiPorts(fails.ports);
  EXPECT_EQ(fails.ports.keyboardPort->state(), MidiOutput::Closed);

  Rig nothing({""}, {});  // no synth and no port
  readMidiDeviceChoice(nothing.services, nothing.ports);
  EXPECT_TRUE(nothing.ports.noMidiDevice);
}

TEST(MidiDeviceChoice, KeyboardPortsOpenResetAndClose) {
  Rig r;
  readMidiDeviceChoice(r.services, r.ports);
  r.ports.keyboardDeviceId = 1;
  openKeyboardMidiPorts(r.ports);
  EXPECT_EQ(r.ports.keyboardPort->state(), MidiOutput::Open);
  EXPECT_EQ(r.ports.keyboardPort->openDeviceId(), 1);
  EXPECT_EQ(r.ports.keyboardInPort->state(), 2);
  // Input ids start at 0 for the first real device; there is no synth entry at -1 as among the
  // outputs.
  EXPECT_EQ(r.ins->openedId, 0);
  // Drops what the first opening sent, so the count below covers the reopening alone.
  r.outs->clearLog();
  r.ports.keyboardDeviceId = 0;
  openKeyboardMidiPorts(r.ports);     // reopens: the old device is silenced first
  const auto log = r.outs->log();
  // Three silencing messages (all notes off, all sound off, reset controllers) on each of 16
  // channels make 48. The first must carry id 1, the device being left, or its held notes would go
  // on sounding.
  ASSERT_EQ(log.size(), 48u);
  EXPECT_EQ(log.front().deviceId, 1);
  EXPECT_EQ(r.ports.keyboardPort->openDeviceId(), 0);
  closeKeyboardMidiPorts(r.ports);
  EXPECT_EQ(r.ports.keyboardPort->state(), MidiOutput::Closed);
  EXPECT_EQ(r.ports.keyboardInPort->state(), 0);
}

}  // namespace
