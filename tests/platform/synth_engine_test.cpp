// The built-in synth's engine, rendered by hand: where each message of a song queue reaches the
// synth (the block of its due sample, across speed changes and a pause), the channel filter at
// that point, the order of stops and messages sent at once, what waits for the load, and the end
// of a queue once the synth has fallen silent.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "formats/midi_constants.h"
#include "platform/midi_speed.h"
#include "platform/midi_synth.h"
#include "platform/smf_fixture.h"
#include "platform/synth_engine.h"
#include "support/audio_measure.h"
#include "support/test_env.h"

namespace {

struct Tapped {
  int64_t frame;
  uint8_t status, data1, data2;
  int synthChannel = -1;       // the bank's first channel plus the message's
  bool whileLoading = false;   // instruments were still loading as it reached the synth
  bool defaultLoaded = false;  // its channel's default instrument was loaded ahead by then
};

// An engine rendered only by the test, with a record of every message as it reaches the synth.
struct ManualEngine {
  std::mutex mu;
  std::vector<Tapped> tap;
  std::shared_ptr<SynthEngine> engine;
  std::atomic<int> changes{0};

  explicit ManualEngine(bool load = true, int defaultInstrumentsAfterIdleMs = 1000) {
    SynthEngineOptions o;
    o.driver = "manual";
    o.defaultInstrumentsAfterIdleMs = defaultInstrumentsAfterIdleMs;
    o.channelTap = [this](int64_t f, int ch, uint8_t s, uint8_t d1, uint8_t d2) {
      const bool loading = engine->instrumentsLoading();
      const bool drums = ch % 16 == 9;
      const bool loaded = engine->instrumentLoadedAhead(drums ? 128 : 0, 0);
      std::lock_guard<std::mutex> lock(mu);
      tap.push_back({f, s, d1, d2, ch, loading, loaded});
    };
    engine = std::make_shared<SynthEngine>(o);
    if (load) {
      EXPECT_TRUE(engine->waitUntilLoaded(20000)) << engine->errorText().toStdString();
    }
  }
  std::unique_ptr<SynthLane> lane(int channelBase = 0) {
    return engine->newLane([this] { ++changes; }, channelBase);
  }
  // Renders `blocks` blocks of 64 frames.
  void render(int blocks) {
    std::vector<float> l(64), r(64);
    for (int i = 0; i < blocks; ++i) engine->renderManual(64, l.data(), r.data());
  }
  // Renders `blocks` blocks of 64 frames; the loudest sample.
  float renderPeak(int blocks) {
    std::vector<float> l(64), r(64);
    float peak = 0;
    for (int i = 0; i < blocks; ++i) {
      engine->renderManual(64, l.data(), r.data());
      for (float v : l) peak = std::max(peak, std::fabs(v));
    }
    return peak;
  }
  int64_t frame() const { return engine->renderedFrames(); }
  std::vector<Tapped> taken() {
    std::lock_guard<std::mutex> lock(mu);
    return tap;
  }
  // Renders until `done` or a time limit; the blocks may wait for instruments loading meanwhile.
  bool renderUntil(const std::function<bool()>& done, int limitMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > limitMs) return false;
      render(1);
    }
    return true;
  }
};

bool haveSoundFont() { return !midiSoundFontPath().isEmpty(); }

MidiQueuedMessage msg(int64_t ms, uint8_t s, uint8_t d1, uint8_t d2) { return MidiQueuedMessage{ms, 0, s, d1, d2, 0}; }

}  // namespace

