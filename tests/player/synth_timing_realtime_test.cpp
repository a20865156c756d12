// A click track played in real time through the song engine, the song port and the built-in synth
// into a WAV file: every click sounds within a 64-sample block of its due sample, across two tempo
// changes and a speed change made while it plays, with no drift, also while every core is busy.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>

#include "platform/midi_synth.h"
#include "platform/synth_engine.h"
#include "support/audio_measure.h"
#include "support/busy_cores.h"
#include "support/smf_builder.h"
#include "tests/platform/media_wait.h"
#include "transport_rig.h"

using namespace transporttest;

namespace {
constexpr int kClicks = 31;         // one every 100 ms from 0 to 3000 ms
constexpr int kSpeedValue = 50;     // 1.5 times as fast, from about the middle

// Division 480. 120 bpm until 1000 ms, 150 bpm until 2000 ms, then 80 bpm: the clicks lie 96, 120
// and 64 ticks apart, so that they keep 100 ms apart in time.
QByteArray clickTrack() {
  qvtest::TrackBytes tempo;
  tempo.tempo(0, 500000).tempo(960, 400000).tempo(1200, 750000).end(0);
  qvtest::TrackBytes clicks;
  uint32_t delta = 0;
  for (int i = 0; i < kClicks; ++i) {
    clicks.on(delta, 10, 76, 120).off(24, 10, 76);  // hi wood block: one sharp strike
    const int ms = (i + 1) * 100;
    delta = (ms <= 1000 ? 96 : ms <= 2000 ? 120 : 64) - 24;
  }
  clicks.end(0);
  QByteArray song = qvtest::header(1, 2, 480);
  song += qvtest::chunk("MTrk", tempo.data);
  song += qvtest::chunk("MTrk", clicks.data);
  return song;
}

void playClickTrack(bool busy, double limitFrames) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  const QString wav = qvtest::tempPath(busy ? "clicks-busy.wav" : "clicks.wav");
  SynthEngineOptions o;
  o.driver = "file:" + wav;
  o.releaseAfterMs = 200;
  auto engine = std::make_shared<SynthEngine>(o);
  ASSERT_TRUE(engine->waitUntilLoaded(20000));
  {
    Rig r;
    r.ports.songPort = std::make_unique<MidiOutput>(MidiOutput::Options{synthEngineDevices(engine), nullptr, true});
    r.win->trackModeOn = true;
    const QString song = writeBytes(qvtest::tempPath("clicks.mid"), clickTrack());
    r.mp().durations[song] = 3.6;
    qvtest::BusyCores cores(busy);
    ASSERT_TRUE(r.t->openMediaFile(song, OpenRequest::KeepRecentOrder, 0, false));
    ASSERT_EQ(r.t->medium(), Medium::Song);
    if (r.port().state() != MidiOutput::Playing) r.t->play();
    ASSERT_EQ(r.port().state(), MidiOutput::Playing);
    ASSERT_TRUE(mediatest::runUntil([&] { return r.port().positionMs() >= 1450; }, 10000));
    r.t->setSpeed(kSpeedValue);
    ASSERT_TRUE(mediatest::runUntil([&] { return r.port().fallenSilent() || r.port().state() != MidiOutput::Playing; }, 15000));
    r.t->stop();
  }
  ASSERT_TRUE(engine->waitUntilReleased(10000));
  const RenderedAudio audio = qvtest::readWav16(wav);
  const std::vector<int64_t> onsets = qvtest::onsetFrames(audio);
  if (onsets.size() != size_t(kClicks)) {
    std::string seen;
    for (size_t i = 0; i < onsets.size(); ++i) seen += std::to_string(onsets[i] - (i ? onsets[i - 1] : 0)) + " ";
    FAIL() << onsets.size() << " onsets, apart: " << seen;
  }

  // Before the speed change an onset lies at offset + t, after it at offset' + t / 1.5 (in frames),
  // where the two offsets meet at the block where the change took effect.
  const double perMs = audio.sampleRate / 1000.0;
  const double factor = speedFactorOf(kSpeedValue);
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::vector<double> early, late;
  for (int i = 0; i < 8; ++i) early.push_back(onsets[size_t(i)] - i * 100 * perMs);
  for (int i = kClicks - 8; i < kClicks; ++i) late.push_back(onsets[size_t(i)] - i * 100 * perMs / factor);
  const double before = median(early), after = median(late);
  const double changeFrame = (after - before / factor) / (1 - 1 / factor);
  std::vector<double> residuals;
  for (int i = 0; i < kClicks; ++i) {
    const double due = onsets[size_t(i)] < changeFrame ? before + i * 100 * perMs : after + i * 100 * perMs / factor;
    residuals.push_back(onsets[size_t(i)] - due);
    EXPECT_LE(std::fabs(residuals.back()), limitFrames) << "click " << i;
  }
  // No drift: the clicks of the last second sit where those of the first do.
  EXPECT_LE(std::fabs(median({residuals.end() - 8, residuals.end()}) - median({residuals.begin(), residuals.begin() + 8})), 64);
  ::testing::Test::RecordProperty("worst_frames", int(*std::max_element(residuals.begin(), residuals.end(),
                                                       [](double a, double b) { return std::fabs(a) < std::fabs(b); })));
}
}  // namespace

TEST(SynthTiming, EveryClickSoundsWithinABlockOfItsDueSampleAcrossTempoAndSpeedChanges) { playClickTrack(false, 64); }

TEST(SynthTiming, EveryClickSoundsWithinTwoBlocksOfItsDueSampleWhileEveryCoreIsBusy) { playClickTrack(true, 128); }
