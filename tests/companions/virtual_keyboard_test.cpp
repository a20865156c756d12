// The keyboard's rules without a window: held notes, channel, instrument, octave and volume, and
// the MIDI input passed through.
#include <gtest/gtest.h>

#include <map>

#include "companions/keyboard/virtual_keyboard.h"
#include "keyboard_rig.h"
#include "platform/midi_devices.h"
#include "platform/midi_out.h"

using kbtest::RecordingPort;
using kbtest::Sent;

namespace {

struct Keys {
  ManualMidiClock clock;
  RecordingPort port{&clock};
  VirtualKeyboard k{port, &clock};
  std::vector<VirtualKeyboard::Focus> focus;
  explicit Keys(KeyboardValues stored = {}) {
    k.setFocusListener([this](VirtualKeyboard::Focus f) { focus.push_back(f); });
    k.setupKey(stored);
    port.clear();
    focus.clear();
  }
};

Sent on(int ch, int note, int vel) { return Sent{uint8_t(0x90 + ch), uint8_t(note), uint8_t(vel)}; }
Sent off(int ch, int note) { return Sent{uint8_t(0x90 + ch), uint8_t(note), 0}; }
Sent pc(int ch, int p) { return Sent{uint8_t(0xC0 + ch), uint8_t(p), 0}; }

// --- notes ---

TEST(KeyboardNotes, AHeldNoteSoundsOnceAndEndsOnce) {
  Keys t;
  for (int i = 0; i < 4; ++i) t.k.pressKey(13);   // the press and three repeats of its key
  EXPECT_TRUE(t.k.lowered(13));
  t.k.allNotesOff();
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{on(0, 37, 80), off(0, 37)}));
  EXPECT_FALSE(t.k.lowered(13));
}

TEST(KeyboardNotes, OneReleaseEndsEveryNoteInPlayingOrder) {
  Keys t;
  t.k.pressKey(12);   // C
  t.k.pressKey(16);   // E
  t.k.allNotesOff();
  EXPECT_FALSE(t.k.lowered(12));
  EXPECT_FALSE(t.k.lowered(16));
  t.port.clear();
  // A, S, A again: three notes on, then three ends in the same order.
  t.k.pressKey(13);
  t.k.pressKey(15);
  t.k.pressKey(13);
  t.k.allNotesOff();
  EXPECT_EQ(t.port.sent,
            (std::vector<Sent>{on(0, 37, 80), on(0, 39, 80), on(0, 37, 80), off(0, 37), off(0, 39), off(0, 37)}));
  EXPECT_EQ(t.k.heldCount(), 0);
}

TEST(KeyboardNotes, OctaveOffsetsSpanNotesZeroToAHundred) {
  for (const auto& [slider, lowest] : {std::pair{0, 0}, std::pair{3, 36}}) {
    Keys t;
    t.k.octaveSliderChanged(slider);
    for (int i = 0; i < VirtualKeyboard::kPanels; ++i) t.k.pressKey(i);
    const std::vector<Sent> n = t.port.notes();
    ASSERT_EQ(n.size(), 65u);
    EXPECT_EQ(n.front().d1, lowest);
    EXPECT_EQ(n.back().d1, lowest + 64);
  }
}

TEST(KeyboardNotes, VolumeZeroStillListsItsSilentNotes) {
  Keys t;
  t.k.volumeSliderChanged(0);
  t.k.pressKey(20);
  EXPECT_EQ(t.port.sent.back(), on(0, 44, 0));
  EXPECT_EQ(t.k.heldCount(), 1);
}

