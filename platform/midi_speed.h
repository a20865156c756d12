#pragma once
// The one speed rule of the song port, shared by the port's clock, the position clock, the speed
// label and the song saver, so that they all scale time by exactly the same factor.

// Speed value -300..300 (0 = normal) to the factor in hundredths: 100 + v above 0, otherwise
// 100 / (1 - v/100) cut to two decimals, computed in integers so that no cent is lost.
// Values outside -300..300 are clamped.
constexpr int speedCentiFactor(int speedValue) {
  const int v = speedValue < -300 ? -300 : (speedValue > 300 ? 300 : speedValue);
  return v >= 1 ? 100 + v : 10000 / (100 - v);
}

// The factor shown to the user, 0.25 to 4.
constexpr double speedFactorOf(int speedValue) { return speedCentiFactor(speedValue) / 100.0; }
