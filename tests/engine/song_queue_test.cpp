#include <gtest/gtest.h>

#include "app/services.h"
#include "engine/channel_state_ops.h"
#include "engine/event_marker.h"
#include "engine/song_engine.h"
#include "engine/tempo_map.h"
#include "fakes/fakes.h"
#include "formats/midi_file.h"
#include "platform/midi_out.h"
#include "platform/midi_sink.h"
#include "support/forwarding_sink.h"
#include "support/smf_builder.h"
#include <QCoreApplication>

using qvtest::TrackBytes;

namespace {

struct Queued {
  int64_t t;
  int status, d1, d2;
  int32_t marker;
  bool operator==(const Queued&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Queued& q) {
  return os << "{" << q.t << ", " << q.status << ", " << q.d1 << ", " << q.d2 << ", " << q.marker << "}";
}

class RecordingSink : public qvtest::ForwardingSink {
 public:
  void queue(int64_t t, uint8_t s, uint8_t d1, uint8_t d2, int32_t m) override { q.push_back({t, s, d1, d2, m}); }
  void clearQueue() override { q.clear(); }
  void send(uint8_t, uint8_t, uint8_t) override { ++sent; }
  ChannelSilencer* channelSilencer() override { return nullptr; }
  std::vector<Queued> q;
  int sent = 0;
};

struct Fixture {
  Fixture(int division, const std::vector<TrackBytes>& tracks) {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    EXPECT_TRUE(engine.loadBytes(qvtest::song(1, division, tracks)));
  }
  // One pass, as a restart makes it with `prelude`; the messages in the order the sink got them.
  std::vector<Queued> queueAll(bool prelude = false) {
    sink.q.clear();
    engine.queueTo(sink, SongQueue::Request{prelude});
    return sink.q;
  }
  Services services;
  MidiPorts ports;
  SongEngine engine{services, ports};
  ChannelStateTable& cs = engine.channels();
  RecordingSink sink;
};

// 1 ms per tick: division 1000 at 1,000,000 microseconds per quarter note.
TrackBytes msTrack() {
  TrackBytes t;
  t.tempo(0, 1000000);
  return t;
}

}  // namespace

TEST(TempoMap, TimesFollowTheSetTempoEventsOfEveryTrack) {
  {  // No Set Tempo, division 480: tick 480 is 500 ms.
    TrackBytes t;
    t.on(480, 1, 60).end();
    Fixture f(480, {t});
    EXPECT_EQ(f.queueAll().at(0).t, 500);
  }
  {  // Tempo doubles at tick 960 of track 1: tick 1440 of track 2 is 2000 ms.
    TrackBytes t1, t2;
    t1.tempo(0, 500000).tempo(960, 1000000).end();
    t2.on(1440, 2, 60).end();
    Fixture f(480, {t1, t2});
    const auto q = f.queueAll();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].t, 2000);
    ASSERT_EQ(f.engine.tempoMap().segments.size(), 3u);
    EXPECT_DOUBLE_EQ(f.engine.tempoMap().segments[2].tempoStartMs, 1000.0);
  }
  {  // A meta event's delta counts: a lyric at tick 96, a note 96 ticks later, division 96.
    TrackBytes t;
    t.meta(96, 5, "la").on(96, 1, 60).end();
    Fixture f(96, {t});
    EXPECT_EQ(f.queueAll().at(0).t, 1000);
  }
  {  // 12.5 ms per tick: halves round to the even stamp (12.5 -> 12, 37.5 -> 38).
    TrackBytes t;
    t.on(1, 1, 60).on(2, 1, 61).end();
    Fixture f(40, {t});
    const auto q = f.queueAll();
    EXPECT_EQ(q.at(0).t, 12);
    EXPECT_EQ(q.at(1).t, 38);
  }
  {  // A tempo in the last track times the first track already on the first queueing.
    TrackBytes t1, t2;
    t1.on(480, 1, 60).end();
    t2.tempo(0, 1000000).end();
    Fixture f(480, {t1, t2});
    EXPECT_EQ(f.queueAll().at(0).t, 1000);
    // The map stays in tick order when tracks add segments out of order.
    TempoMapTable map;
    TrackBytes a, b;
    a.tempo(960, 1000000).end();
    b.tempo(480, 250000).end();
    Fixture g(480, {a, b});
    getTempoChanges(map, g.engine.song(), 1);
    getTempoChanges(map, g.engine.song(), 2);
    ASSERT_EQ(map.segments.size(), 3u);
    EXPECT_EQ(map.segments[1].startTick, 480);
    EXPECT_DOUBLE_EQ(map.segments[2].tempoStartMs, 500.0 + 480 * (250.0 / 480));
  }
  {  // A tempo of 0 is no tempo; an SMPTE song (25 fps x 40) runs at 1 ms per tick whatever its tempo.
    TrackBytes t;
    t.tempo(0, 0).on(480, 1, 60).end();
    Fixture f(480, {t});
    EXPECT_EQ(f.queueAll().at(0).t, 500);
    TrackBytes s;
    s.tempo(0, 2000000).on(1000, 1, 60).end();
    Fixture g((uint8_t(-25) << 8) | 40, {s});
    EXPECT_EQ(g.queueAll().at(0).t, 1000);
  }
}