TEST(SynthEngine, EachQueuedMessageReachesTheSynthInTheBlockItIsDueInAcrossSpeedChangesAndAPause) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  ManualEngine m;
  auto lane = m.lane();
  std::vector<MidiQueuedMessage> q;
  for (int t = 0; t <= 3000; t += 7) q.push_back(msg(t, 0xB0, midi::kModulation, uint8_t(t % 128)));
  m.render(3);  // the queue starts at a block that is not the engine's first
  const int64_t start = m.frame();
  lane->start(q.data(), q.size(), 100);
  m.render(400);
  const int64_t fast = m.frame();
  lane->setSpeed(speedCentiFactor(100));  // twice as fast from the next block
  m.render(300);
  const int64_t pauseAt = m.frame();
  lane->pause();
  m.render(200);
  const int64_t resumeAt = m.frame();
  lane->resume();
  lane->setSpeed(speedCentiFactor(-50));  // 0.66
  m.renderUntil([&] { return lane->dispatched() == q.size(); });

  // The queue time each frame stands for, re-anchored where each command took effect.
  const int rate = m.engine->sampleRate();
  const int64_t qFast = synthQueueNsAt(0, start, fast, 100, rate);
  const int64_t qPause = synthQueueNsAt(qFast, fast, pauseAt, 200, rate);
  auto queueAt = [&](int64_t f) {
    if (f < fast) return synthQueueNsAt(0, start, f, 100, rate);
    if (f < pauseAt) return synthQueueNsAt(qFast, fast, f, 200, rate);
    if (f < resumeAt) return qPause;
    return synthQueueNsAt(qPause, resumeAt, f, 66, rate);
  };
  const auto tap = m.taken();
  ASSERT_EQ(tap.size(), q.size());
  for (size_t i = 0; i < q.size(); ++i) {
    const int64_t f = tap[i].frame;
    const int64_t t = q[i].timeMs * 1000000;
    SCOPED_TRACE(testing::Message() << "message at " << q[i].timeMs << " ms, frame " << f);
    EXPECT_EQ(f % 64, 0);
    // Due within this block, and not within an earlier one.
    EXPECT_LT(t, queueAt(f + 64));
    if (f > start && !(f >= pauseAt && f <= resumeAt)) {
      EXPECT_GE(t, queueAt(f));
    }
    EXPECT_EQ(tap[i].data2, q[i].data2);
  }
  EXPECT_NEAR(lane->positionMs(), double(q.back().timeMs), 1.0);
}

TEST(SynthEngine, AMuteActsOnWhatIsAlreadyQueuedAndAnUnmuteAtOnce) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  ManualEngine m;
  std::atomic<uint16_t> muted{0};
  auto lane = m.lane();
  lane->setMutedChannels(&muted);
  std::vector<MidiQueuedMessage> q;
  for (int i = 0; i < 8; ++i) {
    q.push_back(msg(i * 100, 0x92, uint8_t(60 + i), 100));   // channel 3
    q.push_back(msg(i * 100 + 10, 0xB2, midi::kVolume, 110));
    q.push_back(msg(i * 100 + 50, 0x82, uint8_t(60 + i), 0));
    q.push_back(msg(i * 100 + 20, 0x93, 40, 100));           // channel 4 is left alone
  }
  std::stable_sort(q.begin(), q.end(), [](auto& a, auto& b) { return a.timeMs < b.timeMs; });
  lane->start(q.data(), q.size(), 100);
  auto renderToMs = [&](double ms) { m.renderUntil([&] { return lane->positionMs() >= ms; }); };
  renderToMs(250);
  muted = 1u << 2;
  renderToMs(550);
  muted = 0;
  m.renderUntil([&] { return lane->dispatched() == q.size(); });
  int onsWhileMuted = 0, loudWhileMuted = 0, offs = 0, ch4 = 0;
  std::vector<int> onsCh3;
  for (const Tapped& t : m.taken()) {
    const int64_t ms = (t.frame - m.taken().front().frame) * 1000 / m.engine->sampleRate();
    if (t.status == 0x93) ++ch4;
    if (t.status == 0x82) ++offs;
    if (t.status == 0x92) onsCh3.push_back(t.data1);
    if (ms > 255 && ms < 545) {
      if (t.status == 0x92) ++onsWhileMuted;
      if (t.status == 0xB2 && t.data2 != 0) ++loudWhileMuted;
    }
  }
  EXPECT_EQ(onsWhileMuted, 0);
  EXPECT_EQ(loudWhileMuted, 0);  // the song's own volume goes out as 0
  EXPECT_EQ(offs, 8);            // nothing hangs
  EXPECT_EQ(ch4, 8);
  EXPECT_EQ(onsCh3, (std::vector<int>{60, 61, 62, 66, 67}));
  EXPECT_EQ(lane->dispatched(), q.size());  // every message still counts for the reports
}

