// When a song's events sound: the milliseconds of a tick under every tempo and every SMPTE frame
// rate, exact and at the bounds of what a file can hold, through both tempo maps a song is
// played by (the track panel's song engine and the media player's song path).
#include <gtest/gtest.h>

#include "engine/tempo_map.h"
#include "formats/midi_file.h"
#include "platform/smf_timeline.h"
#include "support/smf_builder.h"

namespace {

Midifile timedSong(int division, const qvtest::TrackBytes& track) {
  Midifile song;
  const QByteArray bytes = qvtest::song(1, division, {track});
  EXPECT_TRUE(song.loadBytes(bytes.constData(), bytes.size()));
  return song;
}

double songEngineMsAt(const Midifile& song, int64_t tick) {
  TempoMapTable map;
  buildTempoMap(map, song);
  size_t segment = 0;
  return tempoTimeAtTick(map, tick, segment);
}

double mediaPlayerMsAt(const Midifile& song, int64_t tick) { return SmfTempoMap(song).msAt(uint64_t(tick)); }

int smpteDivision(int framesPerSecond, int ticksPerFrame) {
  return (int(uint8_t(int8_t(-framesPerSecond))) << 8) | ticksPerFrame;
}

}  // namespace

TEST(SongTiming, EveryTempoIsPlayedExactlyEvenWhereAQuarterNoteIsNoWholeMillisecond) {
  struct Case {
    const char* what;
    int division;
    std::vector<std::pair<uint32_t, int>> tempos;  // (tick, microseconds per quarter note)
    int64_t tick;
    double ms;
  };
  const Case cases[] = {
      {"no Set Tempo: 500,000 us a quarter note", 480, {}, 480, 500.0},
      {"128 bpm, 468,750 us: a quarter note", 96, {{0, 468750}}, 96, 468.75},
      {"128 bpm: one tick", 96, {{0, 468750}}, 1, 4.8828125},
      {"128 bpm: a hundred quarter notes, nothing lost on the way", 96, {{0, 468750}}, 9600, 46875.0},
      {"100 bpm, 600,000 us, at a division that leaves a fraction per tick", 96, {{0, 600000}}, 1, 6.25},
      {"a change to 128 bpm after two quarter notes", 480, {{0, 500000}, {960, 468750}}, 1440, 1468.75},
      {"the shortest tempo, 1 us", 1, {{0, 1}}, 1000, 1.0},
      {"the longest tempo a Set Tempo holds, 16,777,215 us", 1, {{0, 0xFFFFFF}}, 1, 16777.215},
      {"the finest division, 32,767 ticks a quarter note", 0x7FFF, {{0, 500000}}, 0x7FFF, 500.0},
      {"the coarsest division, 1 tick a quarter note", 1, {{0, 468750}}, 3, 1406.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::TrackBytes t;
    uint32_t at = 0;
    for (const auto& [tick, us] : c.tempos) {
      t.tempo(tick - at, us);
      at = tick;
    }
    t.on(uint32_t(c.tick) - std::min(at, uint32_t(c.tick)), 1, 60).end();
    const Midifile song = timedSong(c.division, t);
    EXPECT_DOUBLE_EQ(songEngineMsAt(song, c.tick), c.ms);
    EXPECT_DOUBLE_EQ(mediaPlayerMsAt(song, c.tick), c.ms);
  }
}

TEST(SongTiming, AnSmpteSongKeepsItsFrameRateWhateverItsTempoEvents) {
  struct Case {
    int framesPerSecond;  // as the file names it: 29 is 29.97 (30 drop-frame)
    int ticksPerFrame;
    int64_t tick;
    double ms;
  };
  const Case cases[] = {
      {24, 1, 24, 1000.0},       {24, 40, 960, 1000.0},   {25, 40, 1000, 1000.0},
      {25, 255, 6375, 1000.0},   {29, 1, 2997, 100000.0}, {29, 40, 1199, 1199 * 1000.0 / (29.97 * 40)},
      {29, 100, 29970, 10000.0}, {30, 80, 2400, 1000.0},  {30, 255, 7650, 1000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.framesPerSecond << " fps x " << c.ticksPerFrame);
    qvtest::TrackBytes t;
    t.tempo(0, 2000000).on(uint32_t(c.tick), 1, 60).end();  // a tempo an SMPTE song does not follow
    const Midifile song = timedSong(smpteDivision(c.framesPerSecond, c.ticksPerFrame), t);
    ASSERT_EQ(song.divisionKind(), 1);
    EXPECT_EQ(song.framesPerSecond(), c.framesPerSecond);
    EXPECT_EQ(song.resolution(), c.ticksPerFrame);
    EXPECT_DOUBLE_EQ(songEngineMsAt(song, c.tick), c.ms);
    EXPECT_DOUBLE_EQ(mediaPlayerMsAt(song, c.tick), c.ms);
  }
}
