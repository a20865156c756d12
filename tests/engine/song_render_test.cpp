// A song read from a file, queued by the song engine and rendered through the built-in synth:
// what a listener hears, measured.
#include <gtest/gtest.h>

#include <cmath>

#include "app/techmod2.h"
#include "engine/channel_state_ops.h"
#include "engine/song_queue.h"
#include "platform/midi_file.h"
#include "platform/midi_render.h"
#include "platform/midi_synth.h"
#include "support/smf_builder.h"

namespace {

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

// The fundamental in Hz over [fromMs, toMs), by autocorrelation; 0 for silence.
double pitchHz(const RenderedAudio& a, double fromMs, double toMs) {
  const size_t from = size_t(fromMs * a.sampleRate / 1000), to = size_t(toMs * a.sampleRate / 1000);
  const int minLag = a.sampleRate / 2000, maxLag = a.sampleRate / 100;
  std::vector<double> corr(size_t(maxLag) + 1, 0.0);
  double best = 0;
  for (int lag = minLag; lag <= maxLag; ++lag) {
    double c = 0;
    for (size_t i = from; i + size_t(lag) < to; ++i) c += double(a.left[i]) * a.left[i + size_t(lag)];
    corr[size_t(lag)] = c;
    best = std::max(best, c);
  }
  if (best <= 0) return 0;
  // The first peak near the best one is the period; later ones are its multiples.
  for (int lag = minLag + 1; lag < maxLag; ++lag)
    if (corr[size_t(lag)] > 0.9 * best && corr[size_t(lag)] >= corr[size_t(lag) - 1] &&
        corr[size_t(lag)] >= corr[size_t(lag) + 1])
      return double(a.sampleRate) / lag;
  return 0;
}

struct Rendered {
  RenderedAudio audio;
  QString error;
};

Rendered render(const std::function<void(Techmod2&)>& change) {
  Techmod2 tm;
  tm.settings = std::make_unique<MemorySettingsStore>();
  Midifile song;
  const QByteArray bytes = twoChannelSong();
  EXPECT_TRUE(song.LoadBytes(bytes.constData(), bytes.size()));
  ResetChannelStateForNewSong(tm.ChannelState);
  change(tm);
  MidiOfflineRender port;
  SongQueue q(tm, song, port);
  q.QueueAllTracks(true);
  Rendered r;
  r.audio.sampleRate = 22050;
  MidiRenderOptions o;
  o.sampleRate = 22050;
  if (!port.render(r.audio, o, &r.error)) r.audio.left.clear();
  return r;
}

TEST(SongRender, MutedChannelIsAbsentAndTransposedNotesMove) {
  if (MidiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  // Queued from a start point of 0, the song sounds 150 ms after the port starts.
  const Rendered plain = render([](Techmod2&) {});
  ASSERT_FALSE(plain.audio.left.empty()) << plain.error.toStdString();
  EXPECT_GT(plain.audio.rms(400, 900), 0.01);    // channel 1
  EXPECT_GT(plain.audio.rms(1900, 2400), 0.01);  // channel 2
  EXPECT_NEAR(pitchHz(plain.audio, 400, 900), 440.0, 15.0);

  const Rendered muted = render([](Techmod2& tm) { tm.ChannelState.ChannelOn[2] = 0; });
  EXPECT_GT(muted.audio.rms(400, 900), 0.01);
  EXPECT_LT(muted.audio.rms(1900, 2400), 0.001);

  const Rendered up = render([](Techmod2& tm) { tm.ChannelState.ChannelTranspose[1] = 12; });
  EXPECT_NEAR(pitchHz(up.audio, 400, 900), 880.0, 30.0);
  EXPECT_NEAR(pitchHz(up.audio, 1900, 2400), 440.0, 15.0);  // channel 2 untouched
}

}  // namespace
