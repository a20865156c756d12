#include <gtest/gtest.h>

#include "platform/smf_length.h"
#include "tests/platform/smf_fixture.h"

using namespace mediatest;

TEST(SmfLength, FollowsTheTempoMapAcrossTracks) {
  EXPECT_NEAR(*smfLengthMs(twoTempoSong()), 1500.0, 0.01);
  // Tempo in a later track still applies to every track; running status is followed.
  const QByteArray song = smf(1, 480, {track({{0, QByteArray("\x90\x3C\x40", 3)}, {960, QByteArray("\x3C\x00", 2)}, {0, endOfTrack()}}),
                                       track({{0, tempo(1000000)}, {0, endOfTrack()}})});
  EXPECT_NEAR(*smfLengthMs(song), 2000.0, 0.01);
  // SMPTE division: 25 frames of 40 ticks per second, tempo ignored.
  const QByteArray smpte = smf(0, quint16(0xE728), {track({{0, tempo(100000)}, {2000, endOfTrack()}})});
  EXPECT_NEAR(*smfLengthMs(smpte), 2000.0, 0.01);
}

TEST(SmfLength, RefusesWhatIsNoSongAndSurvivesDamage) {
  EXPECT_FALSE(smfLengthMs(QByteArray()));
  EXPECT_FALSE(smfLengthMs(QByteArray("not a midi file at all")));
  EXPECT_FALSE(smfLengthMs(smf(0, 0, {track({{10, endOfTrack()}})})));  // division 0
  QByteArray cut = twoTempoSong();
  cut.chop(20);  // the second track loses its end
  const auto len = smfLengthMs(cut);
  ASSERT_TRUE(len);
  EXPECT_GE(*len, 1000.0);
  EXPECT_LE(*len, 1500.0);
  // A track length far beyond the file and a lying variable-length number.
  QByteArray lying = smf(0, 96, {"MTrk" + be(0x7FFFFFF0, 4) + vlq(96) + endOfTrack() + QByteArray("\xFF\xFF\xFF\xFF\xFF", 5)});
  EXPECT_NEAR(*smfLengthMs(lying), 500.0, 0.01);
}

TEST(SmfLength, ADamagedTrackLastsOnlyAsLongAsTheNotesReadBeforeItsDamage) {
  // Cut-off tracks whose last whole events stand hours away: their times come from the damage.
  const QByteArray header = smf(0, 96, {});
  const QByteArray cutAfterANote = header + "MTrk" + be(64, 4) +
                                   QByteArray("\x00\x90\x3C\x40" "\x60\x80\x3C\x00" "\xFF\xFF\x7F\xB0\x07\x64", 14);
  const QByteArray cutWithoutNotes = header + "MTrk" + be(64, 4) + QByteArray("\xFF\xFF\x7F\xB0\x07\x64", 6);
  // A damaged song as found: a track name, then three pressure events millions of ticks apart.
  const QByteArray found = QByteArray::fromHex(
      "4d546864000000060001000200604d54726b0000003600ff03055069616e4eff903ca30a3e5a000180ff9c6f020100");
  ASSERT_EQ(found.size(), 47);
  struct Case { const char* what; QByteArray bytes; std::optional<double> ms; };
  const Case cases[] = {
      {"cut after a note", cutAfterANote, 500.0},
      {"cut with no note", cutWithoutNotes, std::nullopt},
      {"47 damaged bytes", found, std::nullopt},
      // Beside an intact track, the intact one's end of track tells the length.
      {"beside an intact track", smf(1, 96, {track({{192, endOfTrack()}})}) + cutAfterANote.mid(14), 1000.0},
  };
  for (const Case& c : cases) {
    const std::optional<double> ms = smfLengthMs(c.bytes);
    ASSERT_EQ(ms.has_value(), c.ms.has_value()) << c.what << (ms ? " gives " + std::to_string(*ms) : std::string());
    if (c.ms) {
      EXPECT_NEAR(*ms, *c.ms, 0.01) << c.what;
    }
  }
}
