#include "player/media/medium_length.h"

bool Clock_Ends_Medium(const QString& mediaKind) {
  return mediaKind == QLatin1String("MID") || mediaKind == QLatin1String("CDA");
}

bool MediumLength::extendTo(double positionMs) {
  if (!(positionMs > shownMs)) return false;
  shownMs = positionMs;
  return true;
}
