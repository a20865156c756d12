// When the track panel's changes are heard, and from where Apply restarts: the song port's output,
// recorded as the device receives it and rendered through the built-in synth.
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "panel_rig.h"
#include "platform/midi_render.h"
#include "platform/midi_synth.h"
#include "support/audio_measure.h"
#include "support/smf_builder.h"

using namespace transporttest;
using qvtest::pitchHz;

namespace {

constexpr int kNotes = 24;  // every half second, 12 s

// A4 on channel 1 every half second for 120 ms, a square-wave lead; 12 s in all, so that the song
// port gets it in slices while it plays.
QString pulses(Rig& r, const std::string& lyrics = {}) {
  qvtest::TrackBytes t;
  if (!lyrics.empty()) t.meta(0, 5, lyrics).meta(0, 2, "(c) Quavermoor tests");
  t.program(0, 1, 80).volume(0, 1, 100);
  for (int i = 0; i < kNotes; ++i) t.on(0, 1, 69).off(115, 1, 69).delta(365).raw({0x90, 0, 0});
  t.end();
  const QString p = writeBytes(qvtest::tempPath("pulses.mid"), qvtest::song(1, 480, {t}));
  r.mp().durations[p] = 12.0;
  return p;
}

// Plays the song port to `ms` of its clock while the event loop runs, so that later slices of the
// song are appended as they would be.
void playTo(PanelRig& r, double ms) {
  while (r.clock.nowNs() / 1e6 < ms) {
    r.runSongTo(r.clock.nowNs() / 1e6 + 10);
    QCoreApplication::processEvents();
  }
}

RenderedAudio render(const std::vector<RecordedMidi>& log) {
  MidiOfflineRender render;
  for (const RecordedMidi& m : log) render.queue(m.atNs / 1000000, m.status, m.data1, m.data2, 0);
  RenderedAudio a;
  a.sampleRate = 22050;
  MidiRenderOptions o;
  o.sampleRate = 22050;
  QString error;
  EXPECT_TRUE(render.render(a, o, &error)) << error.toStdString();
  return a;
}

// When each note-on of channel 1 reached the device, in ms of the clock.
std::vector<double> noteOns(const std::vector<RecordedMidi>& log) {
  std::vector<double> at;
  for (const RecordedMidi& m : log)
    if (m.status == 0x90 && m.data2 > 0) at.push_back(m.atNs / 1e6);
  return at;
}

}  // namespace

TEST(SongChangesSound, ATranspositionSetWhileTheSongPlaysIsHeardFromApplyOnAndNeverBefore) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  PanelRig r;
  ASSERT_TRUE(r.t->openMediaFile(pulses(r), OpenRequest::ListInRecent, 0, false));
  playTo(r, 1000);
  r.click(1, 1);
  r.widget().transposeBar()->setSemitones(12);  // at 1 s, not applied
  playTo(r, 9200);  // past the song's first slice, between two notes: the later slices are made after the change
  const double applyMs = r.clock.nowNs() / 1e6;
  r.widget().applyButton()->click();
  ASSERT_TRUE(r.restartDone());
  ASSERT_EQ(r.port().state(), MidiOutput::Playing);
  playTo(r, 12500);

  const RenderedAudio a = render(r.devices->log());
  int before = 0, after = 0;
  for (double at : noteOns(r.devices->log())) {
    const double pitch = pitchHz(a, at + 20, at + 100);
    if (at < applyMs) {
      ++before;
      EXPECT_NEAR(pitch, 440.0, 15.0) << "note at " << at << " ms, before Apply";
    } else {
      ++after;
      EXPECT_NEAR(pitch, 880.0, 30.0) << "note at " << at << " ms, after Apply";
    }
  }
  EXPECT_EQ(before, 19);  // 0 to 9 s
  EXPECT_GE(after, 5);
}

TEST(SongChangesSound, ApplyRestartsWhereThePortIsNotWhereThePositionClockLags) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont installed";
  PanelRig r;
  ASSERT_TRUE(r.t->openMediaFile(pulses(r), OpenRequest::ListInRecent, 0, false));
  ASSERT_EQ(r.port().state(), MidiOutput::Playing);
  const double songStartMs = r.clock.nowNs() / 1e6;  // the port started the song here
  // Between two position ticks and two notes: the position clock lags the port there.
  playTo(r, 2390);
  r.click(1, 1);
  r.widget().transposeBar()->setSemitones(12);
  const double applyMs = r.clock.nowNs() / 1e6;
  r.widget().applyButton()->click();
  ASSERT_TRUE(r.restartDone());
  EXPECT_NEAR(r.engine.startPointMs(), applyMs - songStartMs, 5.0);

  // What follows sounds as the plain run would from there, 150 ms after the restart: the note due
  // at 2.5 s of the song comes 110 ms of song later.
  playTo(r, 3500);
  double next = 0;
  for (double at : noteOns(r.devices->log()))
    if (at > applyMs) {
      next = at;
      break;
    }
  ASSERT_GT(next, 0);
  EXPECT_NEAR(next - applyMs, 150 + (2500 - (applyMs - songStartMs)), 10.0);  // the device is read every 10 ms
  const RenderedAudio a = render(r.devices->log());
  EXPECT_NEAR(pitchHz(a, next + 20, next + 100), 880.0, 30.0);
}

TEST(SongChangesSound, LyricsAndCopyrightAreShownAgainAfterATracksRoundTrip) {
  PanelRig r;
  r.win->lyricsWindowShown = true;
  QStringList shown;
  QObject::connect(r.t, &PlayerTransport::songTextsCleared, [&] { shown << "cleared"; });
  QObject::connect(r.t, &PlayerTransport::songTextsRead,
                   [&](const SongTextDelivery& d) { shown << d.lyricText + "|" + d.copyrightText; });
  ASSERT_TRUE(r.t->openMediaFile(pulses(r, "Hello world"), OpenRequest::ListInRecent, 0, false));
  playTo(r, 500);
  r.win->tracksButtonClicked();  // to the media player
  r.win->tracksButtonClicked();  // and back, with the track settings kept
  ASSERT_TRUE(r.win->trackModeOn);
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_TRUE(shown.last().startsWith("Hello world")) << shown.join(" / ").toStdString();
  EXPECT_TRUE(shown.last().endsWith("(c) Quavermoor tests")) << shown.join(" / ").toStdString();
}