TEST(SynthEngine, AStopIsInForceBeforeTheMessagesSentAfterItAndAStartedQueueBeginsAtItsStart) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  ManualEngine m;
  auto lane = m.lane();
  std::vector<MidiQueuedMessage> q;
  for (int t = 0; t < 2000; t += 5) q.push_back(msg(t, 0x90, uint8_t(40 + t % 40), 90));
  lane->start(q.data(), q.size(), 100);
  // The queue begins once its channel's default instrument has loaded on the worker, which on a busy
  // machine can take longer than 100 blocks rendered back to back.
  ASSERT_TRUE(m.renderUntil([&] { return !lane->waiting(); }));
  m.render(100);
  const size_t before = lane->dispatched();
  ASSERT_GT(before, 0u);
  lane->stop();
  m.engine->send(0xB0, midi::kAllNotesOff, 0);
  q.clear();  // the engine no longer reads it
  m.render(50);
  const auto tap = m.taken();
  ASSERT_EQ(tap.size(), before + 1);
  EXPECT_EQ(tap.back().status, 0xB0);
  EXPECT_EQ(tap.back().data1, midi::kAllNotesOff);
  EXPECT_EQ(lane->dispatched(), 0u);
  // A new start plays from its own beginning at the next block.
  std::vector<MidiQueuedMessage> again{msg(0, 0x91, 50, 1), msg(1000, 0x91, 51, 1)};
  const int64_t at = m.frame();
  lane->start(again.data(), again.size(), 100);
  m.render(1);
  ASSERT_EQ(m.taken().size(), before + 2);
  EXPECT_EQ(m.taken().back().frame, at);
}

TEST(SynthEngine, NothingLoadsUntilANoteOrASongNeedsItAndTheFirstNotesAreKept) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  ManualEngine m(false);
  // What a port does when it opens and resets: silence that cannot silence anything yet.
  for (int ch = 0; ch < 16; ++ch) {
    for (int note = 0; note < 128; ++note) m.engine->send(uint8_t(0x90 + ch), uint8_t(note), 0);
    m.engine->send(uint8_t(0xB0 + ch), midi::kAllSoundOff, 0);
    m.engine->send(uint8_t(0xB0 + ch), midi::kAllNotesOff, 0);
  }
  m.engine->send(0xC0, 19, 0);              // the keyboard's instrument
  m.engine->send(0xB0, midi::kVolume, 90);
  QThread::msleep(100);
  EXPECT_EQ(m.engine->state(), SynthEngine::State::NotLoaded);
  EXPECT_FALSE(m.engine->loading());
  m.engine->send(0x90, 60, 100);  // a key is pressed
  m.engine->send(0x80, 60, 0);
  EXPECT_TRUE(m.engine->loading() || m.engine->state() == SynthEngine::State::Ready);
  ASSERT_TRUE(m.engine->waitUntilLoaded(20000));
  m.renderUntil([&] { return m.taken().size() >= 4; });
  m.render(4);
  const auto tap = m.taken();
  ASSERT_EQ(tap.size(), 4u);
  EXPECT_EQ(tap[0].status, 0xC0);
  EXPECT_EQ(tap[1].status, 0xB0);
  EXPECT_EQ(tap[2].status, 0x90);
  EXPECT_EQ(tap[3].status, 0x80);
}

