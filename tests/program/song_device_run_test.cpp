// The whole program on two output devices, the built-in synth and an outside one, each with its
// own power-on values: the song's device changed from the track panel while a song plays (MIDI
// Out, a device, OK, Apply), and what each device is sent.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

#include "player/mainwindow/main_window.h"
#include "player/tracks/main_track_panel.h"
#include "player/tracks/midi_setup_dialogs.h"
#include "player/tracks/track_panel_widget.h"
#include "engine/song_engine.h"
#include "player/transport/player_transport.h"
#include "program_run.h"
#include "support/smf_builder.h"

namespace {
constexpr int kBuiltInSynth = -1;
constexpr int kOutside = 0;
constexpr int kReverb = 91;
constexpr int kSynthReverb = 0;  // the built-in synth's reverb at power-on; the outside device has General MIDI's 40

struct TwoDevices : FakeDeviceProgram {
  explicit TwoDevices(int songDevice) {
    out->names = {"Fake Synth", "Fake Outside"};
    ControllerValues synth = generalMidiPowerOnControllers();
    synth[kReverb] = kSynthReverb;
    out->powerOnOf[kBuiltInSynth] = synth;
    services.saveSetting("MidiOut", "DEVQM_A", QString::number(kBuiltInSynth));
    services.saveSetting("MidiOut", "DEVQM_B", QString::number(songDevice));
    services.saveSetting("UserDef", "SWEDIT", "-1");
    start({});
  }
  MainWindow& window() { return *program->mainWindow(); }
  bool open(const QString& song) {
    program->openMediaFile(song, OpenRequest::ListInRecent, 0, false);
    return transport().currentFile() == song && transport().medium() == Medium::Song;
  }
  PlayerTransport& transport() { return *program->transport(); }
  TrackPanelWidget& panel() { return *window().trackPanel()->widget(); }

  // MIDI Out, the device chosen in the dialog, OK; `meanwhile` runs while the dialog is open.
  void chooseSongDevice(int device, const std::function<void()>& meanwhile = {}) {
    bool answered = false;
    QMetaObject::invokeMethod(
        &window(),
        [&] {
          auto* d = qobject_cast<PlaybackDeviceDialog*>(QApplication::activeModalWidget());
          if (!d) return;
          if (meanwhile) meanwhile();
          d->midiOutCombo->setCurrentIndex(device + 1);
          d->okButton->click();
          answered = true;
        },
        Qt::QueuedConnection);
    panel().midiOutButton()->click();
    EXPECT_TRUE(answered);
  }
  size_t notesOn(int device) const { return notesOf(device).size(); }
  std::vector<int> notesOf(int device) const {
    std::vector<int> n;
    for (const RecordedMidi& m : out->log())
      if (m.deviceId == device && m.status == 0x90 && m.data2 > 0) n.push_back(m.data1);
    return n;
  }
  bool restarted() { return !transport().busy() && ports().songPort->state() == MidiOutput::Playing; }
  // The reverb values the device got on channel 1, in order.
  std::vector<int> reverbsOn(int device) const {
    std::vector<int> v;
    for (const RecordedMidi& m : out->log())
      if (m.deviceId == device && m.status == 0xB0 && m.data1 == kReverb) v.push_back(m.data2);
    return v;
  }
};

// `count` notes of `note` every `stepTicks` (480 a half second); the song sets its reverb only
// from note `reverbFrom` on (the thirteenth unless told).
QString songOf(FakeDeviceProgram& p, const QString& name, int note, int count = 16, int stepTicks = 480,
               int reverbFrom = 12) {
  qvtest::TrackBytes t;
  t.program(0, 1, 0);
  const uint32_t held = uint32_t(stepTicks / 2), rest = uint32_t(stepTicks) - held;
  for (int i = 0; i < count; ++i) {
    uint32_t gap = i == 0 ? 0 : rest;
    if (i == reverbFrom) {
      t.msg(gap, 0xB0, kReverb, 100);
      gap = 0;
    }
    t.on(gap, 1, note).off(held, 1, note);
  }
  t.end(rest);
  const QString path = qvtest::tempPath("device/" + name);
  qvtest::writeFile(path, qvtest::song(1, 480, {t}));
  p.playable(path, double(count) * stepTicks / 960.0);
  return path;
}
QString lateReverbSong(FakeDeviceProgram& p) { return songOf(p, "late-reverb.mid", 60); }

// Both ways between the two devices, with the reverb the new one must start from.
struct DeviceChange {
  const char* what;
  int from, to, reverb;
};
constexpr DeviceChange kDeviceChanges[] = {
    {"from the outside device to the built-in synth", kOutside, kBuiltInSynth, kSynthReverb},
    {"from the built-in synth to the outside device", kBuiltInSynth, kOutside, 40},
};
}  // namespace

