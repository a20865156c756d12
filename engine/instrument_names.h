#pragma once
// The 128 General MIDI program names in program order, as the program shows them in the track
// grid, the keyboard's instrument list and the instrument picker: entry n names program n.
#include <QString>
#include <QStringList>

constexpr int kInstrumentCount = 128;

// The name of program p (0..127); empty for any other value.
QString instrumentName(int program);
// All 128 names, index = program.
const QStringList& instrumentNames();
// The program whose name is exactly `name`; -1 when none.
int instrumentIndex(const QString& name);
