#pragma once
// The length of the medium that plays, as measured when it was opened and as playing shows it.
// A measure taken from the first frames can be short (a VBR MP3 without a Xing header, two files
// joined end to end): the medium ends when its back end says so, and a position past the length
// makes the shown length grow with it (only where the back end, not the clock, ends the medium:
// player/transport/playback_backend.h).

struct MediumLength {
  double measuredMs = 0;  // what the open measured
  double shownMs = 0;     // at least the measure; grows with a position beyond it

  void opened(double ms) { measuredMs = shownMs = ms; }
  // True when `positionMs` lies past the shown length, which then becomes it.
  bool extendTo(double positionMs);
  // The length that playing found, when it differs from the measure by a whole second or more.
  bool differs() const { return shownMs - measuredMs >= 1000.0; }
};
