// MIDI songs through the media player (the track panel off), in real time on a synth engine of
// the test's own: a damaged song plays what our reader reads of it, a RIFF-wrapped one plays, one
// with nothing readable says why, the end comes once the last notes have died away, and a song
// longer than the first slice of its queue goes on seamlessly into the slices that follow.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cmath>
#include <mutex>

#include "formats/midi_constants.h"
#include "formats/midi_file.h"
#include "platform/media_player.h"
#include "platform/midi_synth.h"
#include "platform/smf_timeline.h"
#include "platform/synth_engine.h"
#include "support/test_env.h"
#include "tests/platform/media_wait.h"
#include "tests/platform/smf_fixture.h"

using namespace mediatest;

namespace {

struct Heard {
  std::mutex mu;
  std::vector<std::pair<int64_t, uint8_t>> noteOns;  // frame, key
  int64_t lastFrame = 0;
};

struct SongPlayer {
  Heard heard;
  std::shared_ptr<SynthEngine> engine;
  std::unique_ptr<GstMediaPlayer> player;
  int ends = 0;
  QElapsedTimer sinceEnd;

  SongPlayer() {
    SynthEngineOptions o;
    o.driver = "null";
    o.dispatchTap = [this](int64_t f, uint8_t s, uint8_t d1, uint8_t d2) {
      std::lock_guard<std::mutex> lock(heard.mu);
      heard.lastFrame = f;
      if (midi::kindOf(s) == midi::kNoteOn && d2 > 0) heard.noteOns.push_back({f, d1});
    };
    engine = std::make_shared<SynthEngine>(o);
    MediaOutputConfig c = MediaOutputConfig::fromStored(QString(), QString());
    c.midiDevices = synthEngineDevices(engine);
    player = std::make_unique<GstMediaPlayer>(c);
    QObject::connect(player.get(), &MediaPlayer::EndOfStream, [this](long) {
      ++ends;
      sinceEnd.start();
    });
  }
  std::vector<uint8_t> keys() {
    std::lock_guard<std::mutex> lock(heard.mu);
    std::vector<uint8_t> k;
    for (auto& [f, key] : heard.noteOns) k.push_back(key);
    return k;
  }
};

// Eight notes, 100 ms apart, each held 80 ms; the second track carries four more.
QByteArray song() {
  std::vector<Ev> a{{0, QByteArray("\xC0\x00", 2)}}, b{{0, QByteArray("\xC1\x30", 2)}};
  for (int i = 0; i < 8; ++i) {
    a.push_back({i ? 4u : 0u, QByteArray("\x90", 1) + char(60 + i) + char(100)});
    a.push_back({16, QByteArray("\x80", 1) + char(60 + i) + char(0)});
  }
  for (int i = 0; i < 4; ++i) {
    b.push_back({i ? 28u : 10u, QByteArray("\x91", 1) + char(72 + i) + char(90)});
    b.push_back({10, QByteArray("\x81", 1) + char(72 + i) + char(0)});
  }
  a.push_back({0, endOfTrack()});
  b.push_back({0, endOfTrack()});
  // Division 48 at 120 bpm: a tick is 10.4 ms.
  return smf(1, 48, {track({{0, tempo(480000)}, {0, endOfTrack()}}), track(a), track(b)});
}

QByteArray riffWrapped(const QByteArray& smfBytes) {
  QByteArray data = "data" + QByteArray(4, 0) + smfBytes;
  for (int i = 0; i < 4; ++i) data[4 + i] = char((smfBytes.size() >> (8 * i)) & 0xFF);
  if (smfBytes.size() & 1) data.append('\0');
  QByteArray body = "RMID" + data;
  QByteArray out = "RIFF" + QByteArray(4, 0) + body;
  for (int i = 0; i < 4; ++i) out[4 + i] = char((body.size() >> (8 * i)) & 0xFF);
  return out;
}

// The note-ons our own reader finds in the bytes, in time order.
std::vector<uint8_t> readerKeys(const QByteArray& bytes) {
  Midifile f;
  EXPECT_TRUE(f.loadBytes(bytes.constData(), bytes.size()));
  std::vector<uint8_t> k;
  for (const SmfTimedMessage& m : smfChannelMessages(f))
    if (midi::kindOf(m.status) == midi::kNoteOn && m.data2 > 0) k.push_back(m.data1);
  return k;
}

}  // namespace

