#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/midi_in.h"
#include "platform/midi_out.h"
#include "platform/midi_render.h"
#include "platform/midi_speed.h"
#include "platform/midi_synth.h"
#include "support/test_env.h"

namespace {

TEST(MidiSpeed, FactorTable) {
  const std::pair<int, int> table[] = {{-300, 25}, {-200, 33}, {-100, 50}, {-50, 66}, {-1, 99},
                                       {0, 100},   {1, 101},   {150, 250}, {300, 400}, {-900, 25}, {900, 400}};
  for (auto [v, centi] : table) EXPECT_EQ(speedCentiFactor(v), centi) << v;
  EXPECT_DOUBLE_EQ(speedFactorOf(-50), 0.66);
}

TEST(MidiPlayhead, SpeedChangeAndPauseReanchor) {
  MidiPlayhead h;
  const int64_t ms = 1000000;
  h.start(0, 100);
  h.setSpeed(150 * ms, 200);  // twice as fast from wall 150
  EXPECT_EQ(h.dueWallNs(200), 175 * ms);
  EXPECT_EQ(h.dueWallNs(300), 225 * ms);

  MidiPlayhead p;
  p.start(0, 100);
  p.pause(150 * ms);
  EXPECT_FALSE(p.isDue(151, 900 * ms));
  p.resume(1000 * ms);
  EXPECT_EQ(p.dueWallNs(200), 1050 * ms);
  // Due times come from the anchor: many speed changes leave no rounding behind.
  MidiPlayhead d;
  d.start(0, 100);
  for (int i = 1; i <= 1000; ++i) d.setSpeed(i * 7 * ms, (i % 2) ? 33 : 300);
  d.setSpeed(7000 * ms, 100);
  const int64_t q = d.queueNsAt(7000 * ms);
  EXPECT_EQ(d.dueWallNs(q / ms + 10), 7000 * ms + 10 * ms - (q % ms));
}

// The time a message is due and the test that it is due agree to the nanosecond at every speed
// the speed bar gives and from every kind of anchor: due at the time given, not a nanosecond
// before; a stamp already reached is due by the anchor's own time; nothing is due while paused.
TEST(MidiPlayhead, AMessageIsDueExactlyAtItsDueTimeAtEverySpeedAndAnchor) {
  const int64_t ms = 1000000;
  struct Anchor {
    const char* what;
    int64_t wallNs;  // the wall time of the last anchor the steps below make
    void (*make)(MidiPlayhead&, int centi);
  };
  const Anchor anchors[] = {
      {"started at wall 0", 0, [](MidiPlayhead& h, int centi) { h.start(0, centi); }},
      {"started at an odd wall time", 123456789, [](MidiPlayhead& h, int centi) { h.start(123456789, centi); }},
      {"a speed change at an odd wall time", 7000333,
       [](MidiPlayhead& h, int centi) {
         h.start(5, 100);
         h.setSpeed(7000333, centi);
       }},
      {"resumed after a pause at an odd wall time", 40000007,
       [](MidiPlayhead& h, int centi) {
         h.start(0, centi);
         h.pause(3000001);
         h.resume(40000007);
       }},
  };
  for (const int centi : {25, 33, 50, 66, 99, 100, 101, 250, 400}) {
    for (const Anchor& a : anchors) {
      SCOPED_TRACE(testing::Message() << a.what << ", speed " << centi << "%");
      MidiPlayhead h;
      a.make(h, centi);
      const int64_t reachedMs = h.queueNsAt(a.wallNs) / ms;
      std::vector<int64_t> ahead;
      for (int64_t t = reachedMs + 1; t <= reachedMs + 200; ++t) ahead.push_back(t);
      ahead.push_back(kMidiMaxTimeMs);
      for (const int64_t t : ahead) {
        const int64_t due = h.dueWallNs(t);
        ASSERT_TRUE(h.isDue(t, due)) << "stamp " << t;
        ASSERT_FALSE(h.isDue(t, due - 1)) << "stamp " << t;
      }
      for (const int64_t t : {int64_t(0), reachedMs}) {
        EXPECT_LE(h.dueWallNs(t), a.wallNs) << "stamp " << t;
        EXPECT_TRUE(h.isDue(t, a.wallNs)) << "stamp " << t;
      }
      h.pause(a.wallNs + ms);
      EXPECT_EQ(h.dueWallNs(reachedMs + 10), std::numeric_limits<int64_t>::max());
      EXPECT_FALSE(h.isDue(reachedMs + 10, a.wallNs + 1000000 * ms));
    }
  }
}

TEST(MidiMessages, OnlyChannelMessagesWithSevenBitData) {
  EXPECT_TRUE(midiShortMessageValid(0x90, 60, 100));
  EXPECT_TRUE(midiShortMessageValid(0xC3, 5, 255));  // the unused second byte does not count
  EXPECT_FALSE(midiShortMessageValid(0x90, 128, 1));
  EXPECT_FALSE(midiShortMessageValid(0xB0, 7, 255));  // a "none" (-1) volume
  EXPECT_FALSE(midiShortMessageValid(0xFF, 81, 3));   // meta
  EXPECT_FALSE(midiShortMessageValid(0xF0, 1, 2));    // sysex
  EXPECT_FALSE(midiShortMessageValid(0x40, 1, 2));    // no status
}

struct ManualPort {
  ManualMidiClock clock;
  std::shared_ptr<FakeMidiOutDevices> devices =
      std::make_shared<FakeMidiOutDevices>(QStringList{"Synth", "Port A", "Port B"}, &clock);
  MidiOutput port{MidiOutput::Options{devices, &clock, false}};
  std::vector<int> reports;
  ManualPort() {
    QObject::connect(&port, &MidiOutput::messagePlayed, [this](int v) { reports.push_back(v); });
  }
  void at(double ms) {
    clock.setMs(ms);
    port.pump();
  }
  void deliver() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    port.deliverReports();
  }
};

