// A song read from a file, queued by the song engine and rendered through the built-in synth:
// what a listener hears, measured.
#include <gtest/gtest.h>

#include <cmath>

#include "app/services.h"
#include "engine/channel_state_ops.h"
#include "engine/song_engine.h"
#include "fakes/fakes.h"
#include "formats/midi_file.h"
#include "platform/midi_render.h"
#include "platform/midi_synth.h"
#include "support/audio_measure.h"
#include "support/smf_builder.h"

namespace {

using qvtest::pitchHz;

// Channel 1 holds A4 for the first second, channel 2 holds A4 from 1.5 s to 2.5 s; both on a
// square-wave lead, whose fundamental is easy to find.
QByteArray twoChannelSong() {
  qvtest::TrackBytes t;
  t.program(0, 1, 80).program(0, 2, 80);
  t.on(0, 1, 69).off(960, 1, 69);        // 480 ticks a quarter at 120 bpm: 960 ticks = 1 s
  t.on(480, 2, 69).off(960, 2, 69);
  t.end();
  return qvtest::song(1, 480, {t});
}

struct Rendered {
  RenderedAudio audio;
  QString error;
};

Rendered render(const std::function<void(ChannelStateTable&)>& change) {
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  MidiPorts ports;
  SongEngine engine(services, ports);
  EXPECT_TRUE(engine.loadBytes(twoChannelSong()));
  change(engine.channels());
  MidiOfflineRender port;
  engine.queueTo(port, SongQueue::Request{true});
  Rendered r;
  r.audio.sampleRate = 22050;
  MidiRenderOptions o;
  o.sampleRate = 22050;
  if (!port.render(r.audio, o, &r.error)) r.audio.left.clear();
  return r;
}

TEST(SongRender, MutedChannelIsAbsentAndTransposedNotesMove) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  // Queued from a start point of 0, the song sounds 150 ms after the port starts.
  const Rendered plain = render([](ChannelStateTable&) {});
  ASSERT_FALSE(plain.audio.left.empty()) << plain.error.toStdString();
  EXPECT_GT(plain.audio.rms(400, 900), 0.01);    // channel 1
  EXPECT_GT(plain.audio.rms(1900, 2400), 0.01);  // channel 2
  EXPECT_NEAR(pitchHz(plain.audio, 400, 900), 440.0, 15.0);

  const Rendered muted = render([](ChannelStateTable& cs) { cs.channel(2).muted = true; });
  EXPECT_GT(muted.audio.rms(400, 900), 0.01);
  EXPECT_LT(muted.audio.rms(1900, 2400), 0.001);

  const Rendered up = render([](ChannelStateTable& cs) { cs.channel(1).transposeSemitones = 12; });
  EXPECT_NEAR(pitchHz(up.audio, 400, 900), 880.0, 30.0);
  EXPECT_NEAR(pitchHz(up.audio, 1900, 2400), 440.0, 15.0);  // channel 2 untouched
}

}  // namespace