TEST(SongQueue, OnlyChannelMessagesGoOutWithTheirMarkers) {
  TrackBytes t;
  t.meta(0, 3, "name").meta(0, 5, "la").tempo(0, 500000);
  t.delta(0).raw({0xF0, 0x03, 0x01, 0x02, 0xF7}).meta(0, 0x7F, std::string(300, '\x90'));
  t.program(0, 2, 33).program(0, 10, 1).on(96, 2, 60).on(0, 2, 61, 0).off(96, 2, 60).msg(0, 0xE1, 0, 64);
  t.meta(0, 1, std::string("\x90\x40\x40", 3)).end();
  Fixture f(96, {t});
  // In play order: at equal times the note-offs first.
  EXPECT_EQ(f.queueAll(), (std::vector<Queued>{{0, 0xC1, 33, 0, programMarker(2, 33)},
                                                {0, 0xC9, 1, 0, 0},
                                                {500, 0x91, 61, 0, noteOffMarker(2)},
                                                {500, 0x91, 60, 100, noteOnMarker(2)},
                                                {1000, 0x81, 60, 64, noteOffMarker(2)},
                                                {1000, 0xE1, 0, 64, 1000}}));
  EXPECT_EQ(f.sink.sent, 0);
  EXPECT_EQ(noteOnMarker(16), -1601);
  EXPECT_EQ(decodeEventMarker(programMarker(4, 40)).program, 40);
  EXPECT_EQ(decodeEventMarker(programMarker(4, 40)).channel, 4);
  EXPECT_EQ(decodeEventMarker(noteOnMarker(5)).kind, MarkerKind::NoteOn);
  EXPECT_EQ(decodeEventMarker(noteOffMarker(10)).channel, 10);
  EXPECT_EQ(decodeEventMarker(noteOffMarker(10)).kind, MarkerKind::NoteOff);
}

TEST(SongQueue, FromAStartPoint) {
  TrackBytes t = msTrack();
  t.program(9999, 3, 20).volume(0, 3, 0).on(0, 3, 50).on(1, 3, 60).on(1, 3, 61).end();
  Fixture f(1000, {t});
  f.engine.setStartPointMs(10000);
  // Before the point nothing is queued; the channel's state there goes ahead of the events, in
  // the lead-in, with marker 0; the song resumes 150 ms after the start (an event at the point
  // included).
  EXPECT_EQ(f.queueAll(true), (std::vector<Queued>{{1, 0xC2, 20, 0, 0},
                                                    {140, 0xB2, 7, 0, 0},
                                                    {150, 0x92, 60, 100, noteOnMarker(3)},
                                                    {151, 0x92, 61, 100, noteOnMarker(3)}}));
  // The grid shows what the channel has at the point.
  EXPECT_EQ(f.cs.channel(3).program, 20);
  EXPECT_EQ(f.cs.channel(3).volume, 0);
  EXPECT_EQ(f.cs.channel(3).songProgram, std::nullopt);  // the song's own, as the scan found it, is left alone

  // From 0 a message carries its own time (a program change its program), never a marker left by
  // an earlier message or track.
  TrackBytes u = msTrack();
  u.program(5, 1, 7).msg(5, 0xB0, 10, 64).end();
  TrackBytes v;
  v.msg(20, 0xE0, 0, 64).end();
  Fixture g(1000, {u, v});
  EXPECT_EQ(g.queueAll(), (std::vector<Queued>{{5, 0xC0, 7, 0, programMarker(1, 7)},
                                                {10, 0xB0, 10, 64, 10},
                                                {20, 0xE0, 0, 64, 20}}));
}

