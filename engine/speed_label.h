#pragma once
// The speed as the user reads it: the factor of the one speed rule (platform/midi_speed.h) in its
// shortest decimal form and the user's decimal separator. The track panel's label and every other
// place that shows the speed use these.
#include <QLocale>
#include <QString>

// "1", "1.14", "0.25" (or "0,25" in Italian) for a speed value -300..300.
QString speedLabelText(int speedValue, const QLocale& locale = QLocale());
// The same form for a factor already computed by the rule.
QString speedFactorText(double factor, const QLocale& locale = QLocale());