TEST(MidiOutput, PlaysInTimeOrderNoteOffsFirstAndLateWakeupsSendAllDue) {
  ManualPort m;
  m.port.queue(0, 0xC0, 5, 0, 1);                // queued while closed
  ASSERT_TRUE(m.port.open());
  m.port.queue(100, 0x90, 60, 100, 3);            // note on at 100, queued before the note off
  m.port.queue(100, 0x80, 60, 0, 2);              // note off at 100
  m.port.queue(50, 0x90, 60, 90, 4);              // out of order
  m.port.queue(300, 0x90, 62, 0, 5);              // note on velocity 0 = off
  m.port.queue(300, 0xB0, 7, 100, 6);
  m.port.queue(70, 0x90, 200, 1, 99);             // bad data byte: refused
  m.port.queue(-1, 0x90, 60, 1, 99);              // times no clock can reach: refused
  m.port.queue(kMidiMaxTimeMs + 1, 0x90, 60, 1, 99);
  EXPECT_EQ(m.port.rejectedCount(), 3);
  m.at(0);
  m.port.start();
  EXPECT_EQ(m.port.state(), MidiOutput::Playing);
  m.at(0);
  m.at(49);
  EXPECT_EQ(m.devices->logSize(), 1u);
  m.at(50);
  m.at(1000);  // late: everything due goes out at once, in order
  const auto log = m.devices->log();
  ASSERT_EQ(log.size(), 6u);
  const uint8_t st[] = {0xC0, 0x90, 0x80, 0x90, 0x90, 0xB0};
  const int64_t when[] = {0, 50, 1000, 1000, 1000, 1000};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(log[i].status, st[i]) << i;
    EXPECT_EQ(log[i].atNs, when[i] * 1000000) << i;
  }
  EXPECT_EQ(log[4].data1, 62);  // the velocity-0 note on precedes the controller of its time
  m.deliver();
  EXPECT_EQ(m.reports, (std::vector<int>{1, 4, 2, 3, 5, 6}));
}