TEST(KeyboardNotes, ANoteEndsOnTheChannelAndKeyItWasPlayedOnWhenChannelOrOctaveChange) {
  Keys t;
  t.k.pressKey(13);                  // channel 0, note 37
  t.k.channelSliderChanged(4);       // released first, on channel 0
  EXPECT_EQ(t.port.sent.at(1), off(0, 37));
  EXPECT_EQ(t.port.sent.at(2), pc(4, 4));
  t.port.clear();
  t.k.pressKey(13);   // channel 4, octave 2: note 37
  t.k.octaveSliderChanged(3);
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{on(4, 37, 80), off(4, 37)}));
  EXPECT_FALSE(t.k.lowered(13));
  t.port.clear();
  t.k.pressKey(0);   // note 36
  t.k.instrumentComboClicked(40);
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{on(4, 36, 80), off(4, 36), pc(4, 40)}));
}

TEST(KeyboardNotes, PastTheCapEveryNoteStartedStillEnds) {
  Keys t;
  for (int i = 0; i < VirtualKeyboard::kHeldCap + 40; ++i) t.k.pressKey(i % 2 ? 13 : 15);
  t.k.pressKey(30);   // a note not yet listed, beyond the cap
  t.k.allNotesOff();
  // Each note that went on has an end after its last start.
  const std::vector<Sent> n = t.port.notes();
  std::map<int, int> lastOn, lastOff;
  for (int i = 0; i < int(n.size()); ++i) (n[size_t(i)].d2 ? lastOn : lastOff)[n[size_t(i)].d1] = i + 1;
  for (const auto& [note, i] : lastOn) EXPECT_GT(lastOff[note], i) << note;
  EXPECT_EQ(t.k.heldCount(), 0);
  EXPECT_EQ(t.port.sent.back(), off(0, 54));
}

// --- channel, instrument, octave, volume ---

TEST(KeyboardChannels, FirstRunDefaults) {
  Keys t;
  const auto& c = t.k.controls();
  EXPECT_EQ(c.channelLabel, "Ch 1");
  EXPECT_EQ(c.octaveLabel, "3");
  EXPECT_EQ(c.volumeLabel, " 80");
  EXPECT_EQ(c.patch, 0);
  EXPECT_EQ(t.k.keyOctaveShift(0), 24);
  t.k.instrumentComboClicked();  // the window shown: its program again
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{pc(0, 0)}));
  t.k.pressKey(0);
  EXPECT_EQ(t.port.sent.back(), on(0, 24, 80));
}

TEST(KeyboardChannels, AChannelNeverChosenBringsItsOwnProgramAndTheDefaults) {
  Keys t;
  t.k.channelSliderChanged(5);
  const auto& c = t.k.controls();
  EXPECT_EQ(c.channelLabel, "Ch 6");
  EXPECT_EQ(c.patch, 5);  // Chorus Piano
  EXPECT_EQ(c.volume, 80);
  EXPECT_EQ(t.k.keyOctaveShift(5), 24);
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{pc(5, 5)}));
  EXPECT_EQ(t.focus.back(), VirtualKeyboard::Focus::ChannelSlider);
}

TEST(KeyboardChannels, EachChannelKeepsItsChoicesAndZeroMeansNotChosen) {
  Keys t;
  t.k.channelSliderChanged(2);
  t.k.instrumentComboClicked(56);
  t.k.volumeSliderChanged(100);
  t.k.octaveSliderChanged(1);
  t.k.channelSliderChanged(7);
  t.k.volumeSliderChanged(0);
  t.k.octaveSliderChanged(0);
  t.k.channelSliderChanged(2);
  EXPECT_EQ(t.k.controls().patch, 56);
  EXPECT_EQ(t.k.keyVelocity(), 100);
  EXPECT_EQ(t.k.controls().octave, 1);
  t.k.channelSliderChanged(7);       // volume 0 and the lowest octave read as never chosen
  EXPECT_EQ(t.k.controls().volume, 80);
  EXPECT_EQ(t.k.controls().octave, 2);
}

