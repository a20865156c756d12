// The song port and the built-in synth in real time: the audio output released when nothing sounds
// and opened again without losing a song's start, a port that waits for its synth to load, and
// commands that act at once in the middle of a dense burst on a slow device.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <mutex>

#include "formats/midi_constants.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "platform/synth_engine.h"
#include "support/test_env.h"
#include "tests/platform/media_wait.h"

namespace {
bool haveSoundFont() { return !midiSoundFontPath().isEmpty(); }
}  // namespace

TEST(SynthEngineRealTime, TheOutputIsReleasedWhenSilentAndAQueueStartedAfterwardsLosesNothing) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  std::mutex mu;
  std::vector<int64_t> frames;
  SynthEngineOptions o;
  o.driver = "null";
  o.releaseAfterMs = 300;
  o.dispatchTap = [&](int64_t f, uint8_t s, uint8_t, uint8_t) {
    if (midi::kindOf(s) != midi::kNoteOn) return;
    std::lock_guard<std::mutex> lock(mu);
    frames.push_back(f);
  };
  auto engine = std::make_shared<SynthEngine>(o);
  ASSERT_TRUE(engine->waitUntilLoaded(20000));
  EXPECT_FALSE(engine->audioRunning());  // loaded, but nothing to play
  auto lane = engine->newLane([] {});
  std::vector<MidiQueuedMessage> q;
  for (int i = 0; i < 4; ++i) {
    q.push_back({i * 50, 0, 0x99, 42, 100, 0});
    q.push_back({i * 50 + 20, 0, 0x89, 42, 0, 0});
  }
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first run" : "after the release");
    {
      std::lock_guard<std::mutex> lock(mu);
      frames.clear();
    }
    lane->start(q.data(), q.size(), 100);
    ASSERT_TRUE(mediatest::runUntil([&] { return lane->fallenSilent(); }, 8000));
    EXPECT_TRUE(engine->audioRunning());
    lane->stop();
    ASSERT_TRUE(engine->waitUntilReleased(8000));
    std::lock_guard<std::mutex> lock(mu);
    ASSERT_EQ(frames.size(), 4u);
    // The song starts with its first note; each follows at its own time.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(double(frames[i] - frames[0]), i * 50 * 44.1, 64) << i;
  }
}

TEST(MidiOutputRealTime, APortOnASynthStillLoadingSaysSoStartsOnceReadyAndTellsWhenItFellSilent) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  SynthEngineOptions o;
  o.driver = "null";
  auto engine = std::make_shared<SynthEngine>(o);
  MidiOutput port(MidiOutput::Options{synthEngineDevices(engine), nullptr, true});
  int ready = 0, silent = 0;
  std::vector<int> reports;
  QObject::connect(&port, &MidiOutput::deviceReady, [&] { ++ready; });
  QObject::connect(&port, &MidiOutput::becameSilent, [&] { ++silent; });
  QObject::connect(&port, &MidiOutput::messagePlayed, [&](int v) { reports.push_back(v); });
  QElapsedTimer opening;
  opening.start();
  ASSERT_TRUE(port.open());
  EXPECT_LT(opening.elapsed(), 50);  // the SoundFont is not loaded by the open
  EXPECT_EQ(engine->state(), SynthEngine::State::NotLoaded);
  for (int i = 0; i < 6; ++i) {
    port.queue(i * 40, 0xC0, uint8_t(i * 8), 0, -(2000 + i * 8));
    port.queue(i * 40, 0x90, uint8_t(60 + i), 100, -101);
    port.queue(i * 40 + 30, 0x80, uint8_t(60 + i), 0, -100);
  }
  port.start();
  EXPECT_TRUE(port.deviceLoading());
  ASSERT_TRUE(mediatest::runUntil([&] { return silent == 1; }, 20000));
  EXPECT_EQ(ready, 1);
  EXPECT_FALSE(port.deviceLoading());
  ASSERT_EQ(reports.size(), 18u);
  EXPECT_EQ(reports.front(), -2000);
  EXPECT_EQ(reports.back(), -100);
  mediatest::runFor(100);
  EXPECT_EQ(silent, 1);
}

namespace {
// A dense song: `n` note-ons at the same moment, then their note-offs.
void queueBurst(MidiOutput& port, int n) {
  for (int i = 0; i < n; ++i) port.queue(0, uint8_t(0x90 | (i % 16)), uint8_t(i % 128), 100, i);
  for (int i = 0; i < n; ++i) port.queue(10, uint8_t(0x80 | (i % 16)), uint8_t(i % 128), 0, i);
}

template <class F>
double timedMs(F f) {
  QElapsedTimer t;
  t.start();
  f();
  return t.nsecsElapsed() / 1e6;
}
}  // namespace