TEST(MidiOutput, MutedChannelStaysSilentAgainstTheSongsOwnVolume) {
  ManualPort m;
  ASSERT_TRUE(m.port.open());
  m.port.queue(0, 0x92, 60, 100, 1);  // channel 3
  m.port.queue(10, 0xB2, 7, 110, 2);  // the song raises the volume while the channel is off
  m.port.queue(20, 0x82, 60, 0, 3);   // note offs still go, so nothing hangs
  m.port.queue(30, 0x93, 64, 100, 4); // other channels are untouched
  m.port.queue(40, 0x92, 62, 100, 5);
  m.port.setChannelMuted(3, true);
  m.port.start();
  m.at(35);
  m.port.setChannelMuted(3, false);
  m.at(40);
  const auto log = m.devices->log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].status, 0xB2);
  EXPECT_EQ(log[0].data2, 0);
  EXPECT_EQ(log[1].status, 0x82);
  EXPECT_EQ(log[2].status, 0x93);
  EXPECT_EQ(log[3].status, 0x92);  // unmuted: its notes sound again
  m.deliver();
  EXPECT_EQ(m.reports, (std::vector<int>{1, 2, 3, 4, 5}));  // the position still moves
}

TEST(MidiOutput, SpeedAndPauseWhilePlaying) {
  ManualPort m;
  ASSERT_TRUE(m.port.open());
  for (int t : {0, 100, 200, 300, 400}) m.port.queue(t, 0x90, 60, 1, t);
  m.at(0);
  m.port.start();
  m.at(150);
  m.port.setSpeed(100);  // factor 2
  m.at(174);
  EXPECT_EQ(m.devices->logSize(), 2u);
  m.at(175);
  EXPECT_EQ(m.devices->logSize(), 3u);
  m.port.pauseResume();
  EXPECT_EQ(m.port.state(), MidiOutput::Paused);
  m.at(5000);
  EXPECT_EQ(m.devices->logSize(), 3u);
  m.port.send(0x90, 61, 0);  // immediate, also while paused
  EXPECT_EQ(m.devices->logSize(), 4u);
  m.port.pauseResume();
  m.port.setSpeed(0);
  m.at(5099);
  EXPECT_EQ(m.devices->logSize(), 4u);
  m.at(5100);  // 300 was 100 ms of queue time ahead when paused at queue time 200
  EXPECT_EQ(m.devices->logSize(), 5u);
}

TEST(MidiOutput, StaleReportsAreDroppedAfterStopAndRestart) {
  ManualPort m;
  ASSERT_TRUE(m.port.open());
  for (int t = 0; t < 10; ++t) m.port.queue(t, 0x90, 60, 1, 100 + t);
  m.at(0);
  m.port.start();
  m.at(5);  // six sent, none reported yet
  m.port.stop();
  EXPECT_EQ(m.port.queuedCount(), 0u);
  m.port.queue(0, 0x90, 61, 1, 7);
  m.at(20);
  m.port.start();
  m.at(20);
  m.deliver();
  EXPECT_EQ(m.reports, std::vector<int>{7});
  // A second start while playing changes nothing; the stopped queue never plays again.
  m.port.start();
  m.at(100);
  EXPECT_EQ(m.devices->logSize(), 7u + 16u);  // six, the stop's all-notes-off, one
}

TEST(MidiOutput, HandlerThatStopsOrRunsTheEventLoopKeepsReportsInOrder) {
  ManualPort m;
  ASSERT_TRUE(m.port.open());
  for (int t = 0; t < 6; ++t) m.port.queue(t, 0x90, 60, 1, t);
  m.at(0);
  m.port.start();
  m.at(10);
  std::vector<int> seen;
  QObject::connect(&m.port, &MidiOutput::messagePlayed, [&](int v) {
    seen.push_back(v);
    if (v == 1) m.port.deliverReports();  // re-entered, as a yield inside a handler would
    if (v == 3) m.port.stop();
  });
  m.deliver();
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
}

