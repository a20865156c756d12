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