TEST(SongQueue, TranspositionAndTheUsersProgramsAndVolumes) {
  TrackBytes t = msTrack();
  t.on(0, 1, 60).on(0, 1, 120).off(0, 1, 120).on(0, 2, 5).on(0, 10, 40).program(0, 1, 3).program(0, 10, 3)
      .volume(0, 1, 90).volume(0, 1, 0).end();
  Fixture f(1000, {t});
  auto& cs = f.cs;
  cs.channel(1).transposeSemitones = 12;
  cs.channel(2).transposeSemitones = -5;
  cs.channel(10).transposeSemitones = 7;
  cs.channel(1).program = 40;
  cs.channel(1).programSetByUser = true;
  cs.channel(10).program = 0;
  cs.channel(10).programSetByUser = true;
  // In play order: the note moved out of range sounds as a note off, so it goes first.
  EXPECT_EQ(f.queueAll(), (std::vector<Queued>{{0, 0x90, 120, 0, noteOnMarker(1)},
                                                {0, 0x80, 120, 0, noteOffMarker(1)},
                                                {0, 0x90, 72, 100, noteOnMarker(1)},
                                                {0, 0x91, 0, 100, noteOnMarker(2)},
                                                {0, 0x99, 40, 100, noteOnMarker(10)},
                                                {0, 0xC0, 40, 0, programMarker(1, 40)},
                                                {0, 0xC9, 0, 0, 0},
                                                {0, 0xB0, 7, 90, 0},
                                                {0, 0xB0, 7, 0, 0}}));
  // A volume the user set replaces every volume of the channel.
  cs.channel(1).volume = 50;
  cs.channel(1).volumeSetByUser = true;
  auto q = f.queueAll();
  EXPECT_EQ(q.at(7), (Queued{0, 0xB0, 7, 50, 0}));
  EXPECT_EQ(q.at(8), (Queued{0, 0xB0, 7, 50, 0}));
  // A program the user did not set is no override, whatever the channel shows: the song's own
  // program goes out, with its marker, so the grid follows the song.
  cs.channel(1).programSetByUser = false;
  EXPECT_EQ(f.queueAll().at(5), (Queued{0, 0xC0, 3, 0, programMarker(1, 3)}));
  // Nor is a program value no message can carry.
  cs.channel(1).programSetByUser = true;
  cs.channel(1).program = 200;
  EXPECT_EQ(f.queueAll().at(5), (Queued{0, 0xC0, 3, 0, programMarker(1, 3)}));
}

TEST(SongQueue, ThePreludeCarriesMarkerZeroAndLiesInTheLeadIn) {
  TrackBytes t = msTrack();
  t.program(100, 2, 11).volume(0, 2, 70).volume(0, 4, 60).msg(0, 0xB1, 10, 20).on(5000, 2, 60).volume(1000, 2, 30)
      .end();
  Fixture f(1000, {t});
  f.cs.channel(5).muted = true;
  f.engine.setStartPointMs(1000);
  const auto q = f.queueAll(true);
  // Channels 2 and 4 as they are at 1000 ms; channel 5 is switched off and this sink does not
  // silence it: volume 0.
  std::vector<Queued> prelude;
  for (const Queued& m : q)
    if (m.t < 150) prelude.push_back({0, m.status, m.d1, m.d2, m.marker});
  EXPECT_EQ(prelude, (std::vector<Queued>{{0, 0xC1, 11, 0, 0},
                                           {0, 0xB1, 7, 70, 0},
                                           {0, 0xB1, 10, 20, 0},
                                           {0, 0xB3, 7, 60, 0},
                                           {0, 0xB4, 7, 0, 0}}));
  for (size_t i = 0; i < prelude.size(); ++i) {
    EXPECT_GE(q[i].t, 1);
    EXPECT_LE(q[i].t, 140);
  }
  EXPECT_EQ(q[prelude.size()], (Queued{4250, 0x91, 60, 100, noteOnMarker(2)}));
  // From the beginning, with nothing before the point: only what the song sets later, back to
  // its reset value, and the volume 0 of the switched-off channel, at 0 before the song's own.
  f.engine.setStartPointMs(0);
  const auto fromStart = f.queueAll(true);
  ASSERT_GE(fromStart.size(), 5u);
  EXPECT_EQ(fromStart[0], (Queued{0, 0xC1, 0, 0, 0}));
  EXPECT_EQ(fromStart[1], (Queued{0, 0xB1, 7, 100, 0}));
  EXPECT_EQ(fromStart[2], (Queued{0, 0xB1, 10, 64, 0}));
  EXPECT_EQ(fromStart[3], (Queued{0, 0xB3, 7, 100, 0}));
  EXPECT_EQ(fromStart[4], (Queued{0, 0xB4, 7, 0, 0}));
  EXPECT_EQ(fromStart[5], (Queued{100, 0xC1, 11, 0, programMarker(2, 11)}));
}