TEST(MidiOutput, ClosedPortRulesAndReset) {
  ManualPort m;
  m.port.send(0x90, 60, 100);  // closed: dropped
  m.port.start();
  EXPECT_EQ(m.port.state(), MidiOutput::Closed);
  EXPECT_EQ(m.devices->logSize(), 0u);
  m.port.setDeviceId(1);
  ASSERT_TRUE(m.port.open());
  EXPECT_EQ(m.port.deviceName(), "Port B");
  m.port.send(0xB0, 7, 255);  // never sent
  m.port.queue(0, 0x90, 1, 1, 0);
  m.at(0);
  m.port.start();
  m.port.queue(5, 0x90, 1, 1, 0);  // refused while playing
  EXPECT_EQ(m.port.rejectedCount(), 1);
  m.port.close();
  m.devices->clearLog();
  m.port.reset();  // after close: still reaches the device last open
  const auto log = m.devices->log();
  ASSERT_EQ(log.size(), 48u);
  for (const auto& r : log) {
    EXPECT_EQ(r.deviceId, 1);
    EXPECT_EQ(r.status & 0xF0, 0xB0);
  }
  EXPECT_EQ(log[1].data1, 120);
  EXPECT_EQ(log[2].data1, 121);
  m.devices->openFails = true;
  m.port.setDeviceId(0);
  EXPECT_FALSE(m.port.open());
  EXPECT_FALSE(m.port.lastError().isEmpty());
}

TEST(MidiOutput, ADeviceQueueIsFilledAheadPlaysEachMessageAtItsStampAndGivesBackAMutedChannel) {
  ManualMidiClock clock;
  auto devices = std::make_shared<FakeMidiOutDevices>(QStringList{"Synth", "Sequencer port"}, &clock);
  devices->deviceQueues = true;
  MidiOutput port(MidiOutput::Options{devices, &clock, false});
  std::vector<int> reports;
  int silent = 0;
  QObject::connect(&port, &MidiOutput::messagePlayed, [&](int v) { reports.push_back(v); });
  QObject::connect(&port, &MidiOutput::becameSilent, [&] { ++silent; });
  port.setDeviceId(0);
  ASSERT_TRUE(port.open());
  int n = 0;
  for (int t = 0; t < 2000; t += 10) {
    for (uint8_t st : {uint8_t(0x90), uint8_t(0x91)}) port.queue(t, st, uint8_t(40 + t % 40), 90, n++);
    for (uint8_t st : {uint8_t(0x80), uint8_t(0x81)}) port.queue(t + 5, st, uint8_t(40 + t % 40), 0, n++);
  }
  port.start();
  port.pump();
  // Only a few hundred milliseconds go ahead into the device.
  EXPECT_GT(devices->scheduledCount(), 100u);
  EXPECT_LE(devices->scheduledCount(), 4u * 31);
  auto runTo = [&](double ms) {
    while (clock.nowNs() < int64_t(ms * 1e6)) {
      clock.advanceMs(50);  // the port's thread may wake late: the device keeps the time
      port.pump();
    }
  };
  runTo(500);
  port.setChannelMuted(2, true);
  port.pump();
  runTo(1000);
  port.setChannelMuted(2, false);
  port.pump();
  runTo(1200);
  port.setSpeed(100);  // twice as fast from queue time 1200
  runTo(1600);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  port.deliverReports();
  const auto log = devices->log();
  ASSERT_FALSE(log.empty());
  int ch2Ons = 0, ch2Offs = 0;
  for (const RecordedMidi& m : log) {
    const int64_t stampNs = m.atNs <= 1200000000 ? m.atNs : 1200000000 + (m.atNs - 1200000000) * 2;
    // Every message went out exactly at its stamp (a multiple of 5 ms of queue time).
    EXPECT_EQ(stampNs % 5000000, 0) << stampNs;
    const int64_t stamp = stampNs / 1000000;
    const bool on = (m.status & 0xF0) == 0x90;
    // Channel 2 was silent between the mute and the unmute.
    if ((m.status & 0x0F) == 1 && on) {
      ++ch2Ons;
      EXPECT_FALSE(stamp > 500 && stamp < 1000) << stamp;
    }
    if (m.status == 0x81) ++ch2Offs;
  }
  // None of its notes hung: every note-off of the song still went out.
  EXPECT_EQ(ch2Offs, 200);
  EXPECT_LT(ch2Ons, 160);
  // Channel 2 sounds again at once after the unmute, not after the queue's lead.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const RecordedMidi& m) {
    return m.status == 0x91 && m.atNs >= 1000000000 && m.atNs < 1020000000;
  }));
  ASSERT_FALSE(reports.empty());
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_EQ(reports[i], reports[i - 1] + 1);
  // At twice the speed from 1200 the whole queue has played by 1600, and the port said so once.
  EXPECT_EQ(reports.size(), 800u);
  EXPECT_EQ(silent, 1);
  port.stop();
  EXPECT_EQ(devices->scheduledCount(), 0u);
  // The rest of a short queue plays out and the port then says the device fell silent.
  port.queue(0, 0x90, 60, 1, 1);
  port.queue(20, 0x80, 60, 0, 2);
  port.start();
  for (int i = 0; i < 4; ++i) {
    clock.advanceMs(10);
    port.pump();
  }
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  port.deliverReports();
  EXPECT_EQ(silent, 2);
}