TEST(KeyboardChannels, LabelsWhileDraggingAndAtTheRelease) {
  Keys t;
  t.k.channelSliderScrolled(2);
  EXPECT_EQ(t.k.controls().channelLabel, " 3");
  EXPECT_EQ(t.k.keyChannel(), 2);
  t.k.channelSliderChanged(2);
  EXPECT_EQ(t.k.controls().channelLabel, "Ch 3");
  t.k.octaveSliderScrolled(1);
  EXPECT_EQ(t.k.controls().octaveLabel, " 1");
  t.k.octaveSliderChanged(1);
  EXPECT_EQ(t.k.controls().octaveLabel, "2");
  t.k.volumeSliderScrolled(7);
  EXPECT_EQ(t.k.controls().volumeLabel, " 7");
}

TEST(KeyboardChannels, ShiftBrowsesTheListSendingEachProgram) {
  Keys t;
  t.k.shiftDown();
  for (int p = 1; p <= 3; ++p) t.k.instrumentComboClicked(p);
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{pc(0, 1), pc(0, 2), pc(0, 3)}));
  EXPECT_EQ(t.focus, std::vector<VirtualKeyboard::Focus>{VirtualKeyboard::Focus::InstrumentList});
  t.k.shiftUp();
  EXPECT_FALSE(t.k.browsing());
  EXPECT_EQ(t.focus.back(), VirtualKeyboard::Focus::OctaveSlider);
}

TEST(KeyboardChannels, StoredAndSongValuesOutOfRangeAreClamped) {
  KeyboardValues bad;
  bad.volume = 500;
  bad.octave = 9;
  bad.channel = 40;
  bad.patch = 200;
  Keys t(bad);
  const KeyboardValues v = t.k.values();
  EXPECT_EQ(v.volume, 127);
  EXPECT_EQ(v.octave, 3);
  EXPECT_EQ(v.channel, 15);
  EXPECT_EQ(v.patch, 127);

  // A song's values: the channel first, which brings its own choices, then the others.
  StoredKeyboardSettings song;
  song.channel = 3;
  song.volume = 90;
  song.octave = 1;
  song.instrument = 73;
  t.k.applySongSettings(song);
  EXPECT_EQ(t.k.keyChannel(), 3);
  EXPECT_EQ(t.k.values().volume, 90);
  EXPECT_EQ(t.k.keyOctaveShift(3), 12);
  EXPECT_EQ(t.port.sent.back(), pc(3, 73));
  song = {};
  song.octave = 100;
  t.k.applySongSettings(song);
  EXPECT_EQ(t.k.values().octave, 3);
}

// --- MIDI input ---

TEST(KeyboardThru, TheKeyboardsChannelIsTakenOverTheOthersPassUnchanged) {
  Keys t;  // channel 0, offset 24
  struct Case {
    std::vector<uint8_t> in;
    std::vector<Sent> out;
    int litPanel;  // -1: none lit afterwards
  } cases[] = {
      {{0x90, 60, 100}, {{0x90, 60, 100}}, 36},
      {{0x80, 60, 0}, {{0x80, 60, 0}}, -1},
      {{0x90, 60, 0}, {{0x90, 60, 0}}, -1},
      {{0x90, 20, 100}, {{0x90, 20, 100}}, -1},  // below the lowest key
      {{0x90, 90, 100}, {{0x90, 90, 100}}, -1},  // above the highest
      {{0x91, 60, 100}, {{0x91, 60, 100}}, -1},  // another channel
      {{0xB0, 10, 64}, {}, -1},                   // no controller of the keyboard's channel goes on
      {{0xB1, 7, 100}, {{0xB1, 7, 100}}, -1},
      {{0xE0, 0, 64}, {{0xE0, 0, 64}}, -1},
  };
  for (const Case& c : cases) {
    t.port.clear();
    t.clock.advanceMs(100);
    t.k.passThrough(c.in[0], c.in[1], c.in[2]);
    EXPECT_EQ(t.port.sent, c.out) << int(c.in[0]) << " " << int(c.in[1]);
    for (int i = 0; i < VirtualKeyboard::kPanels; ++i) EXPECT_EQ(t.k.lowered(i), i == c.litPanel) << i;
  }
  EXPECT_EQ(t.k.heldCount(), 0);  // lit by the input, not held by the keys
}

