#include <QFile>
#include <gtest/gtest.h>

#include "player/media/wave_header.h"
#include "support/test_env.h"

TEST(WaveHeader, ReadsEveryFieldOfTheFixtures) {
  WaveHeader h;
  ASSERT_TRUE(ReadWaveHeader(qvtest::fixture("media/stereo.wav"), &h));
  EXPECT_TRUE(h.isRiffWave());
  EXPECT_EQ(QByteArray(h.formatId.data(), 4), "fmt ");
  EXPECT_EQ(h.riffSize, 8856);
  EXPECT_EQ(h.formatSize, 16);
  EXPECT_EQ(h.formatTag, 1);
  EXPECT_EQ(h.channels, 2);
  EXPECT_EQ(h.sampleRate, 11025);
  EXPECT_EQ(h.bytesPerSecond, 22050);
  EXPECT_EQ(h.bitRate(), 176400);
  EXPECT_EQ(h.blockAlign, 2);
  EXPECT_EQ(h.bitsPerSample, 8);
  EXPECT_EQ(QByteArray(h.dataId.data(), 4), "data");
  EXPECT_EQ(h.dataSize, 8820);

  ASSERT_TRUE(ReadWaveHeader(qvtest::fixture("media/tone.wav"), &h));
  EXPECT_EQ(h.channels, 1);
  EXPECT_EQ(h.sampleRate, 8000);
  EXPECT_EQ(h.bytesPerSecond, 16000);
  EXPECT_EQ(h.bitsPerSample, 16);
}

TEST(WaveHeader, ShortWrongAndHugeHeaders) {
  // A 12-byte file that passes the test reads 0 beyond its end.
  WaveHeader h = WaveHeader::parse(QByteArray("RIFF\x10\0\0\0WAVE", 12));
  EXPECT_TRUE(h.isRiffWave());
  EXPECT_EQ(h.channels, 0);
  EXPECT_EQ(h.sampleRate, 0);
  EXPECT_FALSE(WaveHeader::parse(QByteArray("riff\0\0\0\0WAVE", 12)).isRiffWave());
  EXPECT_FALSE(WaveHeader::parse(QByteArray("RIFF\0\0\0\0AVI LIST", 16)).isRiffWave());
  EXPECT_FALSE(WaveHeader::parse(QByteArray()).isRiffWave());
  // Signed fields as stored; the bit rate of a huge byte rate does not overflow.
  QByteArray big("RIFF\0\0\0\0WAVEfmt ", 16);
  big += QByteArray(12, '\0') + QByteArray("\xFF\xFF\xFF\x7F", 4) + QByteArray(16, '\0');
  big[22] = char(0xFF);
  big[23] = char(0xFF);
  h = WaveHeader::parse(big);
  EXPECT_EQ(h.channels, -1);
  EXPECT_EQ(h.bytesPerSecond, 0x7FFFFFFF);
  EXPECT_EQ(h.bitRate(), 0x7FFFFFFFLL * 8);
  EXPECT_FALSE(ReadWaveHeader(qvtest::tempPath("missing.wav"), &h));
}
