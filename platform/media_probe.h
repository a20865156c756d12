#pragma once
// Quick look at a media file without a pipeline: what it is, how long it plays, what its clip
// information says. Each reads only the ends of the file within a fixed budget (see file_ends.h)
// and refuses an ASF header the tag library could not read in time: none scans a whole file, so
// a large or junk file costs what a small one does. Safe on any thread.
#include <QByteArray>
#include <QString>
#include <chrono>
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

// The same on a probe worker (probe_worker.h), waited for at most `budget`: the asking thread,
// the GUI thread, is never held longer by a file on a hung disk. Nothing when it ran out.
constexpr std::chrono::milliseconds kProbeBudget{1500};
std::optional<double> probeMediaLengthInTime(const QString& path, MediaFileKind kind,
                                             std::chrono::milliseconds budget = kProbeBudget);

// The clip information of a Windows Media file (title, author, copyright, description; "" when
// absent), or of another kind as the tag library reads it by the name's ending; nothing when the
// file cannot be read or holds none.
struct ClipInfo {
  QString title, author, copyright, description;
};
std::optional<ClipInfo> readClipInfo(const QString& path);