// The synth loads with no instrument on any channel (the reset that would give each its own reads
// the piano's and the drum kit's samples, whether the song plays them or not): a channel that plays
// before any program change takes its default instrument then, loaded before its first note.
TEST(SynthEngine, AChannelThatPlaysBeforeAnyProgramChangeSoundsItsDefaultInstrumentLoadedAhead) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  struct Case {
    const char* what;
    int channelBase;
    uint8_t channel;  // counted from 0
    bool queued;      // in a song queue, or sent at once (the keyboard, a port)
  };
  const Case cases[] = {
      {"a song's first channel", 0, 0, true},
      {"a song's drum channel", 0, 9, true},
      {"the media player's drum channel", SynthEngine::kMediaPlayerChannels, 9, true},
      {"the media player's song, channel 5", SynthEngine::kMediaPlayerChannels, 4, true},
      {"a key of the keyboard", SynthEngine::kKeyboardChannels, 0, false},
      {"the keyboard's drum channel", SynthEngine::kKeyboardChannels, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ManualEngine m;
    // A bank chosen before the first note, as songs often do.
    const std::vector<MidiQueuedMessage> song{msg(0, uint8_t(0xB0 | c.channel), midi::kBankSelect, 0),
                                              msg(0, uint8_t(0x90 | c.channel), 60, 100),
                                              msg(400, uint8_t(0x80 | c.channel), 60, 0)};
    auto lane = m.lane(c.channelBase);
    if (c.queued) {
      lane->start(song.data(), song.size(), 100);
    } else {
      for (const MidiQueuedMessage& e : song) m.engine->send(e.status, e.data1, e.data2, c.channelBase);
    }
    ASSERT_TRUE(m.renderUntil([&] { return m.taken().size() >= 2; }));
    EXPECT_GT(m.renderPeak(100), 0.01f) << "the note sounds nothing";
    for (const Tapped& t : m.taken()) {
      if ((t.status & 0xF0) != 0x90) continue;
      EXPECT_FALSE(t.whileLoading) << "the note reached the synth while it loaded";
      EXPECT_TRUE(t.defaultLoaded) << "the note's instrument was not loaded ahead";
    }
    EXPECT_EQ(m.engine->programOf(c.channelBase + c.channel), 0);
  }
}

// What the reset gave every channel at the load before, the piano and the drum kit, loads once the
// synth has been idle a moment: a later song or key finds it in; never ahead of a first song.
TEST(SynthEngine, TheDefaultInstrumentsLoadOnceTheSynthIsIdleAndNeverBeforeTheFirstSong) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  auto loaded = [](ManualEngine& m) {
    return m.engine->instrumentLoadedAhead(0, 0) && m.engine->instrumentLoadedAhead(128, 0);
  };
  {
    SCOPED_TRACE("idle once loaded");
    ManualEngine m(true, 20);
    QElapsedTimer t;
    t.start();
    while (!loaded(m) && t.elapsed() < 20000) QThread::msleep(1);
    EXPECT_TRUE(loaded(m));
  }
  {
    SCOPED_TRACE("a song begun at once");
    ManualEngine m(true, 2000);
    auto lane = m.lane();
    const std::vector<MidiQueuedMessage> song{msg(0, 0xC0, 40, 0), msg(0, 0x90, 60, 100), msg(300, 0x80, 60, 0)};
    lane->start(song.data(), song.size(), 100);
    ASSERT_TRUE(m.renderUntil([&] { return m.taken().size() >= 2; }));
    EXPECT_FALSE(m.engine->instrumentLoadedAhead(128, 0)) << "the drum kit loaded before the song's first note";
    EXPECT_TRUE(m.engine->instrumentLoadedAhead(0, 40));
  }
}

TEST(SynthEngine, AQueueHasEndedOnceTheSynthFallsSilentAndAtMostThreeSecondsAfterItsLastMessage) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  ManualEngine m;
  const int rate = m.engine->sampleRate();
  struct Case {
    bool released;
    double minMs, maxMs;
  };
  for (const Case c : {Case{true, 100, 2900}, Case{false, 2990, 3010}}) {
    SCOPED_TRACE(c.released ? "a released note" : "a note held for ever");
    auto lane = m.lane();
    std::vector<MidiQueuedMessage> q{msg(0, 0xC0, 0, 0), msg(0, 0x90, 60, 110)};
    if (c.released) q.push_back(msg(300, 0x80, 60, 0));
    lane->start(q.data(), q.size(), 100);
    ASSERT_TRUE(m.renderUntil([&] { return lane->dispatched() == q.size(); }));
    const int64_t last = m.taken().back().frame;
    ASSERT_TRUE(m.renderUntil([&] { return lane->fallenSilent(); }));
    const double ms = double(m.frame() - last) * 1000 / rate;
    EXPECT_GE(ms, c.minMs);
    EXPECT_LE(ms, c.maxMs);
    lane->stop();
    m.engine->send(0xB0, midi::kAllSoundOff, 0);
    m.render(10);
  }
}