TEST(MidiOutputRealTime, StopPauseMuteAndSeekActAtOnceInTheMiddleOfADenseBurstOnASlowDevice) {
  auto devices = std::make_shared<FakeMidiOutDevices>(QStringList{"Slow"});
  devices->sendDelayUs = 200;  // 40,000 messages take eight seconds to go out
  MidiOutput port(MidiOutput::Options{devices, nullptr, true});
  ASSERT_TRUE(port.open());
  constexpr double kLimitMs = 50;

  queueBurst(port, 20000);
  port.start();
  mediatest::runFor(150);
  const size_t beforePause = devices->logSize();
  EXPECT_LT(timedMs([&] { port.pauseResume(); }), kLimitMs);
  mediatest::runFor(60);
  EXPECT_LE(devices->logSize(), beforePause + 2);  // at most the message on its way
  EXPECT_LT(timedMs([&] { port.pauseResume(); }), kLimitMs);
  mediatest::runFor(60);
  EXPECT_GT(devices->logSize(), beforePause + 10);

  // A mute holds for the very next message of the burst.
  const int ch = 1;
  EXPECT_LT(timedMs([&] { port.setChannelMuted(ch, true); }), kLimitMs);
  const size_t mutedFrom = devices->logSize() + 1;
  mediatest::runFor(60);
  const auto log = devices->log();
  for (size_t i = mutedFrom; i < log.size(); ++i)
    EXPECT_FALSE((log[i].status & 0xF0) == 0x90 && (log[i].status & 0x0F) == ch - 1 && log[i].data2 > 0) << i;
  port.setChannelMuted(ch, false);

  // A seek: the song stopped, queued again and started.
  EXPECT_LT(timedMs([&] {
              port.stop();
              queueBurst(port, 20000);
              port.start();
            }),
            kLimitMs * 2);
  mediatest::runFor(100);
  const size_t beforeStop = devices->logSize();
  EXPECT_LT(timedMs([&] { port.stop(); }), kLimitMs);
  mediatest::runFor(60);
  // The stop's own all-notes-off, and at most the message that was on its way.
  EXPECT_LE(devices->logSize(), beforeStop + 16 + 1);
}

TEST(MidiOutputRealTime, StopActsAtOnceOnTheBuiltInSynthInTheMiddleOfAHugeBurst) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  std::atomic<int> dispatched{0};
  SynthEngineOptions o;
  o.driver = "null";
  o.dispatchTap = [&](int64_t, uint8_t, uint8_t, uint8_t) { ++dispatched; };
  auto engine = std::make_shared<SynthEngine>(o);
  ASSERT_TRUE(engine->waitUntilLoaded(20000));
  MidiOutput port(MidiOutput::Options{synthEngineDevices(engine), nullptr, true});
  ASSERT_TRUE(port.open());
  // 200,000 notes due at once: the synth takes them a bounded slice per block.
  for (int i = 0; i < 200000; ++i) port.queue(0, uint8_t(0x90 | (i % 16)), uint8_t(i % 128), 100, i);
  port.start();
  ASSERT_TRUE(mediatest::runUntil([&] { return dispatched > 5000; }, 10000));
  EXPECT_LT(timedMs([&] { port.stop(); }), 50.0);
  const int atStop = dispatched;
  mediatest::runFor(100);
  // After the stop, only its own all-notes-off reached the synth.
  EXPECT_LE(dispatched - atStop, 16);
  EXPECT_LT(atStop, 200000);
}

TEST(MidiOutputRealTime, ASoundFontThatCannotBeLoadedEndsTheWaitAndSaysWhy) {
  const QString bad = qvtest::tempPath("broken.sf2");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF\x10\0\0\0sfbk this is no SoundFont");
  }
  SynthEngineOptions o;
  o.driver = "null";
  o.soundFont = bad;
  auto engine = std::make_shared<SynthEngine>(o);
  MidiOutput port(MidiOutput::Options{synthEngineDevices(engine), nullptr, true});
  int ready = 0;
  QObject::connect(&port, &MidiOutput::deviceReady, [&] { ++ready; });
  ASSERT_TRUE(port.open());
  port.queue(0, 0x90, 60, 100, 1);
  port.start();
  ASSERT_TRUE(mediatest::runUntil([&] { return ready == 1; }, 20000));
  EXPECT_FALSE(port.deviceLoading());
  EXPECT_TRUE(port.lastError().contains("SoundFont")) << port.lastError().toStdString();
  port.close();
  EXPECT_FALSE(port.open());  // and says so at once from then on
  EXPECT_FALSE(port.lastError().isEmpty());
}
