#include "player/media/wave_header.h"

#include <algorithm>
#include <cstring>

#include "formats/regular_file.h"

namespace {
std::int32_t le32(const unsigned char* p) {
  return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
}
std::int16_t le16(const unsigned char* p) { return std::int16_t(std::uint16_t(p[0] | p[1] << 8)); }
}  // namespace

bool WaveHeader::isRiffWave() const {
  return std::memcmp(chunkId.data(), "RIFF", 4) == 0 && std::memcmp(formType.data(), "WAVE", 4) == 0;
}

WaveHeader WaveHeader::parse(const QByteArray& bytes) {
  unsigned char b[size] = {};
  std::memcpy(b, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), size)));
  WaveHeader h;
  std::memcpy(h.chunkId.data(), b, 4);
  h.riffSize = le32(b + 4);
  std::memcpy(h.formType.data(), b + 8, 4);
  std::memcpy(h.formatId.data(), b + 12, 4);
  h.formatSize = le32(b + 16);
  h.formatTag = le16(b + 20);
  h.channels = le16(b + 22);
  h.sampleRate = le32(b + 24);
  h.bytesPerSecond = le32(b + 28);
  h.blockAlign = le16(b + 32);
  h.bitsPerSample = le16(b + 34);
  std::memcpy(h.dataId.data(), b + 36, 4);
  h.dataSize = le32(b + 40);
  if (!h.isRiffWave() || std::memcmp(h.formatId.data(), "fmt ", 4) == 0) return h;

  // Editors and recorders put chunks of their own (JUNK, LIST, bext, ...) before "fmt ": walk the
  // chunks to find it, and the "data" chunk after it.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qint64 n = bytes.size();
  bool format = false;
  for (qint64 at = 12; at + 8 <= n;) {
    const std::uint32_t size = std::uint32_t(le32(p + at + 4));
    const unsigned char* body = p + at + 8;
    const qint64 have = std::min<qint64>(size, n - at - 8);
    if (!format && std::memcmp(p + at, "fmt ", 4) == 0) {
      unsigned char f[16] = {};
      std::memcpy(f, body, size_t(std::clamp<qint64>(have, 0, 16)));
      std::memcpy(h.formatId.data(), p + at, 4);
      h.formatSize = std::int32_t(size);
      h.formatTag = le16(f);
      h.channels = le16(f + 2);
      h.sampleRate = le32(f + 4);
      h.bytesPerSecond = le32(f + 8);
      h.blockAlign = le16(f + 12);
      h.bitsPerSample = le16(f + 14);
      h.dataId = {};
      h.dataSize = 0;
      format = true;
    } else if (format && std::memcmp(p + at, "data", 4) == 0) {
      std::memcpy(h.dataId.data(), p + at, 4);
      h.dataSize = std::int32_t(size);
      break;
    }
    at += 8 + qint64(size) + (size & 1);  // chunks are padded to an even size
  }
  if (!format) {
    // No format chunk in what was read: nothing of the header is known beyond the form.
    h.formatId = {};
    h.formatSize = h.formatTag = h.channels = h.blockAlign = h.bitsPerSample = 0;
    h.sampleRate = h.bytesPerSecond = h.dataSize = 0;
    h.dataId = {};
  }
  return h;
}

bool readWaveHeader(const QString& path, WaveHeader* header) {
  // Enough for the chunks that stand before the format in files from the wild.
  constexpr qint64 kHeadBytes = 256 * 1024;
  const FileReadResult r = readRegularFile(path, kHeadBytes, OverLimit::ReadPrefix);
  if (!r) return false;
  *header = WaveHeader::parse(r.bytes);
  return true;
}