TEST(SynthEngine, AResetOfTheSongAndKeyboardChannelsLeavesTheMediaPlayersSongSounding) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  ManualEngine m;
  const int media = SynthEngine::kMediaPlayerChannels;
  auto level = [&](int blocks) {
    std::vector<float> l(64), r(64);
    double peak = 0;
    for (int i = 0; i < blocks; ++i) {
      m.engine->renderManual(64, l.data(), r.data());
      for (float x : l) peak = std::max(peak, double(std::fabs(x)));
    }
    return peak;
  };
  m.engine->send(0xC0, 19, 0, media);  // an organ holds its note
  m.engine->send(0x90, 60, 110, media);
  m.renderUntil([&] { return m.taken().size() >= 2; });
  ASSERT_GT(level(100), 0.01);
  // What the keyboard port sends when it reopens: every channel of its bank silenced and reset.
  for (int ch = 0; ch < 16; ++ch)
    for (uint8_t cc : {midi::kAllNotesOff, midi::kAllSoundOff, midi::kResetControllers}) m.engine->send(uint8_t(0xB0 + ch), cc, 0);
  level(4);
  EXPECT_GT(level(100), 0.01);
  // The same on the media player's own channels does silence it (once the reverb has died away).
  for (int ch = 0; ch < 16; ++ch) m.engine->send(uint8_t(0xB0 + ch), midi::kAllSoundOff, 0, media);
  level(1000);
  EXPECT_LT(level(100), 1e-3);
}

TEST(SynthEngine, AnEmptyQueueStartsAndHasEndedOnceSilent) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  ManualEngine m;
  auto lane = m.lane();
  lane->start(nullptr, 0, 100);
  EXPECT_TRUE(m.renderUntil([&] { return lane->fallenSilent(); }, 5000));
  EXPECT_EQ(lane->dispatched(), 0u);
}

// A queue handed over in slices plays as one: the lane waits at the end of what it has until the
// last slice, follows the queue when it grows and moves, and only then falls silent.
TEST(SynthEngine, AQueueGrownWhileItPlaysPlaysOnAndEndsOnlyWithItsLastSlice) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  ManualEngine m;
  auto lane = m.lane();
  std::vector<MidiQueuedMessage> q;
  for (int t = 0; t < 1000; t += 10) q.push_back(msg(t, 0xB0, midi::kModulation, uint8_t(t / 10)));
  q.push_back(msg(1000, 0xC1, 40, 0));  // an instrument first selected by a later slice
  q.push_back(msg(1010, 0x91, 60, 100));
  q.push_back(msg(1200, 0x81, 60, 0));
  std::vector<MidiQueuedMessage> first(q.begin(), q.begin() + 30);
  first.reserve(q.size());
  lane->start(first.data(), first.size(), 100);
  lane->extend(first.data(), first.size(), false);
  m.renderUntil([&] { return lane->positionMs() >= 600; });
  EXPECT_EQ(lane->dispatched(), 30u);
  EXPECT_FALSE(lane->fallenSilent());
  // Grown in place, then moved elsewhere: the lane reads on from where it stood.
  first.insert(first.end(), q.begin() + 30, q.begin() + 60);
  lane->extend(first.data(), first.size(), false);
  std::vector<MidiQueuedMessage> moved(first);
  moved.insert(moved.end(), q.begin() + 60, q.end());
  lane->extend(moved.data(), moved.size(), false);
  first.assign(first.size(), msg(0, 0xB0, midi::kModulation, 127));  // the old place is no longer read
  m.renderUntil([&] { return lane->dispatched() == q.size(); });
  m.render(int(4.0 * m.engine->sampleRate() / 64));
  EXPECT_FALSE(lane->fallenSilent());
  lane->extend(moved.data(), moved.size(), true);
  EXPECT_TRUE(m.renderUntil([&] { return lane->fallenSilent(); }));
  const auto tap = m.taken();
  ASSERT_EQ(tap.size(), q.size());
  for (size_t i = 0; i < q.size(); ++i) {
    EXPECT_EQ(tap[i].status, q[i].status) << i;
    EXPECT_EQ(tap[i].data2, q[i].data2) << i;
  }
}

