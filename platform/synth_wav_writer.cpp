/*
 * Streams float stereo to disk as 16-bit PCM behind a 44-byte WAV header. The constructor writes a
 * first header and moves the file offset past it; write() appends sound there and counts frames,
 * and writeHeader() rebuilds the sizes from that count. A negative fd_ marks a file that is not
 * open, and the methods then do nothing.
 */
#include "platform/synth_wav_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int kFramesPerWrite = 64;
// Clamping first keeps the product within int16_t: 1.5 gives 32767 and -1.5 gives -32767.
int16_t toPcm(float x) { return int16_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f)); }
}  // namespace

SynthWavWriter::SynthWavWriter(const QString& path, int rate) : rate_(rate) {
  fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // The sound follows the header; the header is brought up to date in place later.
  if (fd_ >= 0) writeHeader();
  // pwrite() leaves the file offset at 0, so without this seek the first samples would overwrite
  // the header.
  if (fd_ >= 0 && ::lseek(fd_, 44, SEEK_SET) != 44) {
    ::close(fd_);
    fd_ = -1;
  }
}

SynthWavWriter::~SynthWavWriter() {
  if (fd_ < 0) return;
  writeHeader();
  ::close(fd_);
}

void SynthWavWriter::write(const float* l, const float* r, int frames) {
  if (fd_ < 0) return;
  int16_t pcm[2 * kFramesPerWrite];
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, kFramesPerWrite);
    for (int i = 0; i < n; ++i) {
      pcm[2 * i] = toPcm(l[done + i]);
      pcm[2 * i + 1] = toPcm(r[done + i]);
    }
    if (::write(fd_, pcm, size_t(n) * 4) != ssize_t(n) * 4) return;
    frames_ += uint32_t(n);
    done += n;
  }
  if (frames_ - framesAtHeader_ >= uint32_t(rate_)) writeHeader();
}

void SynthWavWriter::writeHeader() {
  if (fd_ < 0) return;
  framesAtHeader_ = frames_;
  // Two channels of two bytes make 4 bytes a frame: 1000 frames give 4000 here and 4036 in the
  // RIFF size.
  const uint32_t data = frames_ * 4;
  uint8_t h[44];
  auto u32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = uint8_t(v >> (8 * i));
  };
  auto u16 = [&](int at, uint16_t v) {
    h[at] = uint8_t(v);
    h[at + 1] = uint8_t(v >> 8);
  };
  std::memcpy(h, "RIFF", 4);
  u32(4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  u32(16, 16);
  u16(20, 1);
  u16(22, 2);
  u32(24, uint32_t(rate_));
  u32(28, uint32_t(rate_) * 4);
  u16(32, 4);
  u16(34, 16);
  std::memcpy(h + 36, "data", 4);
  u32(40, data);
  [[maybe_unused]] ssize_t w = ::pwrite(fd_, h, sizeof h, 0);
}
