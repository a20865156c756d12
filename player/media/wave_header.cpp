#include "player/media/wave_header.h"

#include <QFile>
#include <cstring>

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
  unsigned char b[Size] = {};
  std::memcpy(b, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), Size)));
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
  return h;
}

bool ReadWaveHeader(const QString& path, WaveHeader* header) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.read(WaveHeader::Size);
  if (bytes.isEmpty() && f.error() != QFileDevice::NoError) return false;
  *header = WaveHeader::parse(bytes);
  return true;
}
