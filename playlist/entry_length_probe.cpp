#include "playlist/entry_length_probe.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>

#include "formats/file_ends.h"
#include "formats/regular_file.h"
#include "platform/mci_control.h"
#include "platform/media_probe.h"
#include "platform/smf_length.h"

std::optional<qint64> midiFileLengthMs(const QByteArray& bytes) {
  const std::optional<double> ms = smfLengthMs(bytes);
  if (!ms) return std::nullopt;
  return qint64(*ms);
}

namespace {
bool isMidiName(const QString& path) {
  return path.endsWith(QStringLiteral(".mid"), Qt::CaseInsensitive) ||
         path.endsWith(QStringLiteral(".midi"), Qt::CaseInsensitive) ||
         path.endsWith(QStringLiteral(".kar"), Qt::CaseInsensitive);
}

bool isMidiContent(const QByteArray& head) {
  return head.startsWith("MThd") || (head.startsWith("RIFF") && head.mid(8, 4) == "RMID");
}

constexpr qint64 kMaxSongBytes = 64 * 1024 * 1024;
constexpr qint64 kOtherKindEndBytes = 1024 * 1024;
}  // namespace

// Safe on several threads at once: each call opens its own descriptor and its own TagLib file,
// and the song reader works on the bytes it is given.
std::optional<qint64> DefaultEntryLengthProbe::fileLengthMs(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  // Opened once: a name swapped for a pipe after the caller looked at it is still refused.
  const RegularFile file(native);
  if (!file.isOpen()) return std::nullopt;
  const QByteArray head = file.readAt(0, kMediaSniffBytes);
  if (isMidiName(path) || isMidiContent(head)) {
    if (file.size() > kMaxSongBytes) return std::nullopt;
    return midiFileLengthMs(file.readAt(0, file.size()));
  }
  // The kinds the player measures itself are measured as it does, so that a line's length is the
  // total time the main window shows when the entry plays (an MP3 without its encoder's padding).
  if (const MediaFileKind kind = sniffMediaHead(head, path); kind != MediaFileKind::Unknown) {
    const std::optional<double> ms = probeMediaLengthMs(path, kind);
    if (!ms || *ms <= 0) return std::nullopt;
    return qint64(std::llround(*ms));
  }
  // Any other kind as TagLib reads it by the name's ending, from the ends of the file only (the
  // index of a long MP4 file may take a megabyte at its end), never through the whole file.
  FileEndsStream stream(readFileEnds(file, kOtherKindEndBytes, kOtherKindEndBytes), native);
  TagLib::FileRef ref(&stream, true, TagLib::AudioProperties::Fast);
  // TagLib says 0 when it found no sound it could time (no MPEG frame, no data chunk): that is a
  // length it cannot read, as the player takes it, not a track of no time.
  if (ref.isNull() || !ref.audioProperties() || ref.audioProperties()->lengthInMilliseconds() <= 0)
    return std::nullopt;
  return qint64(ref.audioProperties()->lengthInMilliseconds());
}

qint64 DefaultEntryLengthProbe::cdTrackLengthMs(int) { return 0; }
qint64 MciEntryLengthProbe::cdTrackLengthMs(int track) {
  MciControl* m = control_ ? control_() : nullptr;
  if (!m || track < 1) return 0;
  // The measuring control holds nothing between measures; whatever it had open is let go.
  if (m->mode() != MciControl::ModeNotOpen) m->setCommand(MciCommand::Close);
  m->setWait(true);
  m->setDeviceType(QString::fromLatin1(MciControl::deviceCdAudio));
  if (!m->setCommand(MciCommand::Open)) return 0;
  qint64 ms = 0;
  if (track <= m->tracks()) {
    m->setTimeFormat(MciControl::FormatMilliseconds);
    m->setTrack(track);
    ms = std::max<qint64>(m->trackLength(), 0);
  }
  m->setCommand(MciCommand::Close);
  return ms;
}