TEST(MediaPlayerSongs, DamagedAndRiffWrappedSongsPlayWhatOurReaderReadsOfThem) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  QByteArray damaged = song();
  damaged.chop(14);  // the last track loses its end: its last notes are cut
  struct Case { const char* name; QByteArray bytes; size_t notes; };
  for (const Case& c : {Case{"damaged.mid", damaged, 0}, Case{"wrapped.rmi", riffWrapped(song()), 12},
                        Case{"wrapped-damaged.rmi", riffWrapped(damaged), 0}}) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> expected = readerKeys(c.bytes);
    ASSERT_GE(expected.size(), 9u);
    if (c.notes) {
      EXPECT_EQ(expected.size(), c.notes);
    }
    SongPlayer p;
    ASSERT_TRUE(p.player->setFileName(writeFile(qvtest::tempPath(c.name), c.bytes)))
        << p.player->lastError().detail.toStdString();
    EXPECT_GT(p.player->duration(), 0.7);
    ASSERT_TRUE(p.player->play());
    ASSERT_TRUE(runUntil([&] { return p.ends == 1; }, 15000));
    EXPECT_EQ(p.keys(), expected);
  }
}

TEST(MediaPlayerSongs, ASongWithNothingReadableSaysWhyInsteadOfPlayingSilence) {
  SongPlayer p;
  // A header, then a track that breaks at its first byte.
  const QByteArray broken = smf(0, 96, {"MTrk" + be(8, 4) + QByteArray("\x00\x80", 2)});
  EXPECT_FALSE(p.player->setFileName(writeFile(qvtest::tempPath("broken.mid"), broken)));
  // Read, and no medium: nothing a retry could mend.
  EXPECT_EQ(p.player->lastError().code, MediaError::BadContent);
  EXPECT_TRUE(p.player->lastError().detail.contains("damaged")) << p.player->lastError().detail.toStdString();
  // A file that is no song at all gives the reader's own reason.
  EXPECT_FALSE(p.player->setFileName(writeFile(qvtest::tempPath("text.mid"), "MThd but nothing after it")));
  EXPECT_EQ(p.player->lastError().code, MediaError::BadContent);
  EXPECT_FALSE(p.player->lastError().detail.isEmpty());
}

TEST(MediaPlayerSongs, TheEndComesOnceTheLastNotesHaveDiedAwayAndAtMostThreeSecondsLate) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  // A piano chord released at 500 ms; and an organ chord never released before the song's end.
  auto chord = [](uint8_t program, bool release) {
    std::vector<Ev> ev{{0, QByteArray("\xC0", 1) + char(program)}};
    for (int k : {48, 52, 55}) ev.push_back({0, QByteArray("\x90", 1) + char(k) + char(110)});
    if (release)
      for (int k : {48, 52, 55}) ev.push_back({k == 48 ? 48u : 0u, QByteArray("\x80", 1) + char(k) + char(0)});
    ev.push_back({release ? 0u : 48u, endOfTrack()});
    return smf(1, 48, {track({{0, tempo(500000)}, {0, endOfTrack()}}), track(ev)});
  };
  struct Case { const char* name; QByteArray bytes; int minMs, maxMs; };
  for (const Case& c : {Case{"piano.mid", chord(0, true), 100, 2500}, Case{"organ.mid", chord(19, false), 2900, 3400}}) {
    SCOPED_TRACE(c.name);
    SongPlayer p;
    ASSERT_TRUE(p.player->setFileName(writeFile(qvtest::tempPath(c.name), c.bytes)));
    ASSERT_TRUE(p.player->play());
    // The song's end by its own clock, then the wait for the synth to fall silent.
    ASSERT_TRUE(runUntil([&] { return p.player->currentPosition() >= p.player->duration(); }, 10000));
    QElapsedTimer tail;
    tail.start();
    ASSERT_TRUE(runUntil([&] { return p.ends == 1; }, 8000));
    EXPECT_GE(tail.elapsed(), c.minMs);
    EXPECT_LE(tail.elapsed(), c.maxMs);
    EXPECT_DOUBLE_EQ(p.player->currentPosition(), p.player->duration());
  }
}