TEST(SongQueue, ASwitchedOffChannelStaysSilent) {
  TrackBytes t = msTrack();
  t.volume(0, 3, 100).on(10, 3, 60).off(10, 3, 60).on(0, 4, 60).volume(0, 3, 90).program(0, 3, 5).end();
  Fixture f(1000, {t});
  f.cs.channel(3).muted = true;
  EXPECT_EQ(f.queueAll(), (std::vector<Queued>{{0, 0xB2, 7, 0, 0},
                                                {20, 0x93, 60, 100, noteOnMarker(4)},
                                                {20, 0xB2, 7, 0, 20},
                                                {20, 0xC2, 5, 0, programMarker(3, 5)}}));
}

// The pass goes to the port in the order the port plays it: the same messages, in the same order,
// as the tracks queued one after the other and sorted by the port's own rule.
TEST(SongQueue, ThePassIsInThePortsPlayOrderAcrossTracks) {
  TrackBytes a = msTrack(), b, c;
  a.on(0, 1, 60).off(10, 1, 60).on(0, 1, 62).program(0, 1, 4).off(5, 1, 62).end();
  b.on(10, 2, 50).volume(0, 2, 80).off(0, 2, 50).on(5, 2, 52).off(5, 2, 52).end();
  c.msg(10, 0xE2, 0, 70).on(0, 3, 40).off(5, 3, 40).on(0, 3, 41).off(5, 3, 41).end();
  Fixture f(1000, {a, b, c});
  const auto merged = f.queueAll();
  // The same song one track at a time, then sorted as the port sorts a queue.
  std::vector<MidiQueuedMessage> byTrack;
  for (const TrackBytes& one : {a, b, c}) {
    Fixture g(1000, {msTrack().end(), one});
    for (const Queued& m : g.queueAll())
      byTrack.push_back({m.t, uint32_t(byTrack.size()), uint8_t(m.status), uint8_t(m.d1), uint8_t(m.d2), m.marker});
  }
  midiSortQueue(byTrack);
  std::vector<Queued> sorted;
  for (const MidiQueuedMessage& m : byTrack) sorted.push_back({m.timeMs, m.status, m.data1, m.data2, m.userValue});
  EXPECT_EQ(merged, sorted);
}

TEST(ChannelState, NewSongState) {
  ChannelStateTable cs;
  for (int ch = 1; ch <= 16; ++ch) {
    cs.channel(ch).muted = true;
    cs.channel(ch).transposeSemitones = 3;
    cs.channel(ch).program = cs.channel(ch).songProgram = cs.channel(ch).volume = cs.channel(ch).songVolume = 5;
    cs.channel(ch).gridRow = 2;
  }
  resetChannelStateForNewSong(cs);
  ChannelStateTable fresh;
  for (int ch = 1; ch <= 16; ++ch) {
    EXPECT_FALSE(cs.channel(ch).muted);
    EXPECT_EQ(cs.channel(ch).transposeSemitones, 0);
    EXPECT_EQ(cs.channel(ch).program, std::nullopt);
    EXPECT_EQ(cs.channel(ch).songProgram, std::nullopt);
    EXPECT_EQ(cs.channel(ch).volume, std::nullopt);
    EXPECT_EQ(cs.channel(ch).songVolume, std::nullopt);
    EXPECT_EQ(cs.channel(ch).gridRow, 2);  // rows belong to the song scan
    EXPECT_FALSE(fresh.channel(ch).muted);
    EXPECT_EQ(fresh.channel(ch).gridRow, std::nullopt);
  }
  EXPECT_EQ(channelOfStatus(0x9F), 16);
  EXPECT_FALSE(isChannelMuted(cs, 0));
}

