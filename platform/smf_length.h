#pragma once
// A small stand-alone reader of a Standard MIDI File's length, tempo changes included.
// The media back ends use it unless the program's song reader is handed to them instead.
#include <QByteArray>
#include <QString>
#include <optional>

// Milliseconds from the start to the last event of the longest track; nothing when the bytes are
// not a Standard MIDI File (no header, division 0). A damaged track counts up to its damage.
std::optional<double> smfLengthMs(const QByteArray& bytes);
std::optional<double> smfLengthMs(const QString& path);
