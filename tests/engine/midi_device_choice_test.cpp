#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "app/techmod2.h"
#include "engine/midi_device_choice.h"
#include "engine/midi_setup_dialogs.h"
#include "support/test_env.h"

namespace {

struct Rig {
  ManualMidiClock clock;
  std::shared_ptr<FakeMidiOutDevices> outs;
  std::shared_ptr<FakeMidiInDevices> ins;
  std::shared_ptr<FakeMidiOutDevices> songOuts;
  Techmod2 tm;
  FakeMessageBoxes* boxes = nullptr;

  explicit Rig(QStringList outNames = {"Synth", "Port A", "Port B"}, QStringList inNames = {"Keys In"}) {
    outs = std::make_shared<FakeMidiOutDevices>(outNames, &clock);
    ins = std::make_shared<FakeMidiInDevices>(inNames);
    tm.settings = std::make_unique<MemorySettingsStore>();
    auto b = std::make_unique<FakeMessageBoxes>();
    boxes = b.get();
    tm.messageBoxes = std::move(b);
    // Both output ports on one device list, as on the real system.
    tm.SongPort = std::make_unique<MidiOutput>(MidiOutput::Options{outs, &clock, false});
    tm.KeyboardPort = std::make_unique<MidiOutput>(MidiOutput::Options{outs, &clock, false});
    tm.KeyboardInPort = std::make_unique<MidiInput>(ins);
  }
  void store(const QString& key, const QString& v) { tm.SaveSetting("MidiOut", key, v); }
};

TEST(MidiDeviceChoice, NameRules) {
  struct Case {
    QStringList names;
    int keyboard, playback;
  } cases[] = {
      {{"Mapper", "SB AWE32", "SB Live! A:", "SB Live! B:"}, 1, 2},
      {{"Mapper", "SB Live! MIDI", "SB AWE64"}, 1, 1},
      {{"Mapper", "USB Keys", "Other"}, -1, -1},
      {{"Mapper", "X [620]", "Y AWE"}, 1, 1},  // the last such device before any "Live!"
  };
  for (const auto& c : cases) {
    const MidiDevicePick p = Pick_MIDI_Devices(c.names);
    EXPECT_EQ(p.aPort, c.keyboard) << c.names.join("|").toStdString();
    EXPECT_EQ(p.pick, c.playback) << c.names.join("|").toStdString();
  }
}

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
    if (!c.a.isEmpty()) r.store("DEVQM_A", c.a);
    if (!c.b.isEmpty()) r.store("DEVQM_B", c.b);
    if (!c.aName.isEmpty()) r.store("DEVQM_A_NAME", c.aName);
    if (!c.bName.isEmpty()) r.store("DEVQM_B_NAME", c.bName);
    Scan_MIDI_Devices(r.tm);
    const std::string label = (c.a + "/" + c.b + "/" + c.aName + "/" + c.bName).toStdString();
    EXPECT_FALSE(r.tm.NoMidiDevice) << label;
    EXPECT_EQ(r.tm.KeyboardDeviceId, c.keyboard) << label;
    EXPECT_EQ(r.tm.PlaybackDeviceId, c.playback) << label;
    EXPECT_EQ(r.tm.KeyboardPort->deviceId(), c.keyboard) << label;
    EXPECT_EQ(r.tm.KeyboardOutNames, (QStringList{"Synth", "Port A", "Port B"}));
    EXPECT_TRUE(r.boxes->shown.empty());
  }
}

TEST(MidiDeviceChoice, ChoiceIsFoundAgainByNameWhenNumbersChange) {
  Rig first({"Synth", "Port A", "Port B"});
  Scan_MIDI_Devices(first.tm);
  first.tm.KeyboardDeviceId = 1;
  first.tm.PlaybackDeviceId = 0;
  Save_MIDI_Device_Choice(first.tm);
  auto* stored = static_cast<MemorySettingsStore*>(first.tm.settings.get());
  EXPECT_EQ(stored->values().value("MidiOut/DEVQM_A_NAME"), "Port B");

  Rig next({"Synth", "New Port", "Port A", "Port B"});
  for (auto it = stored->values().begin(); it != stored->values().end(); ++it)
    next.tm.settings->write(it.key().section('/', 0, 0), it.key().section('/', 1), it.value());
  Scan_MIDI_Devices(next.tm);
  EXPECT_EQ(next.tm.KeyboardDeviceId, 2);
  EXPECT_EQ(next.tm.PlaybackDeviceId, 1);
}

TEST(MidiDeviceChoice, InputListAndFailure) {
  Rig noInputs({"Synth"}, {});
  Scan_MIDI_Devices(noInputs.tm);
  EXPECT_EQ(noInputs.tm.KeyboardInNames, QStringList{"Synth"});

  Rig fails;
  fails.outs->listFails = true;
  Scan_MIDI_Devices(fails.tm);
  EXPECT_TRUE(fails.tm.NoMidiDevice);
  ASSERT_EQ(fails.boxes->shown.size(), 1u);
  EXPECT_TRUE(fails.boxes->shown[0].text.contains("MIDI-ENABLED"));
  EXPECT_EQ(fails.boxes->shown[0].icon, MsgIcon::Critical);
  // Without MIDI the keyboard's ports are left alone.
  Open_Keyboard_MIDI_Ports(fails.tm);
  EXPECT_EQ(fails.tm.KeyboardPort->state(), MidiOutput::Closed);

  Rig nothing({""}, {});  // no synth and no port
  Scan_MIDI_Devices(nothing.tm);
  EXPECT_TRUE(nothing.tm.NoMidiDevice);
}