TEST(KeyboardThru, ProgramAndVolumeOfTheKeyboardsChannelAreFollowed) {
  Keys t;
  t.k.passThrough(0xC0, 5, 0);
  EXPECT_EQ(t.k.controls().patch, 5);
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{pc(0, 5)}));  // once, by the list's handling
  t.port.clear();
  t.k.passThrough(0xB0, 7, 100);
  EXPECT_EQ(t.k.controls().volumeLabel, " 100");
  EXPECT_TRUE(t.port.sent.empty());
  t.k.pressKey(0);
  EXPECT_EQ(t.port.sent.back(), on(0, 24, 100));
}

TEST(KeyboardThru, LitKeysFollowTheOctaveAndAreForgottenWithTheChannel) {
  Keys t;
  t.k.passThrough(0x90, 60, 100);
  EXPECT_TRUE(t.k.lowered(36));
  t.k.octaveSliderChanged(3);   // offset 36: the sounding note sits on key 24 now
  EXPECT_TRUE(t.k.lowered(24));
  EXPECT_FALSE(t.k.lowered(36));
  t.k.channelSliderChanged(1);
  EXPECT_FALSE(t.k.lowered(24));
}

TEST(KeyboardThru, AnEchoOfWhatTheKeyboardSentIsNotSentAgain) {
  Keys t;
  // A device that is both the output and the input hands every message straight back.
  t.k.pressKey(13);
  t.clock.advanceMs(2);
  t.k.passThrough(0x90, 37, 80);
  t.k.passThrough(0x91, 50, 90);   // the player's own note: passed on
  t.clock.advanceMs(1);
  t.k.passThrough(0x91, 50, 90);   // and its echo: dropped
  EXPECT_EQ(t.port.sent, (std::vector<Sent>{on(0, 37, 80), {0x91, 50, 90}}));
  EXPECT_EQ(t.k.heldCount(), 1);
  // Later the same message is the player's again.
  t.clock.advanceMs(500);
  t.k.passThrough(0x91, 50, 90);
  EXPECT_EQ(t.port.sent.size(), 3u);
}

TEST(KeyboardThru, OnTheBuiltInSynthNothingIsTakenForAnEcho) {
  struct SynthPort : RecordingPort {
    bool mayEcho() const override { return false; }
  } port;
  VirtualKeyboard k(port);
  for (int i = 0; i < 3; ++i) k.passThrough(0x91, 50, 90);   // a fast repeated note of the player's
  EXPECT_EQ(port.sent.size(), 3u);
}

}  // namespace

namespace {

TEST(KeyboardPortOfTheRun, SendsWhileOpenDropsWhileClosedAndOnlyOtherDevicesMayEcho) {
  ManualMidiClock clock;
  auto devices = std::make_shared<FakeMidiOutDevices>(QStringList{"Synth", "Port 0"}, &clock);
  MidiOutput out(MidiOutput::Options{devices, &clock, false});
  MidiOutput* current = nullptr;
  MidiOutputKeyboardPort port([&] { return current; });
  port.send(0x90, 60, 100);  // no port yet
  current = &out;
  port.send(0x90, 60, 100);  // closed
  EXPECT_EQ(devices->logSize(), 0u);
  out.setDeviceId(-1);
  ASSERT_TRUE(out.open());
  port.send(0x90, 60, 100);
  EXPECT_EQ(devices->logSize(), 1u);
  EXPECT_FALSE(port.mayEcho());
  out.close();
  out.setDeviceId(0);
  ASSERT_TRUE(out.open());
  EXPECT_TRUE(port.mayEcho());
}

}  // namespace
