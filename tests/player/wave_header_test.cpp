/*
 * Checks the reading of RIFF/WAVE headers on fixtures, on bytes built by hand and on a file made
 * with the sox program, which has to be installed. WaveHeader::parse works on bytes in memory and
 * leaves the format fields at zero when the data ends too soon. readWaveHeader takes a path, fills
 * the caller's struct and returns false for a missing file or a FIFO. A true isRiffWave() does not
 * promise that a format was found.
 */
#include <QFile>
#include <QProcess>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "player/media/wave_header.h"
#include "support/test_env.h"

TEST(WaveHeader, ReadsEveryFieldOfTheFixtures) {
  WaveHeader h;
  ASSERT_TRUE(readWaveHeader(qvtest::fixture("media/stereo.wav"), &h));
  EXPECT_TRUE(h.isRiffWave());
  EXPECT_EQ(QByteArray(h.formatId.data(), 4), "fmt ");
  // 8856 is 4 for the WAVE id, 24 for the format chunk, 8 for the data chunk's head and 8820 bytes
  // of sound.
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

  ASSERT_TRUE(readWaveHeader(qvtest::fixture("media/tone.wav"), &h));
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
  // The lengths are passed because the text holds zero bytes, at which a plain C string would end.
  EXPECT_FALSE(WaveHeader::parse(QByteArray("riff\0\0\0\0WAVE", 12)).isRiffWave());
  EXPECT_FALSE(WaveHeader::parse(QByteArray("RIFF\0\0\0\0AVI LIST", 16)).isRiffWave());
  EXPECT_FALSE(WaveHeader::parse(QByteArray()).isRiffWave());
  // Signed fields as stored; the bit rate of a huge byte rate does not overflow.
  QByteArray big("RIFF\0\0\0\0WAVEfmt ", 16);
  // The 16 + 12 bytes in front put the byte rate at offset 28. The channels lie at 22, where FF FF
  // read as a signed 16-bit number is -1.
  big += QByteArray(12, '\0') + QByteArray("\xFF\xFF\xFF\x7F", 4) + QByteArray(16, '\0');
  big[22] = char(0xFF);
  big[23] = char(0xFF);
  h = WaveHeader::parse(big);
  EXPECT_EQ(h.channels, -1);
  EXPECT_EQ(h.bytesPerSecond, 0x7FFFFFFF);
  EXPECT_EQ(h.bitRate(), 0x7FFFFFFFLL * 8);
  EXPECT_FALSE(readWaveHeader(qvtest::tempPath("missing.wav"), &h));
}

TEST(WaveHeader, ChunksBeforeTheFormatAreWalked) {
  // As sox writes it, then with JUNK, LIST (odd size, padded) and bext chunks put before "fmt ".
  const QString plain = qvtest::tempPath("plain.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "22050", "-c", "2", "-b", "16", plain, "trim", "0", "0.1"}), 0);
  QFile f(plain);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray wav = f.readAll();
  // A chunk is its id, a little-endian 32-bit size and the body. An odd body gets one pad byte
  // that the size does not count, so a walk that ignores it lands one byte off.
  auto chunk = [](const char* id, const QByteArray& body) {
    QByteArray c(id, 4);
    const quint32 n = quint32(body.size());
    for (int i = 0; i < 4; ++i) c += char((n >> (8 * i)) & 0xFF);
    c += body;
    if (body.size() & 1) c += '\0';
    return c;
  };
  const QByteArray extra = chunk("JUNK", QByteArray(28, '\0')) + chunk("LIST", "INFOISFT\x05\0\0\0sox!!") +
                           chunk("bext", QByteArray(602, ' '));
  const QByteArray edited = wav.left(12) + extra + wav.mid(12);
  const QString path = qvtest::tempPath("edited.wav");
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(edited);
  out.close();
  WaveHeader a, b;
  ASSERT_TRUE(readWaveHeader(plain, &a));
  ASSERT_TRUE(readWaveHeader(path, &b));
  for (const WaveHeader* h : {&a, &b}) {
    EXPECT_EQ(QByteArray(h->formatId.data(), 4), "fmt ");
    EXPECT_EQ(h->channels, 2);
    EXPECT_EQ(h->sampleRate, 22050);
    EXPECT_EQ(h->bytesPerSecond, 88200);
    EXPECT_EQ(h->bitsPerSample, 16);
  }
  EXPECT_EQ(QByteArray(b.dataId.data(), 4), "data");
  EXPECT_EQ(b.dataSize, a.dataSize);
  // A chunk that claims more than the file holds, and no format at all: zeros, no overrun.
  const WaveHeader cut = WaveHeader::parse(QByteArray("RIFF\0\0\0\0WAVEJUNK\xFF\xFF\xFF\x7F", 20));
  EXPECT_TRUE(cut.isRiffWave());
  EXPECT_EQ(cut.channels, 0);
  EXPECT_EQ(cut.sampleRate, 0);
  // A FIFO named .wav is refused, not waited on.
  const QString fifo = qvtest::tempPath("pipe.wav");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Opening a FIFO for reading normally blocks until a writer comes, so without the refusal the
  // test would hang here rather than fail.
  EXPECT_FALSE(readWaveHeader(fifo, &b));
}