// A pass in slices is the whole pass: the same messages in the same order, from the beginning
// and from start points, whatever the channel changes; later changes wait for the next pass.
TEST(SongQueue, APassInSlicesIsTheWholePass) {
  // Four tracks of dense notes on shared stamps (note-offs meet note-ons), tempo changes, a
  // program switch and a fade: about 60,000 events, several slices after the first.
  std::vector<TrackBytes> tracks(4);
  tracks[0].tempo(0, 400000);
  for (int t = 0; t < 4; ++t) {
    TrackBytes& b = tracks[size_t(t)];
    const int ch = t == 3 ? 10 : t + 1;
    b.program(0, ch, 10 + t).volume(0, ch, 90);
    for (int i = 0; i < 7500; ++i) {
      b.on(t == 0 ? 24 : 12 * (1 + t % 2), ch, 40 + (i * 7 + t) % 40);
      b.off(24, ch, 40 + (i * 7 + t) % 40);
      if (t == 0 && i % 1000 == 999) b.tempo(0, 300000 + 20000 * (i / 1000));
      if (i % 500 == 0) b.volume(0, ch, i / 100 % 128).program(0, ch, i / 500 % 128);
    }
    b.end();
  }
  Fixture f(96, tracks);
  f.cs.channel(2).transposeSemitones = 5;
  f.engine.setVolumeByUser(1, 33);
  f.cs.channel(4).muted = true;
  const double lengthMs = double(f.queueAll().back().t);
  ASSERT_GT(lengthMs, 4 * double(SongQueue::kFirstSliceMs));
  for (const double at : {0.0, 3333.3, lengthMs / 2, lengthMs - 1000, lengthMs + 5000}) {
    for (const bool prelude : {false, true}) {
      SCOPED_TRACE(testing::Message() << "from " << at << (prelude ? " with the prelude" : ""));
      f.engine.setStartPointMs(at);
      const std::vector<Queued> whole = f.queueAll(prelude);
      RecordingSink sliced;
      f.engine.queueInSlices(sliced, SongQueue::Request{prelude});
      const size_t first = sliced.q.size();
      const bool more = f.engine.filling();
      // Changed while the slices come: heard from the next pass on.
      f.cs.channel(2).transposeSemitones = 7;
      f.engine.finishFilling();
      f.cs.channel(2).transposeSemitones = 5;
      EXPECT_EQ(sliced.q, whole);
      if (at < lengthMs / 2) {
        EXPECT_TRUE(more);
        EXPECT_LT(first, whole.size() / 4);
      }
    }
  }
}

// On the song port the slices come from the event loop, not while a command lets it run, and
// stop once the port's queue is emptied: what the port plays is the whole pass.
TEST(SongQueue, TheSongPortGetsTheRestOfThePassFromTheEventLoop) {
  TrackBytes t1, t2;
  t1.tempo(0, 500000);
  for (int i = 0; i < 20000; ++i) t1.on(48, 1, 40 + i % 40).off(48, 1, 40 + i % 40);
  for (int i = 0; i < 20000; ++i) t2.on(24, 2, 50 + i % 30, 90).off(72, 2, 50 + i % 30);
  t1.end();
  t2.end();
  Fixture f(96, {t1, t2});
  const size_t whole = f.queueAll(true).size();
  ManualMidiClock clock;
  auto devices = std::make_shared<FakeMidiOutDevices>(QStringList{"Synth"}, &clock);
  f.ports.songPort = std::make_unique<MidiOutput>(MidiOutput::Options{devices, &clock, false});
  MidiOutput& port = *f.ports.songPort;
  ASSERT_TRUE(port.open());
  bool commandRuns = true;
  f.engine.fillWaits = [&] { return commandRuns; };
  auto runEventLoop = [] {
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  };

  f.engine.queue(SongQueue::Request{true});
  const size_t first = port.queuedCount();
  EXPECT_GT(first, 0u);
  EXPECT_LT(first, whole / 10);
  runEventLoop();
  EXPECT_EQ(port.queuedCount(), first);  // the command has not returned yet
  commandRuns = false;
  port.start();
  for (int i = 0; i < 1000 && f.engine.filling(); ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(f.engine.filling());
  EXPECT_EQ(port.queuedCount(), whole);
  EXPECT_EQ(port.rejectedCount(), 0);

  // Stopped while the slices come: the port stays empty.
  port.stop();
  f.engine.queue(SongQueue::Request{true});
  EXPECT_TRUE(f.engine.filling());
  port.clearQueue();
  runEventLoop();
  EXPECT_FALSE(f.engine.filling());
  EXPECT_EQ(port.queuedCount(), 0u);
  // A port made in its place is never filled by the pass of the old one.
  f.engine.queue(SongQueue::Request{true});
  f.ports.songPort = std::make_unique<MidiOutput>(MidiOutput::Options{devices, &clock, false});
  runEventLoop();
  EXPECT_FALSE(f.engine.filling());
  EXPECT_EQ(f.ports.songPort->queuedCount(), 0u);
}
