/*
 * Lets the shown length grow with the position, never shrink.
 */
#include "player/media/medium_length.h"

bool MediumLength::extendTo(double positionMs) {
  // A NaN position also returns false here.
  if (!(positionMs > shownMs)) return false;
  shownMs = positionMs;
  return true;
}