TEST(MediaPlayerSongs, ASongKeptLoadedWarmsTheSynthAndOneOnlyMeasuredLeavesItUnloaded) {
  SongPlayer p;
  const QString path = writeFile(qvtest::tempPath("warm.mid"), song());
  p.player->setAutoStart(false);
  // Measured and let go before the event loop runs, as an open in track mode does.
  ASSERT_TRUE(p.player->setFileName(path));
  EXPECT_GT(p.player->duration(), 0.5);
  ASSERT_TRUE(p.player->setFileName(QString()));
  auto loading = [&] { return p.engine->state() != SynthEngine::State::NotLoaded; };
  EXPECT_FALSE(runUntil(loading, 300));

  // Kept: the synth begins loading, so that Play finds it ready.
  ASSERT_TRUE(p.player->setFileName(path));
  EXPECT_TRUE(runUntil(loading, 5000));
}

TEST(MediaPlayerSongs, ASongLongerThanItsFirstSliceGoesOnSeamlesslyAndEachNoteSoundsInItsBlock) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  // A note every 20 ms for 7 s on one channel and every 60 ms on another: the queue's first slice
  // holds the first five seconds, the rest is appended while the song plays.
  std::vector<Ev> a{{0, QByteArray("\xC0\x00", 2)}}, b{{0, QByteArray("\xC1\x30", 2)}};
  for (int i = 0; i < 350; ++i) {
    a.push_back({i ? 1u : 0u, QByteArray("\x90", 1) + char(40 + i % 40) + char(100)});
    a.push_back({1, QByteArray("\x80", 1) + char(40 + i % 40) + char(0)});
  }
  for (int i = 0; i < 116; ++i) {
    b.push_back({i ? 4u : 1u, QByteArray("\x91", 1) + char(80 + i % 20) + char(90)});
    b.push_back({2, QByteArray("\x81", 1) + char(80 + i % 20) + char(0)});
  }
  a.push_back({0, endOfTrack()});
  b.push_back({0, endOfTrack()});
  // Division 50 at 500,000 us a quarter: a tick is 10 ms.
  const QByteArray bytes = smf(1, 50, {track({{0, tempo(500000)}, {0, endOfTrack()}}), track(a), track(b)});
  Midifile f;
  ASSERT_TRUE(f.loadBytes(bytes.constData(), bytes.size()));
  std::vector<double> due;
  for (const SmfTimedMessage& m : smfChannelMessages(f))
    if (midi::kindOf(m.status) == midi::kNoteOn && m.data2 > 0) due.push_back(m.ms);

  SongPlayer p;
  ASSERT_TRUE(p.player->setFileName(writeFile(qvtest::tempPath("long.mid"), bytes)));
  ASSERT_TRUE(p.player->play());
  ASSERT_TRUE(runUntil([&] { return p.ends == 1; }, 20000));
  EXPECT_EQ(p.keys(), readerKeys(bytes));
  std::lock_guard<std::mutex> lock(p.heard.mu);
  ASSERT_EQ(p.heard.noteOns.size(), due.size());
  const int rate = p.engine->sampleRate();
  const int64_t start = p.heard.noteOns.front().first;
  for (size_t i = 0; i < due.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "note at " << due[i] << " ms");
    const int64_t dueFrame = start + int64_t(std::nearbyint(due[i] - due.front()) * rate / 1000);
    EXPECT_LE(p.heard.noteOns[i].first, dueFrame);
    EXPECT_GT(p.heard.noteOns[i].first + 64, dueFrame);
  }
}

