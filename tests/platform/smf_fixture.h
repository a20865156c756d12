/*
 * Assembles song bytes from the inside out: events become a track chunk, and chunks follow a
 * header that counts them. Values go in unchecked and no end of track is added, so tests can also
 * build damaged songs. Two helpers write and read raw files.
 */
#pragma once
// Builds small Standard MIDI Files in memory for the media tests.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <vector>

namespace mediatest {
// Seven bits per byte, high group first, top bit set on all but the last: 192 gives 81 40, and 0
// still gives one byte.
inline QByteArray vlq(quint32 v) {
  QByteArray out(1, char(v & 0x7F));
  while (v >>= 7) out.prepend(char(0x80 | (v & 0x7F)));
  return out;
}
inline QByteArray be(quint32 v, int bytes) {
  QByteArray out;
  for (int i = bytes - 1; i >= 0; --i) out.append(char((v >> (8 * i)) & 0xFF));
  return out;
}
struct Ev { quint32 delta; QByteArray bytes; };
inline QByteArray track(const std::vector<Ev>& events) {
  QByteArray body;
  for (const auto& e : events) body += vlq(e.delta) + e.bytes;
  return "MTrk" + be(quint32(body.size()), 4) + body;
}
inline QByteArray tempo(quint32 usPerQuarter) { return QByteArray("\xFF\x51\x03", 3) + be(usPerQuarter, 3); }
// The length is explicit because the zero byte would end a plain C string early.
inline QByteArray endOfTrack() { return QByteArray("\xFF\x2F\x00", 3); }
inline QByteArray smf(int format, quint16 division, const std::vector<QByteArray>& tracks) {
  QByteArray out = "MThd" + be(6, 4) + be(quint32(format), 2) + be(quint32(tracks.size()), 2) + be(division, 2);
  for (const auto& t : tracks) out += t;
  return out;
}
// 1000 ms at 120 bpm, then a tempo change to 240 bpm and 500 ms more: 1500 ms in all.
inline QByteArray twoTempoSong() {
  // At 96 ticks per quarter, each tempo covers 192 ticks, as the second track ends at tick 384.
  // Its two-byte event reuses the preceding 0x90 status.
  return smf(1, 96, {track({{0, tempo(500000)}, {192, tempo(250000)}, {0, endOfTrack()}}),
                     track({{0, QByteArray("\xC0\x00", 2)}, {0, QByteArray("\x90\x3C\x40", 3)}, {96, QByteArray("\x3C\x00", 2)},
                            {96, QByteArray("\x90\x40\x40", 3)}, {192, QByteArray("\x80\x40\x00", 3)}, {0, endOfTrack()}})});
}
inline QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}
inline QByteArray readFile(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}
}  // namespace mediatest