// Until the song sets its own reverb, the restart on the new device gives it that device's
// power-on value, whichever way the device changes.
TEST(SongDevice, ApplyOnAnotherDeviceRestoresThatDevicesPowerOnValues) {
  for (const DeviceChange& c : kDeviceChanges) {
    TwoDevices p(c.from);
    ASSERT_TRUE(p.open(lateReverbSong(p))) << c.what;
    p.window().playButtonClicked();
    ASSERT_TRUE(qvtest::waitUntil([&] { return p.notesOn(c.from) > 0; })) << c.what;
    p.chooseSongDevice(c.to);
    ASSERT_TRUE(p.panel().applyButton()->isEnabled()) << c.what;
    p.panel().applyButton()->click();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !p.reverbsOn(c.to).empty(); })) << c.what;
    EXPECT_EQ(p.reverbsOn(c.to).front(), c.reverb) << c.what;
    EXPECT_EQ(p.ports().songPort->openDeviceId(), c.to) << c.what;
    ASSERT_TRUE(qvtest::waitUntil([&] { return !p.transport().busy(); })) << c.what;
    p.transport().stop();
  }
}

// A device chosen in the track panel while the song is stopped, and no Apply: Play queues the song
// for the device chosen, which gets its own power-on values and every note; the old one nothing.
TEST(SongDevice, PlayAfterStopQueuesForTheDeviceChosenWithoutApply) {
  for (const DeviceChange& c : kDeviceChanges) {
    TwoDevices p(c.from);
    ASSERT_TRUE(p.open(lateReverbSong(p))) << c.what;
    p.window().playButtonClicked();
    ASSERT_TRUE(qvtest::waitUntil([&] { return p.notesOn(c.from) > 0; })) << c.what;
    p.window().stopButtonClicked();
    ASSERT_TRUE(qvtest::waitUntil([&] { return p.transport().state() == TransportState::Stopped; })) << c.what;
    const size_t oldHeard = p.notesOn(c.from);
    p.chooseSongDevice(c.to);
    p.window().playButtonClicked();
    ASSERT_TRUE(qvtest::waitUntil([&] { return p.notesOn(c.to) > 0; })) << c.what;
    ASSERT_FALSE(p.reverbsOn(c.to).empty()) << c.what;
    EXPECT_EQ(p.reverbsOn(c.to).front(), c.reverb) << c.what;
    EXPECT_EQ(p.ports().songPort->openDeviceId(), c.to) << c.what;
    EXPECT_EQ(p.notesOn(c.from), oldHeard) << c.what;
    p.transport().stop();
  }
}

// The dialog stays open while the song plays on: whatever happened meanwhile, Apply plays the song
// loaded then on the device chosen, and the old device hears nothing more.
TEST(SongDevice, TheDialogOpenWhileTheSongEndsOrAnotherOpens) {
  struct Case {
    const char* what;
    bool anotherOpens;
  } cases[] = {{"the song ends", false}, {"another song opens", true}};
  for (const Case& c : cases) {
    TwoDevices p(kOutside);
    const QString first = songOf(p, "short.mid", 60, 2, 240);  // half a second
    const QString other = songOf(p, "other.mid", 72);
    ASSERT_TRUE(p.open(first)) << c.what;
    p.window().playButtonClicked();
    ASSERT_TRUE(qvtest::waitUntil([&] { return p.notesOn(kOutside) > 0; })) << c.what;
    p.chooseSongDevice(kBuiltInSynth, [&] {
      if (c.anotherOpens)
        EXPECT_TRUE(p.open(other)) << c.what;
      else
        EXPECT_TRUE(qvtest::waitUntil([&] { return p.transport().state() == TransportState::Stopped; })) << c.what;
    });
    const size_t oldHeard = p.notesOn(kOutside);
    ASSERT_TRUE(p.panel().applyButton()->isEnabled()) << c.what;
    p.panel().applyButton()->click();
    ASSERT_TRUE(qvtest::waitUntil([&] { return p.restarted() && p.notesOn(kBuiltInSynth) > 0; })) << c.what;
    EXPECT_EQ(p.notesOf(kBuiltInSynth).front(), c.anotherOpens ? 72 : 60) << c.what;
    EXPECT_EQ(p.notesOn(kOutside), oldHeard) << c.what;
    p.transport().stop();
  }
}