TEST(MediaPlayerSongs, ALongSongReadAsideOfTheWindowPlaysTheSameAndFromTheMiddleInItsStateThere) {
  if (midiSoundFontPath().isEmpty()) GTEST_SKIP() << "no SoundFont";
  // Two seconds of notes on two channels whose instruments and volumes change as they go, and a
  // text of over a megabyte: long enough to be read off the window's thread.
  std::vector<Ev> a, b;
  for (int i = 0; i < 40; ++i) {
    if (i % 8 == 0) a.push_back({0, QByteArray("\xC0", 1) + char(i)}), b.push_back({0, QByteArray("\xB1\x07", 2) + char(40 + i)});
    a.push_back({i % 8 ? 5u : 0u, QByteArray("\x90", 1) + char(50 + i) + char(100)});
    a.push_back({5, QByteArray("\x80", 1) + char(50 + i) + char(0)});
    b.push_back({i % 8 ? 10u : 0u, QByteArray("\x91", 1) + char(70 - i % 10) + char(90)});
  }
  a.push_back({0, endOfTrack()});
  b.push_back({0, endOfTrack()});
  const QByteArray text(1200000, 'x');
  const QByteArray padding = QByteArray("\xFF\x01", 2) + vlq(quint32(text.size())) + text;
  // Division 100 at 500,000 us a quarter: a tick is 5 ms.
  const QByteArray bytes = smf(1, 100, {track({{0, tempo(500000)}, {0, padding}, {0, endOfTrack()}}), track(a), track(b)});
  Midifile f;
  ASSERT_TRUE(f.loadBytes(bytes.constData(), bytes.size()));
  const QString path = writeFile(qvtest::tempPath("long-text.mid"), bytes);

  SongPlayer whole;
  ASSERT_TRUE(whole.player->setFileName(path)) << whole.player->lastError().detail.toStdString();
  EXPECT_NEAR(whole.player->duration() * 1000.0, smfLengthMs(f), 1.0);
  ASSERT_TRUE(whole.player->play());
  ASSERT_TRUE(runUntil([&] { return whole.ends == 1; }, 15000));
  EXPECT_EQ(whole.keys(), readerKeys(bytes));

  // From the middle: every channel first put into the state the song has there (its instrument,
  // its volume), then the notes from there on.
  const double middleMs = 1000;
  std::vector<SmfTimedMessage> state, after;
  {
    SmfMessageCursor c(f);
    SmfChannelChase chase;
    for (; !c.atEnd() && c.peek().ms < middleMs; c.pop()) chase.take(c.peek());
    state = chase.messages();
    for (; !c.atEnd(); c.pop())
      if (midi::kindOf(c.peek().status) == midi::kNoteOn && c.peek().data2 > 0) after.push_back(c.peek());
  }
  ASSERT_GE(state.size(), 2u);
  ASSERT_GE(after.size(), 10u);
  struct Message { uint8_t status, data1, data2; };
  std::vector<Message> heard;
  std::mutex mu;
  SynthEngineOptions o;
  o.driver = "null";
  o.dispatchTap = [&](int64_t, uint8_t s, uint8_t d1, uint8_t d2) {
    std::lock_guard<std::mutex> lock(mu);
    heard.push_back({s, d1, d2});
  };
  auto engine = std::make_shared<SynthEngine>(o);
  MediaOutputConfig c = MediaOutputConfig::fromStored(QString(), QString());
  c.midiDevices = synthEngineDevices(engine);
  GstMediaPlayer player(c);
  int ends = 0;
  QObject::connect(&player, &MediaPlayer::EndOfStream, [&](long) { ++ends; });
  ASSERT_TRUE(player.setFileName(path));
  player.setCurrentPosition(middleMs / 1000.0);
  ASSERT_TRUE(player.play());
  ASSERT_TRUE(runUntil([&] { return ends == 1; }, 15000));
  std::lock_guard<std::mutex> lock(mu);
  size_t next = 0, i = 0;
  // The state comes before the first note, in its order.
  for (; i < heard.size() && !(midi::kindOf(heard[i].status) == midi::kNoteOn && heard[i].data2 > 0); ++i)
    if (next < state.size() && heard[i].status == state[next].status && heard[i].data1 == state[next].data1 &&
        heard[i].data2 == state[next].data2)
      ++next;
  EXPECT_EQ(next, state.size());
  std::vector<uint8_t> keys, wanted;
  for (; i < heard.size(); ++i)
    if (midi::kindOf(heard[i].status) == midi::kNoteOn && heard[i].data2 > 0) keys.push_back(heard[i].data1);
  for (const SmfTimedMessage& m : after) wanted.push_back(m.data1);
  EXPECT_EQ(keys, wanted);
}
