#pragma once
// Quick look at a media file without a pipeline: what it is and how long it plays.
#include <QByteArray>
#include <QString>
#include <optional>

enum class MediaFileKind { Unknown, Midi, Mpeg, Wave, Asf };

// By content (a MIDI file is one whatever its name); falls back on the name for the rest.
MediaFileKind sniffMediaFile(const QString& path);
// The same from the file's first kMediaSniffBytes (or fewer), read by a caller that has the file open.
constexpr qint64 kMediaSniffBytes = 16;
MediaFileKind sniffMediaHead(const QByteArray& head, const QString& path);

// Length in milliseconds read from the file's own headers (MPEG frame count with the encoder's
// delay and padding taken off, WAV data size, ASF duration); nothing when the headers do not tell.
std::optional<double> probeMediaLengthMs(const QString& path, MediaFileKind kind);
