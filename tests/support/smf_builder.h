/*
 * Chained calls append events to a TrackBytes, and song() puts a header in front and wraps each
 * track's bytes in an MTrk chunk with its length. Values go in as given, with no range check, and
 * a track has an end-of-track event only if end() was called.
 */
#pragma once
// Builds Standard MIDI File bytes for tests, including deliberately damaged ones.
#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace qvtest {

class TrackBytes {
 public:
  TrackBytes& raw(std::initializer_list<int> bytes) {
    for (int b : bytes) data.push_back(char(b));
    return *this;
  }
  // Writes a variable-length number, seven bits a byte. The groups are collected lowest first and
  // emitted in reverse, so only the last byte sent lacks the high bit: 200 becomes 0x81 0x48. Five
  // bytes are enough for any 32-bit value.
  TrackBytes& delta(uint32_t d) {
    char buf[5];
    int n = 0;
    buf[n++] = char(d & 0x7F);
    while (d >>= 7) buf[n++] = char((d & 0x7F) | 0x80);
    while (n) data.push_back(buf[--n]);
    return *this;
  }
  // A negative `d2` leaves the second data byte out, as a program change needs. The status byte is
  // written every time, so running status never occurs unless a test builds it with raw().
  TrackBytes& msg(uint32_t d, int status, int d1, int d2 = -1) {
    delta(d);
    raw({status, d1});
    if (d2 >= 0) raw({d2});
    return *this;
  }
  // Channels count from 1 here and in the helpers below: channel 1 gives status 0x90.
  TrackBytes& on(uint32_t d, int ch, int note, int vel = 100) { return msg(d, 0x90 + ch - 1, note, vel); }
  TrackBytes& off(uint32_t d, int ch, int note) { return msg(d, 0x80 + ch - 1, note, 64); }
  TrackBytes& program(uint32_t d, int ch, int p) { return msg(d, 0xC0 + ch - 1, p); }
  TrackBytes& volume(uint32_t d, int ch, int v) { return msg(d, 0xB0 + ch - 1, 7, v); }
  TrackBytes& meta(uint32_t d, int type, const std::string& text) {
    delta(d);
    raw({0xFF, type});
    delta(uint32_t(text.size()));
    data.insert(data.end(), text.begin(), text.end());
    return *this;
  }
  TrackBytes& tempo(uint32_t d, int us) {
    // Three bytes, high first: 500000 is 0x07A120, written 07 A1 20.
    return meta(d, 0x51, std::string{char(us >> 16), char(us >> 8), char(us)});
  }
  TrackBytes& end(uint32_t d = 0) { return delta(d).raw({0xFF, 0x2F, 0x00}); }
  std::vector<char> data;
};

inline void put32(QByteArray& out, uint32_t v) {
  out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// A `claimedLength` of 0 or more replaces the true length in the chunk's head while the body is
// still written whole, which is how a chunk with a false length is made.
inline QByteArray chunk(const char* id, const std::vector<char>& body, int64_t claimedLength = -1) {
  QByteArray out(id, 4);
  put32(out, uint32_t(claimedLength >= 0 ? claimedLength : int64_t(body.size())));
  out.append(body.data(), qsizetype(body.size()));
  return out;
}

inline QByteArray header(int format, int tracks, int division) {
  QByteArray out("MThd", 4);
  put32(out, 6);
  out.append(char(format >> 8)).append(char(format));
  out.append(char(tracks >> 8)).append(char(tracks));
  out.append(char(division >> 8)).append(char(division));
  return out;
}

inline QByteArray song(int format, int division, const std::vector<TrackBytes>& tracks) {
  QByteArray out = header(format, int(tracks.size()), division);
  for (const auto& t : tracks) out += chunk("MTrk", t.data);
  return out;
}

}  // namespace qvtest
