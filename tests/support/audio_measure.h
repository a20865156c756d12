#pragma once
// Measures of rendered sound for tests.
#include <algorithm>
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

}  // namespace qvtest
