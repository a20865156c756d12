#include "playlist/entry_length_probe.h"

#include "platform/mci_control.h"
#include "platform/media_probe.h"
#include "platform/smf_length.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <taglib/fileref.h>
#include <taglib/audioproperties.h>
#include <taglib/tfilestream.h>
#include <vector>

std::optional<qint64> MidiFileLengthMs(const QByteArray& bytes) {
  const std::optional<double> ms = smfLengthMs(bytes);
  if (!ms) return std::nullopt;
  return qint64(*ms);
}

namespace {
// Opens `native` for reading only when it is a regular file. The open never waits on a FIFO or a
// device (O_NONBLOCK), and the check is made on what was opened, so a name swapped for a pipe
// after the caller looked at it is still refused. -1 when refused.
int openRegularFile(const QByteArray& native, qint64* size) {
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *size = qint64(st.st_size);
  return fd;
}

// Reads up to `max` bytes from the start of `fd`.
QByteArray readHead(int fd, qint64 max) {
  QByteArray bytes;
  bytes.resize(qsizetype(max));
  qint64 got = 0;
  while (got < max) {
    const ssize_t n = ::pread(fd, bytes.data() + got, size_t(max - got), got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  bytes.truncate(qsizetype(got));
  return bytes;
}

// TagLib's stream over a descriptor we opened, under the file's own name so that TagLib chooses
// its reader by the name's ending as it does for a name it opens itself.
class NamedFileStream : public TagLib::IOStream {
 public:
  NamedFileStream(int fd, QByteArray native) : stream_(fd, true), native_(std::move(native)) {}
  TagLib::FileName name() const override { return native_.constData(); }
  TagLib::ByteVector readBlock(unsigned long length) override { return stream_.readBlock(length); }
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return stream_.isOpen(); }
  void seek(long offset, Position p) override { stream_.seek(offset, p); }
  void clear() override { stream_.clear(); }
  long tell() const override { return stream_.tell(); }
  long length() override { return stream_.length(); }
  void truncate(long) override {}

 private:
  TagLib::FileStream stream_;  // owns the descriptor from here on
  QByteArray native_;
};

bool isMidiName(const QString& path) {
  return path.endsWith(QStringLiteral(".mid"), Qt::CaseInsensitive) ||
         path.endsWith(QStringLiteral(".midi"), Qt::CaseInsensitive) ||
         path.endsWith(QStringLiteral(".kar"), Qt::CaseInsensitive);
}

bool isMidiContent(const QByteArray& head) {
  return head.startsWith("MThd") || (head.startsWith("RIFF") && head.mid(8, 4) == "RMID");
}

constexpr qint64 kMaxSongBytes = 64 * 1024 * 1024;
}  // namespace

// Safe on several threads at once: each call opens its own descriptor and its own TagLib file,
// and the song reader works on the bytes it is given.
std::optional<qint64> DefaultEntryLengthProbe::fileLengthMs(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  qint64 size = 0;
  const int fd = openRegularFile(native, &size);
  if (fd < 0) return std::nullopt;
  const QByteArray head = readHead(fd, kMediaSniffBytes);
  if (isMidiName(path) || isMidiContent(head)) {
    std::optional<qint64> ms;
    if (size <= kMaxSongBytes) ms = MidiFileLengthMs(readHead(fd, size));
    ::close(fd);
    return ms;
  }
  // The kinds the player measures itself are measured as it does, so that a line's length is the
  // total time the main window shows when the entry plays (an MP3 without its encoder's padding).
  // Sniffed from the bytes read here: the pool's time limit covers this call, so no read of its own.
  if (const MediaFileKind kind = sniffMediaHead(head, path); kind != MediaFileKind::Unknown) {
    ::close(fd);
    const std::optional<double> ms = probeMediaLengthMs(path, kind);
    if (!ms || *ms <= 0) return std::nullopt;
    return qint64(std::llround(*ms));
  }
  NamedFileStream stream(fd, native);
  if (!stream.isOpen()) {
    ::close(fd);  // TagLib took no hold of it
    return std::nullopt;
  }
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
  if (m->Mode() != MciControl::ModeNotOpen) m->setCommand(QStringLiteral("Close"));
  m->setWait(true);
  m->setDeviceType(QString::fromLatin1(MciControl::DeviceCdAudio));
  if (!m->setCommand(QStringLiteral("Open"))) return 0;
  qint64 ms = 0;
  if (track <= m->Tracks()) {
    m->setTimeFormat(MciControl::FormatMilliseconds);
    m->setTrack(track);
    ms = std::max<qint64>(m->TrackLength(), 0);
  }
  m->setCommand(QStringLiteral("Close"));
  return ms;
}