TEST(MidiDeviceChoice, KeyboardPortsOpenResetAndClose) {
  Rig r;
  Scan_MIDI_Devices(r.tm);
  r.tm.KeyboardDeviceId = 1;
  Open_Keyboard_MIDI_Ports(r.tm);
  EXPECT_EQ(r.tm.KeyboardPort->state(), MidiOutput::Open);
  EXPECT_EQ(r.tm.KeyboardPort->openDeviceId(), 1);
  EXPECT_EQ(r.tm.KeyboardInPort->state(), 2);
  EXPECT_EQ(r.ins->openedId, 0);
  r.outs->clearLog();
  r.tm.KeyboardDeviceId = 0;
  Open_Keyboard_MIDI_Ports(r.tm);  // reopens: the old device is silenced first
  const auto log = r.outs->log();
  ASSERT_EQ(log.size(), 48u);
  EXPECT_EQ(log.front().deviceId, 1);
  EXPECT_EQ(r.tm.KeyboardPort->openDeviceId(), 0);
  Close_Keyboard_MIDI_Ports(r.tm);
  EXPECT_EQ(r.tm.KeyboardPort->state(), MidiOutput::Closed);
  EXPECT_EQ(r.tm.KeyboardInPort->state(), 0);
}

TEST(MidiSetupPlay, NewDeviceEnablesApplyCancelChangesNothing) {
  Rig r;
  Scan_MIDI_Devices(r.tm);
  r.tm.ActiveDeviceId = 0;
  r.tm.ChosenDeviceId = 0;
  r.tm.KeyboardDeviceId = -1;
  int applies = 0;
  {
    MIDISetupPlay d(r.tm, [&] { ++applies; });
    ASSERT_EQ(d.ComboMidiOut->count(), 3);
    EXPECT_EQ(d.ComboMidiOut->currentIndex(), 1);
    d.ComboMidiOut->setCurrentIndex(2);
    d.CmdCancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  EXPECT_EQ(r.tm.ActiveDeviceId, 0);
  {
    MIDISetupPlay d(r.tm, [&] { ++applies; });
    d.CmdOk->click();  // the same device: nothing to apply
  }
  EXPECT_EQ(applies, 0);
  {
    MIDISetupPlay d(r.tm, [&] { ++applies; });
    d.ComboMidiOut->setCurrentIndex(2);
    d.CmdOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  EXPECT_EQ(applies, 1);
  EXPECT_EQ(r.tm.ActiveDeviceId, 1);
  EXPECT_EQ(r.tm.PlaybackDeviceId, 1);
  // Taking the keyboard's device enables Apply even when it is the active one.
  r.tm.KeyboardDeviceId = 1;
  EXPECT_TRUE(Playback_Device_Ok(r.tm, 2));
}

TEST(MIDISetupForm, TakingTheSongsDeviceAsksFirst) {
  Rig r;
  Scan_MIDI_Devices(r.tm);
  r.tm.ActiveDeviceId = 1;
  r.tm.KeyboardDeviceId = -1;
  Open_Keyboard_MIDI_Ports(r.tm);
  MidiOutput& song = *r.tm.SongPort;
  song.setDeviceId(1);
  ASSERT_TRUE(song.open());
  song.queue(0, 0x90, 60, 100, 0);
  song.start();
  std::vector<std::string> calls;
  KeyboardDeviceHooks hooks{[&] { calls.push_back("stop"); }, [&] { calls.push_back("instrument"); }};

  MIDISetupForm d(r.tm, hooks);
  EXPECT_EQ(d.ComboMidiOut->currentIndex(), 0);  // preset from the keyboard port
  EXPECT_EQ(d.ComboMidiIn->count(), 1);
  d.ComboMidiOut->setCurrentIndex(2);
  r.boxes->answers = {MsgResult::No};
  d.CmdOk->click();
  ASSERT_EQ(r.boxes->shown.size(), 1u);
  EXPECT_EQ(r.boxes->shown[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(r.boxes->shown[0].defaultButton, MsgResult::No);
  EXPECT_TRUE(r.boxes->shown[0].text.contains("\r\n"));
  EXPECT_EQ(song.state(), MidiOutput::Playing);
  EXPECT_EQ(r.tm.KeyboardDeviceId, -1);
  EXPECT_TRUE(calls.empty());

  r.boxes->answers = {MsgResult::Yes};
  d.CmdOk->click();
  EXPECT_EQ(song.state(), MidiOutput::Closed);  // the hook did not stop it, so the dialog did
  EXPECT_EQ(r.tm.KeyboardDeviceId, 1);
  EXPECT_EQ(r.tm.KeyboardPort->openDeviceId(), 1);
  EXPECT_EQ(r.tm.KeyboardPort->state(), MidiOutput::Open);
  EXPECT_EQ(calls, (std::vector<std::string>{"stop", "instrument"}));
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(MIDISetupForm, OtherDeviceNeedsNoQuestion) {
  Rig r;
  Scan_MIDI_Devices(r.tm);
  r.tm.ActiveDeviceId = -1;
  MIDISetupForm d(r.tm, {});
  d.ComboMidiOut->setCurrentIndex(1);
  d.CmdOk->click();
  EXPECT_TRUE(r.boxes->shown.empty());
  EXPECT_EQ(r.tm.KeyboardDeviceId, 0);
  MIDISetupForm again(r.tm, {});
  EXPECT_EQ(again.ComboMidiOut->currentIndex(), 1);
  again.CmdCancel->click();
  EXPECT_EQ(again.result(), QDialog::Rejected);
}

}  // namespace
