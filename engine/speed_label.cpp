#include "engine/speed_label.h"

#include "platform/midi_speed.h"

QString Speed_Factor_Text(double factor, const QLocale& locale) {
  return locale.toString(factor, 'g', QLocale::FloatingPointShortest);
}

QString Speed_Label_Text(int speedValue, const QLocale& locale) {
  return Speed_Factor_Text(SpeedFactorOf(speedValue), locale);
}