// The program's synth starts loading as the process starts, before any setting is read: the
// driver stored in the settings, read since, is the one its sound goes to.
TEST(SynthEngine, AnEngineLoadedBeforeTheSettingsWereReadSoundsThroughTheDriverStoredSince) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  const QByteArray envDriver = qgetenv("QUAVERMOOR_SYNTH_DRIVER");
  qunsetenv("QUAVERMOOR_SYNTH_DRIVER");
  setSynthDriverSetting("null");
  SynthEngineOptions o;
  o.driverChosenAtFirstOutput = true;
  o.releaseAfterMs = 200;
  auto engine = std::make_shared<SynthEngine>(o);
  engine->load();
  ASSERT_TRUE(engine->waitUntilLoaded(20000)) << engine->errorText().toStdString();
  const QString wav = qvtest::tempPath("driver-read-late.wav");
  setSynthDriverSetting("file:" + wav);
  engine->send(0x90, 60, 100);
  QThread::msleep(300);
  engine->send(0x80, 60, 0);
  EXPECT_EQ(engine->outputFile(), wav);
  EXPECT_TRUE(engine->waitUntilReleased(10000));
  engine.reset();  // the file is whole once the engine has gone
  const RenderedAudio audio = qvtest::readWav16(wav);
  EXPECT_GT(qvtest::sideRms(audio, 0, 0, 1e9), 0.001);
  setSynthDriverSetting(QString());
  if (!envDriver.isNull()) qputenv("QUAVERMOOR_SYNTH_DRIVER", envDriver);
}

// A song named on the command line: the instruments it selects begin loading on the program's
// synth as the process starts, before the song is opened, so that its first note need not wait
// for them once it is. (The first instrument loaded ahead is held on the first spare channel,
// the one after the three banks of sixteen.)
TEST(SynthEngine, ACommandLineSongsInstrumentsLoadAsTheProcessStarts) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  using namespace mediatest;
  const QString song = qvtest::writeFile(
      qvtest::tempPath("violin.mid"),
      smf(0, 96, {track({{0, QByteArray("\xC0\x28", 2)}, {0, QByteArray("\x90\x3C\x64", 3)},
                         {96, QByteArray("\x80\x3C\x00", 3)}, {0, endOfTrack()}})}));
  warmUpBuiltInSynthAtProcessStartFor(song);
  const std::shared_ptr<SynthEngine> engine = SynthEngine::shared();
  ASSERT_TRUE(engine->waitUntilLoaded(60000)) << engine->errorText().toStdString();
  constexpr int kFirstSpareChannel = 48;
  QElapsedTimer waited;
  waited.start();
  while (engine->programOf(kFirstSpareChannel) != 40 && waited.elapsed() < 60000) QThread::msleep(10);
  EXPECT_EQ(engine->programOf(kFirstSpareChannel), 40);
}

namespace {
// A song on the media player's bank: a program, then a note every 90 ms on two channels, each held
// 60 ms, with a controller between them; 40 notes in all, 1.8 s.
std::vector<MidiQueuedMessage> aheadSong() {
  std::vector<MidiQueuedMessage> q{msg(0, 0xC0, 0, 0), msg(0, 0xC1, 0, 0)};
  for (int i = 0; i < 20; ++i) {
    const int64_t t = i * 90;
    q.push_back(msg(t, 0x90, uint8_t(60 + i % 12), 100));
    q.push_back(msg(t + 30, 0xB1, midi::kModulation, uint8_t(i)));
    q.push_back(msg(t + 45, 0x91, uint8_t(48 + i % 12), 90));
    q.push_back(msg(t + 60, 0x80, uint8_t(60 + i % 12), 0));
    q.push_back(msg(t + 85, 0x81, uint8_t(48 + i % 12), 0));
  }
  return q;
}

// What reached the synth, without the blocks: each message with the queue time of its block.
struct Reached {
  int64_t fromStartFrames;
  int synthChannel;
  uint8_t status, data1, data2;
  bool operator==(const Reached&) const = default;
};
std::vector<Reached> reachedSince(const std::vector<Tapped>& tap, int64_t startFrame) {
  std::vector<Reached> r;
  for (const Tapped& t : tap) r.push_back({t.frame - startFrame, t.synthChannel, t.status, t.data1, t.data2});
  return r;
}
}  // namespace