// A seek restarts the song on the device chosen; Apply given while that restart is still under way
// is ignored, and the song is started once, from the seek's place.
TEST(SongDevice, ApplyWhileASeekRestartsTheSongIsIgnored) {
  TwoDevices p(kOutside);
  ASSERT_TRUE(p.open(lateReverbSong(p)));
  p.window().playButtonClicked();
  ASSERT_TRUE(qvtest::waitUntil([&] { return p.notesOn(kOutside) > 0; }));
  p.chooseSongDevice(kBuiltInSynth);
  PlayerTransport& t = p.transport();
  t.sliderPressed(0);
  t.sliderReleased(t.sliderMaximum() / 2);
  p.panel().applyButton()->click();
  ASSERT_TRUE(qvtest::waitUntil([&] { return p.restarted() && p.notesOn(kBuiltInSynth) > 0; }));
  // One restart: one prelude, the song's own reverb still to come.
  EXPECT_EQ(p.reverbsOn(kBuiltInSynth), std::vector<int>{kSynthReverb});
  EXPECT_NEAR(p.program->songEngine().startPointMs(), t.lengthMs() / 2, t.lengthMs() / 20);
  t.stop();
}

// A device changed while a long song is still being queued: the restart queues it afresh for the
// new device, and nothing of the pass given up reaches the new queue.
TEST(SongDevice, DeviceChangedWhileALongQueueIsBuilt) {
  TwoDevices p(kOutside);
  // The song's own reverb comes half way through (about four minutes in), so that the restart's
  // prelude gives the new device's power-on value however long a loaded machine takes to Apply.
  ASSERT_TRUE(p.open(songOf(p, "long.mid", 64, 60000, 8, 30000)));
  p.window().playButtonClicked();
  SongEngine& engine = p.program->songEngine();
  ASSERT_TRUE(engine.filling());
  p.chooseSongDevice(kBuiltInSynth);
  p.panel().applyButton()->click();
  ASSERT_TRUE(qvtest::waitUntil([&] { return p.restarted() && !p.reverbsOn(kBuiltInSynth).empty(); }));
  EXPECT_EQ(p.reverbsOn(kBuiltInSynth).front(), kSynthReverb);
  ASSERT_TRUE(qvtest::waitUntil([&] { return !engine.filling(); }, 30000));
  EXPECT_EQ(p.ports().songPort->rejectedCount(), 0);
  EXPECT_EQ(p.ports().songPort->openDeviceId(), kBuiltInSynth);
  p.transport().stop();
}

// One song after another, the device changed between them (MIDI Out, a device, OK, then another
// song opened): what an earlier song set on a device goes back to that device's own power-on value
// before the next song's first note there, and a device that was sent nothing is sent nothing.
TEST(SongDevice, ASongAfterAnotherStartsFromThePowerOnValuesOfTheDeviceThatPlaysIt) {
  for (const DeviceChange& c : kDeviceChanges) {
    TwoDevices p(c.to);
    const QString reverbAtOnce = songOf(p, "reverb-at-once.mid", 60, 4, 480, 0);
    const QString plain = songOf(p, "no-reverb.mid", 64, 4, 480, 4);
    ASSERT_TRUE(p.open(reverbAtOnce)) << c.what;
    p.window().playButtonClicked();
    ASSERT_TRUE(qvtest::waitUntil([&] { return p.notesOn(c.to) > 0; })) << c.what;
    ASSERT_EQ(p.reverbsOn(c.to), std::vector<int>{100}) << c.what;

    p.chooseSongDevice(c.from);
    ASSERT_TRUE(p.open(plain)) << c.what;
    p.window().playButtonClicked();
    ASSERT_TRUE(qvtest::waitUntil([&] { return p.notesOn(c.from) > 0; })) << c.what;
    EXPECT_TRUE(p.reverbsOn(c.from).empty()) << c.what;

    p.chooseSongDevice(c.to);
    const size_t heard = p.notesOn(c.to);
    ASSERT_TRUE(p.open(plain)) << c.what;
    p.window().playButtonClicked();
    ASSERT_TRUE(qvtest::waitUntil([&] { return p.notesOn(c.to) > heard; })) << c.what;
    // Back at the device's own value, and before the song's first note there.
    EXPECT_EQ(p.reverbsOn(c.to), (std::vector<int>{100, c.reverb})) << c.what;
    const std::vector<RecordedMidi> log = p.out->log();
    size_t reverbAt = 0, noteAt = 0, notes = 0;
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i].deviceId != c.to) continue;
      if (log[i].status == 0xB0 && log[i].data1 == kReverb) reverbAt = i;
      if (log[i].status == 0x90 && log[i].data2 > 0 && ++notes == heard + 1) noteAt = i;
    }
    EXPECT_LT(reverbAt, noteAt) << c.what;
    EXPECT_TRUE(p.reverbsOn(c.from).empty()) << c.what;
    p.transport().stop();
  }
}
