#include "playlist/entry_length_probe.h"

#include <QFile>
#include <condition_variable>
#include <map>
#include <mutex>
#include <taglib/fileref.h>
#include <taglib/audioproperties.h>
#include <thread>
#include <vector>

namespace {
quint32 be32(const uchar* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }
quint16 be16(const uchar* p) { return quint16((p[0] << 8) | p[1]); }

// A variable-length quantity; false when it runs past the end or is longer than four bytes.
bool readVlq(const uchar*& p, const uchar* end, quint32& v) {
  v = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    const uchar c = *p++;
    v = (v << 7) | (c & 0x7F);
    if (!(c & 0x80)) return true;
  }
  return false;
}
}  // namespace

std::optional<qint64> MidiFileLengthMs(const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype size = bytes.size();
  if (size < 14 || bytes.left(4) != "MThd") return std::nullopt;
  const quint32 hlen = be32(data + 4);
  if (hlen < 6 || hlen > quint32(size - 8)) return std::nullopt;
  const int tracks = be16(data + 10);
  const quint16 division = be16(data + 12);
  if (division == 0) return std::nullopt;
  const bool smpte = division & 0x8000;

  std::multimap<quint64, quint32> tempos;  // tick -> microseconds per quarter
  quint64 lastTick = 0;
  qsizetype pos = 8 + hlen;
  int t = 0;
  for (; t < tracks && pos + 8 <= size; ++t) {
    const quint32 len = be32(data + pos + 4);
    const bool isTrack = bytes.mid(pos, 4) == "MTrk";
    pos += 8;
    if (len > quint32(size - pos)) return std::nullopt;
    if (!isTrack) { pos += len; --t; continue; }
    const uchar* p = data + pos;
    const uchar* end = p + len;
    pos += len;
    quint64 tick = 0;
    uchar running = 0;
    while (p < end) {
      quint32 delta;
      if (!readVlq(p, end, delta)) break;
      tick += delta;
      if (p >= end) break;
      uchar status = *p;
      if (status & 0x80) ++p; else if (running) status = running; else break;
      if (status == 0xFF) {
        if (p >= end) break;
        const uchar type = *p++;
        quint32 mlen;
        if (!readVlq(p, end, mlen) || mlen > quint32(end - p)) break;
        if (type == 0x51 && mlen == 3) tempos.emplace(tick, (quint32(p[0]) << 16) | (quint32(p[1]) << 8) | p[2]);
        p += mlen;
        if (type == 0x2F) break;
      } else if (status == 0xF0 || status == 0xF7) {
        quint32 slen;
        if (!readVlq(p, end, slen) || slen > quint32(end - p)) break;
        p += slen;
      } else {
        running = status;
        const int n = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
        if (end - p < n) break;
        p += n;
      }
      lastTick = std::max(lastTick, tick);
    }
  }
  if (t < tracks) return std::nullopt;  // cut short
  if (smpte) {
    const int fps = -static_cast<qint8>(division >> 8);
    const int tpf = division & 0xFF;
    if (fps <= 0 || tpf <= 0) return std::nullopt;
    return qint64(double(lastTick) * 1000.0 / (fps * tpf));
  }
  double us = 0;
  quint64 at = 0;
  quint32 tempo = 500000;
  for (const auto& [tick, value] : tempos) {
    if (tick >= lastTick) break;
    us += double(tick - at) * tempo / division;
    at = tick;
    tempo = value ? value : tempo;
  }
  us += double(lastTick - at) * tempo / division;
  return qint64(us / 1000.0);
}

std::optional<qint64> DefaultEntryLengthProbe::fileLengthMs(const QString& path) {
  if (path.endsWith(QStringLiteral(".mid"), Qt::CaseInsensitive) ||
      path.endsWith(QStringLiteral(".midi"), Qt::CaseInsensitive) ||
      path.endsWith(QStringLiteral(".kar"), Qt::CaseInsensitive)) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024 * 1024) return std::nullopt;
    return MidiFileLengthMs(f.readAll());
  }
  const QByteArray native = QFile::encodeName(path);
  TagLib::FileRef ref(native.constData(), true, TagLib::AudioProperties::Fast);
  if (ref.isNull() || !ref.audioProperties()) return std::nullopt;
  return qint64(ref.audioProperties()->lengthInMilliseconds());
}

qint64 DefaultEntryLengthProbe::cdTrackLengthMs(int) { return 0; }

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
