/*
 * Turns a speed value into its factor and writes that in the locale's shortest decimal form.
 */
#include "engine/speed_label.h"

#include "platform/midi_speed.h"

QString speedFactorText(double factor, const QLocale& locale) {
  return locale.toString(factor, 'g', QLocale::FloatingPointShortest);
}

QString speedLabelText(int speedValue, const QLocale& locale) {
  return speedFactorText(speedFactorOf(speedValue), locale);
}