// The song played ahead of its player and the player's queue that takes it over sound as one start
// of the player's queue at the moment the song began: every message reaches the synth once, in the
// block it is due in, on the same channel, and the lane's position and end are the song's. Taken
// over before its first block, between two messages, in the very block of a message, after its
// first seconds (its own messages only the first part of the player's queue), and once the whole
// song has played and died away.
TEST(SynthEngine, AQueueThatTakesOverTheSongPlayedAheadGoesOnWhereItStandsAsOneStart) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  const int media = SynthEngine::kMediaPlayerChannels;
  const std::vector<MidiQueuedMessage> song = aheadSong();
  // The player's queue, started on its own from the first block: what a listener is to hear.
  ManualEngine plain;
  auto lane = plain.lane(media);
  lane->start(song.data(), song.size(), 100);
  plain.renderUntil([&] { return lane->fallenSilent(); });
  const std::vector<Tapped> heard = plain.taken();
  ASSERT_EQ(heard.size(), song.size());
  const std::vector<Reached> expected = reachedSince(heard, heard.front().frame);

  struct Case {
    const char* name;
    size_t aheadMessages;  // of the song, the part played ahead
    int blocksAhead;       // rendered before the player's queue starts
  } cases[] = {
      {"before its first block", song.size(), 0},
      {"between two messages", song.size(), 40},       // 58 ms: the first notes sounding
      {"in the block of a message", song.size(), 62},  // 90 ms: the second note is due
      {"after its first part", 60, 600},               // 870 ms of the 1.8 s, the part up to 1.1 s
      {"after it ended", song.size(), 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualEngine m;
    m.engine->playAheadOfPlayer({song.begin(), song.begin() + long(c.aheadMessages)}, c.aheadMessages == song.size(),
                                media);
    if (c.blocksAhead > 0) {
      // From its first block on (its instruments may take a few blocks to load first).
      ASSERT_TRUE(m.renderUntil([&] { return !m.taken().empty(); }));
      m.render(c.blocksAhead - 1);
    }
    const int64_t at = m.frame();
    auto player = m.lane(media);
    player->start(song.data(), song.size(), 100);
    EXPECT_NEAR(player->positionMs(), 0, 0.001);  // until the next block
    m.render(1);
    const int64_t began = c.blocksAhead > 0 ? m.taken().front().frame : at;
    EXPECT_NEAR(player->positionMs(), double(at - began) * 1000.0 / m.engine->sampleRate(), 0.001);
    EXPECT_TRUE(m.renderUntil([&] { return player->fallenSilent(); }));
    const std::vector<Tapped> tap = m.taken();
    ASSERT_FALSE(tap.empty());
    EXPECT_EQ(reachedSince(tap, tap.front().frame), expected);
    EXPECT_EQ(player->dispatched(), song.size());
  }
}