TEST(MidiOutput, RealThreadDeliversEveryReportInOrder) {
  auto devices = std::make_shared<FakeMidiOutDevices>(QStringList{"Synth"});
  MidiOutput port(MidiOutput::Options{devices, nullptr, true});
  std::vector<int> reports;
  QObject::connect(&port, &MidiOutput::messagePlayed, [&](int v) { reports.push_back(v); });
  ASSERT_TRUE(port.open());
  for (int i = 0; i < 200; ++i) port.queue(i / 4, uint8_t(i % 2 ? 0x80 : 0x90), uint8_t(i % 128), 64, i);
  port.setSpeed(300);
  port.start();
  QElapsedTimer t;
  t.start();
  while (reports.size() < 200 && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_EQ(reports.size(), 200u);
  const auto log = devices->log();
  ASSERT_EQ(log.size(), 200u);
  for (size_t i = 1; i < log.size(); ++i) EXPECT_LE(log[i - 1].atNs, log[i].atNs);
  // The report order is the send order: each report names the message that went out.
  for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].data1, reports[i] % 128);
}

TEST(MidiRender, FewNotesSoundAndAnEmptyQueueIsSilent) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  MidiOfflineRender empty;
  RenderedAudio silent;
  ASSERT_TRUE(empty.render(silent));
  EXPECT_EQ(silent.peak(), 0.0);

  MidiOfflineRender r;
  r.queue(0, 0xC0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    r.queue(100 + i * 300, 0x90, uint8_t(60 + i * 4), 100, 0);
    r.queue(350 + i * 300, 0x80, uint8_t(60 + i * 4), 0, 0);
  }
  r.queue(2000, 0xB0, 7, 255, 0);  // refused
  EXPECT_EQ(r.rejectedCount(), 1);
  RenderedAudio a;
  ASSERT_TRUE(r.render(a, MidiRenderOptions{44100, 0, 500, {}}));
  EXPECT_NEAR(a.durationMs(), 950 + 500, 1);
  EXPECT_LT(a.peak(0, 90), 1e-4);  // nothing before the first note
  EXPECT_GT(a.rms(120, 340), 0.005);
  EXPECT_GT(a.peak(), 0.02);
  // Twice as fast: the same notes in half the time.
  RenderedAudio fast;
  ASSERT_TRUE(r.render(fast, MidiRenderOptions{44100, 100, 500, {}}));
  EXPECT_NEAR(fast.durationMs(), 475 + 500, 1);
  EXPECT_LT(fast.peak(0, 45), 1e-4);
  EXPECT_GT(fast.rms(60, 170), 0.005);

  MidiOfflineRender huge;
  huge.queue(kMidiMaxTimeMs, 0x90, 60, 1, 0);
  QString error;
  EXPECT_FALSE(huge.render(a, {}, &error));  // refused, not gigabytes of silence
  EXPECT_FALSE(error.isEmpty());

  const QString wav = qvtest::tempPath("out/notes.wav");
  ASSERT_TRUE(a.writeWav(wav));
  QFile f(wav);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.size(), 44 + qint64(a.left.size()) * 4);
  EXPECT_EQ(f.read(4), QByteArray("RIFF"));
}

