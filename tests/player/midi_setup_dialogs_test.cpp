// The device dialogs of the track panel and the keyboard over fake device lists.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "engine/device_rig.h"
#include "engine/midi_device_choice.h"
#include "app/captions/caption_fit.h"
#include "player/tracks/device_name_box.h"
#include "player/tracks/midi_setup_dialogs.h"

using devicetest::Rig;

namespace {
TEST(MidiSetupPlay, NewDeviceEnablesApplyCancelChangesNothing) {
  Rig r;
  Scan_MIDI_Devices(r.tm, r.ports);
  r.ports.ActiveDeviceId = 0;
  r.ports.ChosenDeviceId = 0;
  r.ports.KeyboardDeviceId = -1;
  int applies = 0;
  {
    MIDISetupPlay d(r.tm, r.ports, [&] { ++applies; });
    ASSERT_EQ(d.ComboMidiOut->count(), 3);
    EXPECT_EQ(d.ComboMidiOut->currentIndex(), 1);
    d.ComboMidiOut->setCurrentIndex(2);
    d.CmdCancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  EXPECT_EQ(r.ports.ActiveDeviceId, 0);
  {
    MIDISetupPlay d(r.tm, r.ports, [&] { ++applies; });
    d.CmdOk->click();  // the same device: nothing to apply
  }
  EXPECT_EQ(applies, 0);
  {
    MIDISetupPlay d(r.tm, r.ports, [&] { ++applies; });
    d.ComboMidiOut->setCurrentIndex(2);
    d.CmdOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  EXPECT_EQ(applies, 1);
  EXPECT_EQ(r.ports.ActiveDeviceId, 1);
  EXPECT_EQ(r.ports.PlaybackDeviceId, 1);
  // Taking the keyboard's device enables Apply even when it is the active one.
  r.ports.KeyboardDeviceId = 1;
  EXPECT_TRUE(Playback_Device_Ok(r.ports, 2));
}

TEST(MIDISetupForm, TakingTheSongsDeviceAsksFirst) {
  Rig r;
  Scan_MIDI_Devices(r.tm, r.ports);
  r.ports.ActiveDeviceId = 1;
  r.ports.KeyboardDeviceId = -1;
  Open_Keyboard_MIDI_Ports(r.ports);
  MidiOutput& song = *r.ports.SongPort;
  song.setDeviceId(1);
  ASSERT_TRUE(song.open());
  song.queue(0, 0x90, 60, 100, 0);
  song.start();
  std::vector<std::string> calls;
  KeyboardDeviceHooks hooks{[&] { calls.push_back("stop"); }, [&] { calls.push_back("instrument"); }};

  MIDISetupForm d(r.tm, r.ports, hooks);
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
  EXPECT_EQ(r.ports.KeyboardDeviceId, -1);
  EXPECT_TRUE(calls.empty());

  r.boxes->answers = {MsgResult::Yes};
  d.CmdOk->click();
  EXPECT_EQ(song.state(), MidiOutput::Closed);  // the hook did not stop it, so the dialog did
  EXPECT_EQ(r.ports.KeyboardDeviceId, 1);
  EXPECT_EQ(r.ports.KeyboardPort->openDeviceId(), 1);
  EXPECT_EQ(r.ports.KeyboardPort->state(), MidiOutput::Open);
  EXPECT_EQ(calls, (std::vector<std::string>{"stop", "instrument"}));
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

// OK where nothing has to stop: no question, and the song plays on.
TEST(MIDISetupForm, NothingToStopAsksNothing) {
  struct Case {
    const char* what;
    int songDevice, keyboardDevice, chosenIndex;
    bool songPlays;
  } cases[] = {
      {"both on the built-in synth, nothing changed", -1, -1, 0, true},
      {"the keyboard moves to the built-in synth the song plays on", -1, 0, 0, true},
      {"the keyboard already shares the song's outside device", 1, 1, 2, true},
      {"the song's outside device, with the song port closed", 1, -1, 2, false},
  };
  for (const Case& c : cases) {
    Rig r;
    Scan_MIDI_Devices(r.tm, r.ports);
    r.ports.ActiveDeviceId = c.songDevice;
    r.ports.KeyboardDeviceId = c.keyboardDevice;
    Open_Keyboard_MIDI_Ports(r.ports);
    MidiOutput& song = *r.ports.SongPort;
    if (c.songPlays) {
      song.setDeviceId(c.songDevice);
      ASSERT_TRUE(song.open());
      song.queue(0, 0x90, 60, 100, 0);
      song.start();
    }
    int stops = 0;
    MIDISetupForm d(r.tm, r.ports, KeyboardDeviceHooks{[&] { ++stops; }, [] {}});
    d.ComboMidiOut->setCurrentIndex(c.chosenIndex);
    d.CmdOk->click();
    EXPECT_TRUE(r.boxes->shown.empty()) << c.what;
    EXPECT_EQ(stops, 0) << c.what;
    EXPECT_EQ(song.state(), c.songPlays ? MidiOutput::Playing : MidiOutput::Closed) << c.what;
    EXPECT_EQ(r.ports.KeyboardDeviceId, c.chosenIndex - 1) << c.what;
    EXPECT_EQ(d.result(), QDialog::Accepted) << c.what;
  }
}

TEST(MIDISetupForm, OtherDeviceNeedsNoQuestion) {
  Rig r;
  Scan_MIDI_Devices(r.tm, r.ports);
  r.ports.ActiveDeviceId = -1;
  MIDISetupForm d(r.tm, r.ports, {});
  d.ComboMidiOut->setCurrentIndex(1);
  d.CmdOk->click();
  EXPECT_TRUE(r.boxes->shown.empty());
  EXPECT_EQ(r.ports.KeyboardDeviceId, 0);
  MIDISetupForm again(r.tm, r.ports, {});
  EXPECT_EQ(again.ComboMidiOut->currentIndex(), 1);
  again.CmdCancel->click();
  EXPECT_EQ(again.result(), QDialog::Rejected);
}

}  // namespace

TEST(MidiSetupPlay, TheChosenDeviceShowsWholeAndOnlyANameThatCannotFitIsElidedInTheMiddle) {
  const QString longName =
      QStringLiteral("USB MIDI Interface of a maker who names everything at length: MIDI port 1 of 4 (hw:3,0,0)");
  Rig r({"Built-in Synth (FluidSynth GM)", "Synth", longName});
  Scan_MIDI_Devices(r.tm, r.ports);
  r.tm.config.TooltipsOn = true;
  r.ports.ActiveDeviceId = -1;
  MIDISetupPlay d(r.tm, r.ports, {});
  auto* box = qobject_cast<DeviceNameBox*>(d.ComboMidiOut);
  ASSERT_NE(box, nullptr);
  QStyleOptionComboBox opt;
  opt.initFrom(box);
  const int room = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width() - 2;

  for (int i = 0; i < 2; ++i) {
    box->setCurrentIndex(i);
    EXPECT_FALSE(box->elided()) << i;
    EXPECT_EQ(box->shownText(), box->currentText());
    EXPECT_LE(QFontMetrics(box->shownFont()).horizontalAdvance(box->shownText()), room) << qPrintable(box->currentText());
    EXPECT_GE(box->shownFont().pointSizeF(), kSmallestCaptionPt);
    EXPECT_TRUE(box->nameTip().isEmpty());
  }
  // The short name in the list's own font.
  box->setCurrentIndex(1);
  EXPECT_EQ(box->shownFont(), box->font());

  box->setCurrentIndex(2);
  EXPECT_TRUE(box->elided());
  EXPECT_EQ(box->shownFont(), box->font());
  EXPECT_TRUE(box->shownText().startsWith("USB MIDI"));
  EXPECT_TRUE(box->shownText().endsWith("0,0)"));
  EXPECT_TRUE(box->shownText().contains(QChar(0x2026)));
  EXPECT_LE(QFontMetrics(box->shownFont()).horizontalAdvance(box->shownText()), room);
  EXPECT_TRUE(box->nameTip().startsWith(longName));
  EXPECT_TRUE(box->nameTip().contains(box->toolTip().trimmed()));  // its own tooltip kept after the name
}
