#include "player/media/medium_length.h"

bool Clock_Ends_Medium(Medium kind) { return kind == Medium::Song || kind == Medium::Cd; }

bool MediumLength::extendTo(double positionMs) {
  if (!(positionMs > shownMs)) return false;
  shownMs = positionMs;
  return true;
}
