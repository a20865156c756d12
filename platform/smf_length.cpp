#include "platform/smf_length.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <map>

namespace {
quint32 be32(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

// Variable-length quantity; false when it runs past the end or is longer than four bytes.
bool readVlq(const uchar* data, qsizetype end, qsizetype& pos, quint32& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= end) return false;
    const uchar b = data[pos++];
    value = (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}
}  // namespace

std::optional<double> smfLengthMs(const QByteArray& bytes) {
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype n = bytes.size();
  qsizetype pos = 0;
  // A RIFF MIDI file (RMID) carries the SMF in its "data" chunk.
  if (n >= 20 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "RMID") {
    const qsizetype at = bytes.indexOf("MThd", 12);
    if (at < 0) return std::nullopt;
    pos = at;
  }
  if (n - pos < 14 || memcmp(d + pos, "MThd", 4) != 0) return std::nullopt;
  const quint32 headerLen = be32(d + pos + 4);
  if (headerLen < 6 || headerLen > quint32(n - pos - 8)) return std::nullopt;
  const int tracks = d[pos + 10] << 8 | d[pos + 11];
  const quint16 division = quint16(d[pos + 12] << 8 | d[pos + 13]);
  if (division == 0) return std::nullopt;
  double smpteMsPerTick = 0;
  if (division & 0x8000) {
    const int fps = -int(qint8(division >> 8));
    const int perFrame = division & 0xFF;
    if (fps <= 0 || perFrame == 0) return std::nullopt;
    smpteMsPerTick = 1000.0 / (double(fps == 29 ? 29.97 : fps) * perFrame);
  }
  pos += 8 + headerLen;

  std::multimap<quint64, quint32> tempos;  // tick -> microseconds per quarter note, in file order
  quint64 lastTick = 0;
  for (int t = 0; t < tracks && n - pos >= 8; ++t) {
    const quint32 len = be32(d + pos + 4);
    const bool isTrack = memcmp(d + pos, "MTrk", 4) == 0;
    pos += 8;
    const qsizetype end = std::min<qsizetype>(n, pos + qsizetype(std::min<quint32>(len, quint32(n))));
    if (!isTrack) { pos = end; --t; continue; }
    quint64 tick = 0;
    uchar running = 0;
    qsizetype p = pos;
    while (p < end) {
      quint32 delta;
      if (!readVlq(d, end, p, delta)) break;
      tick += delta;
      if (p >= end) break;
      uchar status = d[p];
      if (status & 0x80) ++p; else if (running) status = running; else break;
      if (status == 0xFF) {
        if (p >= end) break;
        const uchar type = d[p++];
        quint32 mlen;
        if (!readVlq(d, end, p, mlen) || mlen > quint32(end - p)) break;
        if (type == 0x51 && mlen >= 3) tempos.emplace(tick, quint32(d[p]) << 16 | quint32(d[p + 1]) << 8 | d[p + 2]);
        p += mlen;
        lastTick = std::max(lastTick, tick);
        if (type == 0x2F) break;
        continue;
      }
      if (status == 0xF0 || status == 0xF7) {
        quint32 slen;
        if (!readVlq(d, end, p, slen) || slen > quint32(end - p)) break;
        p += slen;
        lastTick = std::max(lastTick, tick);
        continue;
      }
      if (status >= 0xF0) break;  // system messages have no place in a file
      running = status;
      const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      if (end - p < dataBytes) break;
      p += dataBytes;
      lastTick = std::max(lastTick, tick);
    }
    pos = end;
  }

  if (smpteMsPerTick > 0) return double(lastTick) * smpteMsPerTick;
  double ms = 0;
  quint64 at = 0;
  double usPerQuarter = 500000;
  for (const auto& [tick, tempo] : tempos) {
    if (tick >= lastTick) break;
    ms += double(tick - at) * usPerQuarter / 1000.0 / division;
    at = tick;
    if (tempo > 0) usPerQuarter = tempo;
  }
  ms += double(lastTick - at) * usPerQuarter / 1000.0 / division;
  return ms;
}

std::optional<double> smfLengthMs(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // Songs are small; a file far beyond any song is not read whole.
  return smfLengthMs(f.read(64 * 1024 * 1024));
}
