// A channel that a saved song's settings mute is silent from the song's first note: the port plays
// before the song scan has read those settings, and the device must not hear that channel meanwhile.
#include <gtest/gtest.h>

#include "app/services.h"
#include "engine/midi_ports.h"
#include "engine/song_engine.h"
#include "engine/song_scan.h"
#include "fakes/fake_midi_ports.h"
#include "platform/midi_out.h"
#include "platform/midi_render.h"
#include "platform/midi_synth.h"
#include "support/audio_measure.h"
#include "support/smf_builder.h"
#include "support/test_env.h"

namespace {

// Track 1 carries the saved settings (channel 2 muted) and a chord on channels 1 and 2 at once;
// channel 2 plays alone at 250 ms.
QByteArray savedSong(bool channel2Muted) {
  qvtest::TrackBytes t;
  if (channel2Muted) t.msg(0, 0xB0, kStoredMuteBase + 2, kStoredMuteValue);
  t.program(0, 1, 80).program(0, 2, 80).volume(0, 1, 100).volume(0, 2, 100);
  t.on(0, 1, 69).on(0, 2, 76).off(120, 1, 69).off(0, 2, 76);
  t.on(120, 2, 76).off(120, 2, 76).end(240);
  return qvtest::song(1, 480, {t});
}

}  // namespace

TEST(StoredMuteSound, AChannelTheSongsSettingsMuteIsSilentBeforeTheScanHasRun) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  for (bool muted : {true, false}) {
    Services services;
    MidiPorts ports;
    ManualMidiClock clock;
    auto devices = std::make_shared<FakeMidiOutDevices>(QStringList{QStringLiteral("Fake Synth")}, &clock);
    MidiOutput& port = putTestPorts(ports, MidiOutput::Options{devices, &clock, false});
    SongEngine engine(services, ports);
    engine.resetForNewSong();
    engine.setSongReady(false);
    ASSERT_TRUE(engine.loadBytes(savedSong(muted)));
    ASSERT_TRUE(port.open());
    engine.queue(SongQueue::Request{});
    engine.finishFilling();
    port.start();
    // The song plays; the scan has not run.
    for (int ms = 0; ms <= 600; ms += 5) {
      clock.setMs(ms);
      port.pump();
    }

    MidiOfflineRender render;
    for (const RecordedMidi& m : devices->log()) render.queue(m.atNs / 1000000, m.status, m.data1, m.data2, 0);
    RenderedAudio a;
    MidiRenderOptions o;
    o.sampleRate = a.sampleRate = 22050;
    QString error;
    ASSERT_TRUE(render.render(a, o, &error)) << error.toStdString();
    const char* label = muted ? "muted" : "not muted";
    EXPECT_GT(a.rms(20, 110), 0.01) << label;  // the chord
    if (muted) {
      EXPECT_NEAR(qvtest::pitchHz(a, 20, 110), 440.0, 15.0) << label;  // channel 1's part of it alone
      EXPECT_LT(a.rms(270, 360), 0.001) << label;
      for (const RecordedMidi& m : devices->log()) EXPECT_FALSE(m.status == 0x91 && m.data2 > 0) << "a note of channel 2";
    } else {
      EXPECT_NEAR(qvtest::pitchHz(a, 270, 360), 659.3, 20.0) << label;
    }
  }
}