TEST(MidiOutput, BuiltInSynthOpensOnTheNullDriverAndTakesMessages) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  MidiOutput song, keys;  // two ports, one synth
  EXPECT_FALSE(song.deviceName(-1).isEmpty());
  EXPECT_GE(song.deviceCount(), 0);
  ASSERT_TRUE(song.open()) << song.lastError().toStdString();
  ASSERT_TRUE(keys.open());
  keys.send(0x90, 60, 100);
  song.queue(0, 0x90, 64, 100, 1);
  song.start();
  song.stop();
  song.close();
  song.reset();
  keys.close();
}

TEST(MidiInput, ArrivalOrderNextAndClose) {
  auto devices = std::make_shared<FakeMidiInDevices>(QStringList{"Keys"});
  MidiInput in(devices);
  int arrivals = 0;
  QObject::connect(&in, &MidiInput::MessageArrived, [&] { ++arrivals; });
  ASSERT_TRUE(in.open());
  devices->inject(0x90, 60, 1);  // not started: ignored
  in.start();
  devices->inject(0x90, 61, 2);
  devices->inject(0x80, 61, 0);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_GE(arrivals, 1);
  ASSERT_EQ(in.messageCount(), 2);
  EXPECT_EQ(in.status(), 0x90);
  EXPECT_EQ(in.data1(), 61);
  in.next();
  EXPECT_EQ(in.status(), 0x80);
  in.next();
  EXPECT_EQ(in.messageCount(), 0);
  devices->inject(0x90, 62, 3);
  in.close();
  EXPECT_EQ(in.messageCount(), 0);
  QCoreApplication::processEvents();
  int errors = 0;
  QObject::connect(&in, &MidiInput::error, [&](int, const QString&) { ++errors; });
  devices->openFails = true;
  EXPECT_FALSE(in.open());
  EXPECT_EQ(errors, 1);
}

}  // namespace

// A queue handed over in slices: later slices go after what is queued, also while it plays; the
// end of what is queued is no end while slices are to come; a stop empties it for good.
TEST(MidiOutput, AQueueInSlicesPlaysOnAsItGrowsAndEndsWithItsLastSlice) {
  ManualPort m;
  int silent = 0;
  QObject::connect(&m.port, &MidiOutput::becameSilent, [&] { ++silent; });
  ASSERT_TRUE(m.port.open());
  auto slice = [](std::initializer_list<int64_t> times, int32_t firstValue) {
    std::vector<MidiQueuedMessage> s;
    for (int64_t t : times) s.push_back(MidiQueuedMessage{t, 0, 0x90, 60, 100, firstValue++});
    return s;
  };
  const uint64_t epoch = m.port.queueEpoch();
  auto s = slice({0, 10}, 1);
  m.port.reserveQueue(5);
  m.port.appendInOrder(s, true);
  EXPECT_TRUE(s.empty());
  m.port.start();
  m.at(100);
  m.deliver();
  EXPECT_EQ(silent, 0);
  s = slice({5, 120, 130}, 3);  // the first one lies before what was queued last: refused
  m.port.appendInOrder(s, true);
  EXPECT_EQ(m.port.rejectedCount(), 1);
  m.at(130);
  m.deliver();
  EXPECT_EQ(silent, 0);
  s = slice({140}, 5);
  m.port.appendInOrder(s, false);
  m.at(200);
  m.deliver();
  EXPECT_EQ(silent, 1);
  EXPECT_EQ(m.reports, (std::vector<int>{1, 2, 4, 5, 5}));
  EXPECT_EQ(m.port.queueEpoch(), epoch);
  m.port.stop();
  EXPECT_NE(m.port.queueEpoch(), epoch);
  EXPECT_EQ(m.port.queuedCount(), 0u);
}
