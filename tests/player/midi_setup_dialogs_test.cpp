// The device dialogs of the track panel and the keyboard over fake device lists.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "app/core_paths.h"
#include "engine/device_rig.h"
#include "engine/midi_device_choice.h"
#include "player/tracks/device_name_box.h"
#include "player/tracks/midi_setup_dialogs.h"
#include "windows/captions/caption_fit.h"

using devicetest::Rig;

namespace {
TEST(MidiSetupPlay, NewDeviceEnablesApplyCancelChangesNothing) {
  Rig r;
  readMidiDeviceChoice(r.services, r.ports);
  // Device ids start at -1 for the built-in synth, while the list starts at 0, so a list index is
  // the id plus one: device 0 is preset at index 1, and choosing index 2 applies device 1.
  r.ports.activeDeviceId = 0;
  r.ports.chosenDeviceId = 0;
  r.ports.keyboardDeviceId = -1;
  int applies = 0;
  {
    PlaybackDeviceDialog d(r.services, r.ports, [&] { ++applies; });
    ASSERT_EQ(d.midiOutCombo->count(), 3);
    EXPECT_EQ(d.midiOutCombo->currentIndex(), 1);
    d.midiOutCombo->setCurrentIndex(2);
    // The selection was already changed, so this shows that moving through the list alone writes
    // nothing to the ports.
    d.cancelButton->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  EXPECT_EQ(r.ports.activeDeviceId, 0);
  {
    PlaybackDeviceDialog d(r.services, r.ports, [&] { ++applies; });
    d.okButton->click();  // the same device: nothing to apply
  }
  EXPECT_EQ(applies, 0);
  {
    PlaybackDeviceDialog d(r.services, r.ports, [&] { ++applies; });
    d.midiOutCombo->setCurrentIndex(2);
    d.okButton->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  // The counter runs across all three dialogs, so only the accepted change of device called the
  // hook.
  EXPECT_EQ(applies, 1);
  EXPECT_EQ(r.ports.activeDeviceId, 1);
  EXPECT_EQ(r.ports.playbackDeviceId, 1);
  // Taking the keyboard's device enables Apply even when it is the active one.
  r.ports.keyboardDeviceId = 1;
  // Index 2 is device 1, which is already active. It is still worth applying because the keyboard
  // holds that device now.
  EXPECT_TRUE(playbackDeviceOk(r.ports, 2));
}

TEST(KeyboardDeviceDialog, TakingTheSongsDeviceAsksFirst) {
  Rig r;
  readMidiDeviceChoice(r.services, r.ports);
  r.ports.activeDeviceId = 1;
  r.ports.keyboardDeviceId = -1;
  openKeyboardMidiPorts(r.ports);
  MidiOutput& song = *r.ports.songPort;
  song.setDeviceId(1);
  ASSERT_TRUE(song.open());
  // A queued note-on (status 0x90, key 60, velocity 100) and the start put the song port into
  // Playing. Taking the device of a port in that state is what makes the dialog ask.
  song.queue(0, 0x90, 60, 100, 0);
  song.start();
  std::vector<std::string> calls;
  // The hooks only note their names. In particular "stop" leaves the song port alone, which tests
  // the dialog's own closing of it.
  KeyboardDeviceHooks hooks{[&] { calls.push_back("stop"); }, [&] { calls.push_back("instrument"); }};

  KeyboardDeviceDialog d(r.services, r.ports, hooks);
  EXPECT_EQ(d.midiOutCombo->currentIndex(), 0);  // preset from the keyboard port
  EXPECT_EQ(d.midiInCombo->count(), 1);
  d.midiOutCombo->setCurrentIndex(2);
  // The answer is set before the click because the box is answered while the click is being
  // handled.
  r.boxes->answers = {MsgResult::No};
  d.okButton->click();
  ASSERT_EQ(r.boxes->shown.size(), 1u);
  EXPECT_EQ(r.boxes->shown[0].buttons, MsgButtons::YesNo);
  // With No as the default, pressing Enter without reading leaves the song playing.
  EXPECT_EQ(r.boxes->shown[0].defaultButton, MsgResult::No);
  EXPECT_TRUE(r.boxes->shown[0].text.contains("\r\n"));
  EXPECT_EQ(song.state(), MidiOutput::Playing);
  EXPECT_EQ(r.ports.keyboardDeviceId, -1);
  // After No the dialog has changed nothing and called no hook. It is still usable, so the same
  // selection is confirmed again below.
  EXPECT_TRUE(calls.empty());

  r.boxes->answers = {MsgResult::Yes};
  d.okButton->click();
  EXPECT_EQ(song.state(), MidiOutput::Closed);  // the hook did not stop it, so the dialog did
  EXPECT_EQ(r.ports.keyboardDeviceId, 1);
  EXPECT_EQ(r.ports.keyboardPort->openDeviceId(), 1);
  EXPECT_EQ(r.ports.keyboardPort->state(), MidiOutput::Open);
  // The order counts: the song is stopped before the instrument hook runs.
  EXPECT_EQ(calls, (std::vector<std::string>{"stop", "instrument"}));
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

// OK where nothing has to stop: no question, and the song plays on.
TEST(KeyboardDeviceDialog, NothingToStopAsksNothing) {
  // songDevice and keyboardDevice are device ids, chosenIndex is a list index, so index 2 means
  // device 1. Each row lacks one condition for the question: the keyboard's choice is the built-in
  // synth, or it is the device it already has, or the song port is not playing.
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
    readMidiDeviceChoice(r.services, r.ports);
    r.ports.activeDeviceId = c.songDevice;
    r.ports.keyboardDeviceId = c.keyboardDevice;
    openKeyboardMidiPorts(r.ports);
    MidiOutput& song = *r.ports.songPort;
    // In the last row the port is never opened, so the song's device is chosen but there is no
    // playback to interrupt.
    if (c.songPlays) {
      song.setDeviceId(c.songDevice);
      ASSERT_TRUE(song.open());
      song.queue(0, 0x90, 60, 100, 0);
      song.start();
    }
    int stops = 0;
    KeyboardDeviceDialog d(r.services, r.ports, KeyboardDeviceHooks{[&] { ++stops; }, [] {}});
    d.midiOutCombo->setCurrentIndex(c.chosenIndex);
    d.okButton->click();
    EXPECT_TRUE(r.boxes->shown.empty()) << c.what;
    EXPECT_EQ(stops, 0) << c.what;
    // The song port must be exactly as it was before OK: still playing, or still closed.
    EXPECT_EQ(song.state(), c.songPlays ? MidiOutput::Playing : MidiOutput::Closed) << c.what;
    // The choice is stored even though nothing was asked: index 2 gives device 1, and index 0
    // gives -1, the built-in synth.
    EXPECT_EQ(r.ports.keyboardDeviceId, c.chosenIndex - 1) << c.what;
    EXPECT_EQ(d.result(), QDialog::Accepted) << c.what;
  }
}

TEST(KeyboardDeviceDialog, OtherDeviceNeedsNoQuestion) {
  Rig r;
  readMidiDeviceChoice(r.services, r.ports);
  // The song is on the built-in synth and the keyboard takes device 0, so the two do not meet. The
  // hooks are left empty.
  r.ports.activeDeviceId = -1;
  KeyboardDeviceDialog d(r.services, r.ports, {});
  d.midiOutCombo->setCurrentIndex(1);
  d.okButton->click();
  EXPECT_TRUE(r.boxes->shown.empty());
  EXPECT_EQ(r.ports.keyboardDeviceId, 0);
  // A new dialog must start from the stored choice: device 0 is at index 1.
  KeyboardDeviceDialog again(r.services, r.ports, {});
  EXPECT_EQ(again.midiOutCombo->currentIndex(), 1);
  again.cancelButton->click();
  EXPECT_EQ(again.result(), QDialog::Rejected);
}

}  // namespace

TEST(MidiSetupPlay, TheChosenDeviceShowsWholeAndOnlyANameThatCannotFitIsElidedInTheMiddle) {
  const QString longName =
      QStringLiteral("USB MIDI Interface of a maker who names everything at length: MIDI port 1 of 4 (hw:3,0,0)");
  Rig r({"Built-in Synth (FluidSynth GM)", "Synth", longName});
  readMidiDeviceChoice(r.services, r.ports);
  r.services.settings().tooltipsOn = true;
  r.ports.activeDeviceId = -1;
  PlaybackDeviceDialog d(r.services, r.ports, {});
  auto* box = qobject_cast<DeviceNameBox*>(d.midiOutCombo);
  ASSERT_NE(box, nullptr);
  QStyleOptionComboBox opt;
  // The style works out the edit field from the widget's own size, font and state, so the option
  // is filled from the box first. The room is that field's width less 2 pixels.
  opt.initFrom(box);
  const int room = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width() - 2;

  // Both of these names must be shown whole. The font may be reduced to make a name fit, but not
  // below kSmallestCaptionPt, and a name shown whole needs no tip.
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
  // Once a name has to be cut, it is shown in the list's own font and not in a reduced one.
  EXPECT_EQ(box->shownFont(), box->font());
  // Cutting in the middle keeps both the maker's name and the port number at the end, which tell
  // similar devices apart. The ellipsis character U+2026 marks the gap.
  EXPECT_TRUE(box->shownText().startsWith("USB MIDI"));
  EXPECT_TRUE(box->shownText().endsWith("0,0)"));
  EXPECT_TRUE(box->shownText().contains(QChar(0x2026)));
  EXPECT_LE(QFontMetrics(box->shownFont()).horizontalAdvance(box->shownText()), room);
  EXPECT_TRUE(box->nameTip().startsWith(longName));
  EXPECT_TRUE(box->nameTip().contains(box->toolTip().trimmed()));  // its own tooltip kept after the name
}

// Without an input device the keyboard dialog's input list says so and why, in the language of
// the moment (a switch of language shows at the next opening), and shows it whole: in full, or
// cut after a whole word with the whole sentence in its tooltip; the open list shows it in full.
TEST(KeyboardDeviceDialog, NoInputSaysWhyInTheCurrentLanguageAndWhole) {
  struct Case {
    const char* lang;
    MidiInAbsence absence;
    const char* text;
  };
  const Case cases[] = {
      {"EN", MidiInAbsence::NoSequencer, "(no MIDI input: the MIDI sequencer (ALSA) is missing)"},
      {"EN", MidiInAbsence::NoSender, "(no MIDI input: no device that sends MIDI is connected)"},
      {"IT", MidiInAbsence::NoSequencer, "(nessun ingresso MIDI: manca il sequencer MIDI (ALSA))"},
      {"IT", MidiInAbsence::NoSender, "(nessun ingresso MIDI: nessun dispositivo che invia MIDI è collegato)"},
  };
  // The first list holds the outputs; the second, empty one leaves the keyboard dialog without
  // inputs. The rig is shared by all cases, so each language switch happens in a program that is
  // already running.
  Rig r({"Synth", "Port A"}, {});
  setAppDir(r.services, resolveAppDir());
  r.services.settings().tooltipsOn = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    r.ins->absence = c.absence;
    r.services.setLanguage(c.lang);  // as the language switch sets it
    // The language paths follow from the language just set, so they are rebuilt after it and
    // before the dialog asks for its text.
    buildLanguagePaths(r.services);
    readMidiDeviceChoice(r.services, r.ports);
    KeyboardDeviceDialog d(r.services, r.ports, {});
    auto* box = qobject_cast<DeviceNameBox*>(d.midiInCombo);
    ASSERT_NE(box, nullptr);
    // The explanation takes the place of a device as the only entry in the list.
    ASSERT_EQ(box->count(), 1);
    // The Italian text contains an accented letter, so the bytes are decoded as UTF-8.
    const QString whole = QString::fromUtf8(c.text);
    EXPECT_EQ(box->currentText(), whole);
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    const int room = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width() - 2;
    EXPECT_LE(QFontMetrics(box->shownFont()).horizontalAdvance(box->shownText()), room);
    EXPECT_GE(box->shownFont().pointSizeF(), kSmallestCaptionPt);
    // Whether a sentence fits depends on the font and style in use, so both outcomes are accepted
    // and each has its own checks.
    if (box->elided()) {
      // Cut after a whole word, never inside one, and the tooltip gives the sentence in full.
      QString head = box->shownText();
      ASSERT_TRUE(head.endsWith(QChar(0x2026))) << qPrintable(head);
      head.chop(1);
      // The space proves that the cut falls at the end of a word: "(no MIDI input:" followed by a
      // space begins the whole sentence, while "(no MIDI inp" followed by a space does not.
      EXPECT_TRUE(whole.startsWith(head + QLatin1Char(' '))) << qPrintable(box->shownText());
      EXPECT_TRUE(box->nameTip().startsWith(whole)) << qPrintable(box->nameTip());
    } else {
      EXPECT_EQ(box->shownText(), whole);
    }
  }
}
