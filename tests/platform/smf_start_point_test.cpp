// A song started in the middle: the cursor moved past the start point at once leaves the channels
// in the state, and the song going on with the messages, that taking every message before it one
// by one does; ties between tracks and a tempo map shared by every track included.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formats/midi_file.h"
#include "platform/smf_timeline.h"
#include "tests/platform/smf_fixture.h"

using namespace mediatest;

namespace {

QByteArray bytes(std::initializer_list<int> b) {
  QByteArray out;
  for (int v : b) out.append(char(v));
  return out;
}

// Three tracks playing channel 1 together at equal ticks: notes, volume and pan, bends, program
// changes and a registered parameter set from two tracks in turn (whose order decides the state),
// tempo changes in two tracks, and a lyric mid-track (no channel message, a break in nothing).
QByteArray busySong(quint16 division) {
  std::vector<Ev> conductor{{0, tempo(500000)}}, a{{0, bytes({0xC0, 5})}}, b{{0, bytes({0xC0, 9})}};
  for (int i = 0; i < 60; ++i) {
    a.push_back({i ? 24u : 0u, bytes({0x90, 60 + i % 12, 100})});
    a.push_back({0, bytes({0xB0, 7, i})});
    b.push_back({i ? 24u : 0u, bytes({0xB0, 7, 127 - i})});  // the same tick as a's: b's is the later
    if (i % 7 == 0) b.push_back({0, bytes({0xB0, 101, 0})}), b.push_back({0, bytes({0xB0, 100, 0})});
    a.push_back({12, bytes({0x80, 60 + i % 12, 0})});
    b.push_back({12, bytes({0xB0, 6, i % 24})});
    if (i % 5 == 0) a.push_back({0, bytes({0xE0, i, 64})}), a.push_back({0, bytes({0xC0, i})});
    if (i % 9 == 0) b.push_back({0, QByteArray("\xFF\x05\x02la", 5)});
    if (i % 11 == 0) b.push_back({0, tempo(400000 + 5000 * i)});
    if (i % 13 == 0) conductor.push_back({quint32(36 * 13), tempo(600000 - 3000 * i)});
  }
  for (auto* t : {&conductor, &a, &b}) t->push_back({0, endOfTrack()});
  return smf(1, division, {track(conductor), track(a), track(b)});
}

struct Rest {
  std::vector<SmfTimedMessage> state, after;
};

Rest popped(const Midifile& song, double ms) {
  SmfMessageCursor c(song);
  SmfChannelChase chase;
  for (; !c.atEnd() && c.peek().ms < ms; c.pop()) chase.take(c.peek());
  Rest r{chase.messages(), {}};
  for (; !c.atEnd(); c.pop()) r.after.push_back(c.peek());
  return r;
}

Rest skipped(const Midifile& song, double ms, int popFirst) {
  SmfMessageCursor c(song);
  SmfChannelChase chase;
  for (int i = 0; i < popFirst && !c.atEnd(); ++i, c.pop()) chase.take(c.peek());
  c.skipBefore(ms, chase);
  Rest r{chase.messages(), {}};
  for (; !c.atEnd(); c.pop()) r.after.push_back(c.peek());
  return r;
}

void expectSame(const std::vector<SmfTimedMessage>& want, const std::vector<SmfTimedMessage>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "message " << i);
    EXPECT_EQ(want[i].ms, got[i].ms);
    EXPECT_EQ(want[i].status, got[i].status);
    EXPECT_EQ(want[i].data1, got[i].data1);
    EXPECT_EQ(want[i].data2, got[i].data2);
  }
}

}  // namespace

TEST(SmfStartPoint, MovingPastTheStartAtOnceLeavesWhatTakingEachMessageLeaves) {
  // Metrical and SMPTE (25 frames of 40 ticks) timing.
  for (const quint16 division : {quint16(96), quint16(0xE728)}) {
    Midifile song;
    const QByteArray b = busySong(division);
    ASSERT_TRUE(song.loadBytes(b.constData(), b.size()));
    const std::vector<SmfTimedMessage> all = smfChannelMessages(song);
    ASSERT_GT(all.size(), 300u);
    // Before the start, exactly on a message's time and just either side of it, in the middle,
    // at the last message and past the end.
    const double at = all[all.size() / 3].ms;
    for (const double ms : {-5.0, 0.0, at - 0.001, at, at + 0.001, all[all.size() / 2].ms + 3.3, all.back().ms,
                            all.back().ms + 1.0, 1e12}) {
      // From a new cursor, and from one that has already played some of the song.
      for (const int popFirst : {0, 7}) {
        if (popFirst && all[size_t(popFirst)].ms >= ms) continue;
        SCOPED_TRACE(testing::Message() << "division " << division << ", from " << ms << " ms after " << popFirst);
        const Rest want = popped(song, ms), got = skipped(song, ms, popFirst);
        expectSame(want.state, got.state);
        expectSame(want.after, got.after);
      }
    }
  }
}
