#pragma once
// Measures of rendered sound for tests.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/midi_render.h"

namespace qvtest {

// The fundamental in Hz over [fromMs, toMs), by autocorrelation; 0 for silence.
inline double pitchHz(const RenderedAudio& a, double fromMs, double toMs) {
  const size_t from = size_t(fromMs * a.sampleRate / 1000), to = size_t(toMs * a.sampleRate / 1000);
  const int minLag = a.sampleRate / 2000, maxLag = a.sampleRate / 100;
  std::vector<double> corr(size_t(maxLag) + 1, 0.0);
  double best = 0;
  for (int lag = minLag; lag <= maxLag; ++lag) {
    double c = 0;
    for (size_t i = from; i + size_t(lag) < to && i + size_t(lag) < a.left.size(); ++i)
      c += double(a.left[i]) * a.left[i + size_t(lag)];
    corr[size_t(lag)] = c;
    best = std::max(best, c);
  }
  if (best <= 0) return 0;
  // The first peak near the best one is the period; later ones are its multiples.
  for (int lag = minLag + 1; lag < maxLag; ++lag)
    if (corr[size_t(lag)] > 0.9 * best && corr[size_t(lag)] >= corr[size_t(lag) - 1] &&
        corr[size_t(lag)] >= corr[size_t(lag) + 1])
      return double(a.sampleRate) / lag;
  return 0;
}


// Root mean square of one side (0 left, 1 right) over [fromMs, toMs).
inline double sideRms(const RenderedAudio& a, int side, double fromMs, double toMs) {
  const std::vector<float>& s = side == 0 ? a.left : a.right;
  const size_t from = std::min(s.size(), size_t(std::max(0.0, fromMs) * a.sampleRate / 1000));
  const size_t to = std::min(s.size(), size_t(std::max(0.0, toMs) * a.sampleRate / 1000));
  if (to <= from) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from));
}

// The level of `b` from `bFromMs` against `a` from `aFromMs`, over `lengthMs`, in dB, one side.
// Anything below -80 dB full scale counts as silence.
inline double levelDifferenceDb(const RenderedAudio& a, double aFromMs, const RenderedAudio& b, double bFromMs,
                                double lengthMs, int side) {
  constexpr double kSilence = 1e-4;
  const double ra = std::max(kSilence, sideRms(a, side, aFromMs, aFromMs + lengthMs));
  const double rb = std::max(kSilence, sideRms(b, side, bFromMs, bFromMs + lengthMs));
  return 20.0 * std::log10(rb / ra);
}

// Correlation (Pearson) of the loudness envelopes of `a` from `aFromMs` and `b` from `bFromMs` over
// `lengthMs`: the RMS of each `frameMs` frame, left then right, so that a sound in the wrong place
// of the stereo field counts as well as one at the wrong time.
inline double envelopeCorrelation(const RenderedAudio& a, double aFromMs, const RenderedAudio& b, double bFromMs,
                                  double lengthMs, double frameMs = 10) {
  std::vector<double> ea, eb;
  for (int side = 0; side < 2; ++side) {
    for (double t = 0; t + frameMs <= lengthMs; t += frameMs) {
      ea.push_back(sideRms(a, side, aFromMs + t, aFromMs + t + frameMs));
      eb.push_back(sideRms(b, side, bFromMs + t, bFromMs + t + frameMs));
    }
  }
  const size_t n = ea.size();
  if (n < 2) return 0;
  double ma = 0, mb = 0;
  for (size_t i = 0; i < n; ++i) {
    ma += ea[i];
    mb += eb[i];
  }
  ma /= double(n);
  mb /= double(n);
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < n; ++i) {
    sab += (ea[i] - ma) * (eb[i] - mb);
    saa += (ea[i] - ma) * (ea[i] - ma);
    sbb += (eb[i] - mb) * (eb[i] - mb);
  }
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

}  // namespace qvtest

#include <QFile>
#include <QString>
#include <QtEndian>
#include <cmath>
#include <cstdint>

namespace qvtest {

// A 16-bit PCM WAV file (mono or stereo) as samples; empty when it is no such file.
inline RenderedAudio readWav16(const QString& path) {
  RenderedAudio a;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return a;
  const QByteArray b = f.readAll();
  int pos = 12, channels = 0, bits = 0;
  QByteArray data;
  while (pos + 8 <= b.size()) {
    const QByteArray id = b.mid(pos, 4);
    const quint32 len = qFromLittleEndian<quint32>(b.constData() + pos + 4);
    if (id == "fmt ") {
      channels = qFromLittleEndian<quint16>(b.constData() + pos + 10);
      a.sampleRate = int(qFromLittleEndian<quint32>(b.constData() + pos + 12));
      bits = qFromLittleEndian<quint16>(b.constData() + pos + 22);
    } else if (id == "data") {
      data = b.mid(pos + 8, int(std::min<qint64>(len, b.size() - pos - 8)));
    }
    pos += 8 + int(len) + int(len & 1);
  }
  if (bits != 16 || channels < 1 || channels > 2) return a;
  const auto* s = reinterpret_cast<const qint16*>(data.constData());
  const qsizetype frames = data.size() / (2 * channels);
  a.left.resize(size_t(frames));
  a.right.resize(size_t(frames));
  for (qsizetype i = 0; i < frames; ++i) {
    a.left[size_t(i)] = s[i * channels] / 32768.0f;
    a.right[size_t(i)] = s[i * channels + channels - 1] / 32768.0f;
  }
  return a;
}

// Frames at which a sound begins: the first sample above `fraction` of the loudest one, at least
// `apartMs` after the previous onset. Identical sounds give the same offset from their start, so
// differences between onsets are differences between the starts.
inline std::vector<int64_t> onsetFrames(const RenderedAudio& a, double fraction = 0.3, double apartMs = 40) {
  std::vector<int64_t> out;
  const double threshold = fraction * a.peak();
  if (threshold <= 0) return out;
  const int64_t apart = int64_t(apartMs * a.sampleRate / 1000);
  int64_t last = -apart;
  for (size_t i = 0; i < a.left.size(); ++i) {
    if (std::max(std::fabs(a.left[i]), std::fabs(a.right[i])) < threshold || int64_t(i) - last < apart) continue;
    out.push_back(int64_t(i));
    last = int64_t(i);
  }
  return out;
}

}  // namespace qvtest
