// The gate before any media back end: wave headers that describe no possible sound are refused as
// bad content, so that no decoder ever waits on them.
#include <gtest/gtest.h>

#include "platform/media_error.h"
#include "support/generated_media.h"
#include "support/test_env.h"

namespace {
// The well-formed mono 16-bit file of 8000 Hz with its fields at their usual places.
constexpr int kChannelsAt = 22, kRateAt = 24, kBlockAlignAt = 32, kDataSizeAt = 40;

// Writes the value in little-endian order, lowest byte first: 201 in four bytes at 40 becomes C9
// 00 00 00. The array is passed by value, so the caller's well-formed file stays intact for the
// next case.
QByteArray withField(QByteArray b, int at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = char((value >> (8 * i)) & 0xFF);
  return b;
}
}  // namespace

TEST(MediaError, ImpossibleWaveHeadersAreRefusedAndPossibleOnesPass) {
  const QByteArray good = qvtest::wavBytes(8000, 1, 16, 100);
  // 100 samples of two bytes each, behind a header of 44 bytes. Cutting the file to 44 bytes
  // therefore leaves no sound at all, and cutting it to 45 leaves half a sample.
  const uint32_t dataBytes = 200;
  struct Case {
    const char* what;
    QByteArray bytes;
    bool refused;
  } cases[] = {
      {"a well-formed file", good, false},
      {"a LIST chunk before the data", qvtest::wavBytes(8000, 2, 16, 10, true), false},
      {"0 channels", withField(good, kChannelsAt, 0, 2), true},
      {"0 rate", withField(good, kRateAt, 0, 4), true},
      {"0 block align", withField(good, kBlockAlignAt, 0, 2), true},
      {"data beyond the file: a cut file, which plays as far as it goes", withField(good, kDataSizeAt, dataBytes + 1, 4), false},
      {"data of 0xFFFFFFFF, as streams write it", withField(good, kDataSizeAt, 0xFFFFFFFFu, 4), false},
      {"data claimed and not one block of it held", withField(good.left(44), kDataSizeAt, dataBytes, 4), true},
      {"one byte of a two-byte block", withField(good.left(45), kDataSizeAt, dataBytes, 4), true},
      {"data shorter than the file", withField(good, kDataSizeAt, dataBytes - 2, 4), false},
      {"a format chunk too short for its fields", QByteArray("RIFF\x20\0\0\0WAVEfmt \x04\0\0\0\x01\0\x01\0data\0\0\0\0", 32), true},
      {"data before any format", QByteArray("RIFF\x0c\0\0\0WAVEdata\0\0\0\0", 20), true},
      {"a song in RIFF", QByteArray("RIFF\x04\0\0\0RMIDdata\0\0\0\0", 20), false},
      {"no RIFF at all", QByteArray("ID3\x03\0\0\0\0\0\0", 10), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The verdict is checked twice, first on the bytes in memory together with the full size, then
    // through a file on disk, where a refusal has to come out as BadContent.
    EXPECT_EQ(impossibleWaveFormat(c.bytes, c.bytes.size()), c.refused);
    // Each case overwrites the same file, so the name stays the same and only the content can
    // change the result.
    const QString path = qvtest::writeFile(qvtest::tempPath("w/sound.wav"), c.bytes);
    EXPECT_EQ(checkMediaFile(path).code, c.refused ? int(MediaError::BadContent) : int(MediaError::None));
  }
}