// Any other queue on the bank cuts the song played ahead first: its notes and controllers are
// silenced before the queue's first message, and nothing more of it sounds. A queue that claims
// it but is stopped before it began cuts it too; a give-up silences it; once taken over, a give-up
// leaves the player's queue alone.
TEST(SynthEngine, TheSongPlayedAheadLeavesNothingSoundingWhenAnotherQueueOrAGiveUpEndsIt) {
  if (!haveSoundFont()) GTEST_SKIP() << "no SoundFont";
  const int media = SynthEngine::kMediaPlayerChannels;
  const std::vector<MidiQueuedMessage> song = aheadSong();
  // The tap holds the song's first messages as played ahead (a prefix of it, also in the block
  // where it ended), then every channel of the bank silenced and reset, then `after`.
  auto cutThen = [&](const std::vector<Tapped>& tap, const std::vector<MidiQueuedMessage>& after) {
    std::vector<std::pair<int, uint8_t>> silence;
    for (int ch = 0; ch < 16; ++ch)
      for (uint8_t cc : {midi::kAllNotesOff, midi::kAllSoundOff, midi::kResetControllers})
        silence.push_back({media + ch, cc});
    if (tap.size() < silence.size() + after.size()) return false;
    const size_t played = tap.size() - silence.size() - after.size();
    for (size_t i = 0; i < played; ++i)
      if (tap[i].status != song[i].status || tap[i].data1 != song[i].data1 || tap[i].data2 != song[i].data2)
        return false;
    for (size_t i = 0; i < silence.size(); ++i) {
      const Tapped& t = tap[played + i];
      if (t.status != 0xB0 + (t.synthChannel - media) || std::make_pair(t.synthChannel, t.data1) != silence[i])
        return false;
    }
    for (size_t i = 0; i < after.size(); ++i) {
      const Tapped& t = tap[played + silence.size() + i];
      if (t.status != after[i].status || t.data1 != after[i].data1) return false;
    }
    return true;
  };
  // Its first notes sounding: the instruments loaded, 40 blocks played.
  auto playedAhead = [&](ManualEngine& m) {
    m.engine->playAheadOfPlayer(song, true, media);
    EXPECT_TRUE(m.renderUntil([&] { return !m.taken().empty(); }));
    m.render(40);
    return m.taken().size();
  };
  {
    SCOPED_TRACE("another queue");
    ManualEngine m;
    const size_t before = playedAhead(m);
    auto player = m.lane(media);
    const std::vector<MidiQueuedMessage> other{msg(0, 0x92, 70, 100), msg(100, 0x82, 70, 0)};
    player->start(other.data(), other.size(), 100);
    EXPECT_TRUE(m.renderUntil([&] { return player->fallenSilent(); }));
    EXPECT_TRUE(cutThen(m.taken(), other));
    EXPECT_GE(m.taken().size(), before + 48 + other.size());
  }
  {
    SCOPED_TRACE("a claim stopped before it began");
    ManualEngine m;
    const size_t before = playedAhead(m);
    auto player = m.lane(media);
    player->start(song.data(), song.size(), 100);
    player->stop();
    m.render(400);
    EXPECT_TRUE(cutThen(m.taken(), {}));
    EXPECT_LE(m.taken().size(), before + 1 + 48);
  }
  {
    SCOPED_TRACE("a claim whose queue is gone before it began");
    ManualEngine m;
    const size_t before = playedAhead(m);
    m.lane(media)->start(song.data(), song.size(), 100);
    m.engine->giveUpPlayAhead();
    m.render(400);
    EXPECT_TRUE(cutThen(m.taken(), {}));
    EXPECT_LE(m.taken().size(), before + 1 + 48);
  }
  {
    SCOPED_TRACE("a give-up");
    ManualEngine m;
    const size_t before = playedAhead(m);
    m.engine->giveUpPlayAhead();
    m.render(400);
    EXPECT_TRUE(cutThen(m.taken(), {}));
    EXPECT_EQ(m.taken().size(), before + 48);
  }
  {
    SCOPED_TRACE("a give-up after the take-over");
    ManualEngine m;
    playedAhead(m);
    auto player = m.lane(media);
    player->start(song.data(), song.size(), 100);
    m.engine->giveUpPlayAhead();  // claimed, not begun: the player's queue takes it still
    m.render(1);
    m.engine->giveUpPlayAhead();
    EXPECT_TRUE(m.renderUntil([&] { return player->fallenSilent(); }));
    EXPECT_EQ(m.taken().size(), song.size());
    // The player's next song plays as on any lane.
    const std::vector<MidiQueuedMessage> other{msg(0, 0x92, 70, 100), msg(100, 0x82, 70, 0)};
    player->start(other.data(), other.size(), 100);
    EXPECT_TRUE(m.renderUntil([&] { return player->fallenSilent(); }));
    EXPECT_EQ(m.taken().size(), song.size() + other.size());
  }
}
