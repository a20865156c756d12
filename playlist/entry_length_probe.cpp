#include "playlist/entry_length_probe.h"

#include "platform/mci_control.h"
#include "platform/regular_file.h"
#include "platform/smf_length.h"

#include <QFile>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <taglib/fileref.h>
#include <taglib/audioproperties.h>
#include <thread>
#include <vector>

std::optional<qint64> MidiFileLengthMs(const QByteArray& bytes) {
  const std::optional<double> ms = smfLengthMs(bytes);
  if (!ms) return std::nullopt;
  return qint64(*ms);
}

std::optional<qint64> DefaultEntryLengthProbe::fileLengthMs(const QString& path) {
  if (path.endsWith(QStringLiteral(".mid"), Qt::CaseInsensitive) ||
      path.endsWith(QStringLiteral(".midi"), Qt::CaseInsensitive) ||
      path.endsWith(QStringLiteral(".kar"), Qt::CaseInsensitive)) {
    const FileReadResult r = Read_Regular_File(path, 64 * 1024 * 1024);
    if (!r) return std::nullopt;
    return MidiFileLengthMs(r.bytes);
  }
  // The tag library opens whatever it is given: a FIFO would hold it for ever.
  if (Check_Regular_File(path) != FileReadStatus::Ok) return std::nullopt;
  const QByteArray native = QFile::encodeName(path);
  TagLib::FileRef ref(native.constData(), true, TagLib::AudioProperties::Fast);
  if (ref.isNull() || !ref.audioProperties()) return std::nullopt;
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

TimeLimitedProbe::TimeLimitedProbe(std::shared_ptr<EntryLengthProbe> inner, std::chrono::milliseconds limit)
    : inner_(std::move(inner)), limit_(limit) {}

namespace {
struct ProbeCall {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::optional<qint64> result;
};
}  // namespace

std::optional<qint64> TimeLimitedProbe::fileLengthMs(const QString& path) {
  auto call = std::make_shared<ProbeCall>();
  std::shared_ptr<EntryLengthProbe> inner = inner_;
  std::thread([call, inner, path] {
    std::optional<qint64> r;
    try {
      r = inner->fileLengthMs(path);
    } catch (...) {
    }
    std::lock_guard lock(call->m);
    call->result = r;
    call->done = true;
    call->cv.notify_all();
  }).detach();
  std::unique_lock lock(call->m);
  if (!call->cv.wait_for(lock, limit_, [&] { return call->done; })) return std::nullopt;
  return call->result;
}

qint64 TimeLimitedProbe::cdTrackLengthMs(int track) { return inner_->cdTrackLengthMs(track); }
