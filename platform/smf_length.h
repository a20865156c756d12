#pragma once
// The length of a Standard MIDI File, tempo changes included, read with the song reader.
#include <QByteArray>
#include <QString>
#include <optional>

// Milliseconds from the start to the last event of the longest track; nothing when the bytes are
// not a Standard MIDI File (no header, division 0). A track cut short before its end of track
// counts up to its last note.
std::optional<double> smfLengthMs(const QByteArray& bytes);
std::optional<double> smfLengthMs(const QString& path);
