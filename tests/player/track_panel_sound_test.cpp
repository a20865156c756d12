// What a listener hears when a channel is muted from the track panel while the song plays and
// another is transposed and applied: the song port's output, rendered through the built-in synth.
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "panel_rig.h"
#include "platform/midi_render.h"
#include "platform/midi_synth.h"
#include "support/audio_measure.h"
#include "support/smf_builder.h"

using namespace transporttest;
using qvtest::pitchHz;

namespace {
// Every half second: A4 on channel 1 for 125 ms, then E5 on channel 2 for 125 ms from 250 ms; a
// square-wave lead on both. Channel 2 sets its own volume again at 2.5 s. 4 s in all.
QString alternating(Rig& r) {
  qvtest::TrackBytes t;
  t.program(0, 1, 80).program(0, 2, 80).volume(0, 1, 100).volume(0, 2, 100);
  for (int i = 0; i < 8; ++i) {
    if (i == 5) t.volume(0, 2, 110);
    t.on(0, 1, 69).off(120, 1, 69).on(120, 2, 76).off(120, 2, 76).delta(120).raw({0x90, 0, 0});
  }
  t.end();
  const QString p = writeBytes(qvtest::tempPath("alternating.mid"), qvtest::song(1, 480, {t}));
  r.mp().durations[p] = 4.0;
  return p;
}
}  // namespace

TEST(TrackPanelSound, MutedNotesAreGoneFromTheClickAndTransposedOnesMoveFromTheApply) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  PanelRig r;
  ASSERT_TRUE(r.t->openMediaFile(alternating(r), OpenRequest::ListInRecent, 0, false));
  r.runSongTo(1000);
  r.click(2, 0);  // channel 2 off at 1 s
  r.runSongTo(2000);
  r.click(1, 1);
  r.widget().transposeBar()->setSemitones(12);
  const double applyMs = r.clock.nowNs() / 1e6;
  r.widget().applyButton()->click();
  ASSERT_TRUE(r.restartDone());
  ASSERT_EQ(r.port().state(), MidiOutput::Playing);
  // From the Apply on, song time s sounds at s + shift on the device.
  const double startMs = r.engine.startPointMs();
  const double shift = applyMs + 150 - startMs;
  r.runSongTo(4400);

  MidiOfflineRender render;
  for (const RecordedMidi& m : r.devices->log()) render.queue(m.atNs / 1000000, m.status, m.data1, m.data2, 0);
  RenderedAudio a;
  a.sampleRate = 22050;
  MidiRenderOptions o;
  o.sampleRate = 22050;
  QString error;
  ASSERT_TRUE(render.render(a, o, &error)) << error.toStdString();

  for (int k = 0; k < 8; ++k) {
    const double at = k * 500.0;
    const bool applied = at > startMs;
    if (at < 2000 || applied) {
      const double t1 = at + (applied ? shift : 0);
      EXPECT_GT(a.rms(t1 + 20, t1 + 110), 0.01) << k;
      EXPECT_NEAR(pitchHz(a, t1 + 20, t1 + 110), applied ? 880.0 : 440.0, applied ? 30.0 : 15.0) << k;
    }
    const double t2 = at + 250 + (applied ? shift : 0);
    if (at + 250 < 1000) {
      EXPECT_NEAR(pitchHz(a, t2 + 20, t2 + 110), 659.3, 20.0) << k;
    } else if (at + 250 < 2000 || applied) {
      EXPECT_LT(a.rms(t2 + 20, t2 + 110), 0.001) << k;  // muted, also after its own volume event
    }
  }
}
