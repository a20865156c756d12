#pragma once
// A large generated song for the benchmarks: `events` channel events over 16 tracks (one per
// channel), running status, tempo changes in track 1, a lyric now and then. With
// `controllerEvery` > 0, every so many events of a track is a controller or a pitch bend instead
// of a note (a song that rides its faders and wheels).
#include <QByteArray>
#include <cstdint>

inline QByteArray generateLargeSong(int events = 500000, int tracks = 16, int controllerEvery = 0) {
  auto vlq = [](QByteArray& out, uint32_t v) {
    char buf[4];
    int n = 0;
    buf[n++] = char(v & 0x7F);
    while (v >>= 7) buf[n++] = char((v & 0x7F) | 0x80);
    while (n) out.append(buf[--n]);
  };
  auto be32 = [](QByteArray& out, uint32_t v) {
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
  };
  QByteArray song("MThd\0\0\0\x06\0\x01", 10);
  song.append(char(tracks >> 8)).append(char(tracks)).append("\x01\xE0", 2);  // 480 per quarter
  uint32_t seed = 12345;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const int perTrack = events / tracks;
  for (int t = 0; t < tracks; ++t) {
    QByteArray body;
    body.append("\x00\xFF\x03\x05Track", 9);
    body.append(char(0)).append(char(0xC0 + t)).append(char(t * 7 % 128));
    body.append(char(0)).append(char(0xB0 + t)).append(char(7)).append(char(100));
    int written = 2;
    bool noteOn = true;
    bool noteStatus = false;  // a controller broke the running status
    int note = 60;
    while (written < perTrack) {
      if (t == 0 && written % 5000 == 0) {
        vlq(body, 0);
        const int tempo = 400000 + int(rnd(200000));
        body.append("\xFF\x51\x03", 3).append(char(tempo >> 16)).append(char(tempo >> 8)).append(char(tempo));
      }
      if (written % 1000 == 0) {
        vlq(body, 0);
        body.append("\xFF\x05\x03la ", 6);
      }
      if (controllerEvery > 0 && written % controllerEvery == 0) {
        static constexpr char kControllers[] = {1, 7, 10, 11, 64, 91};
        vlq(body, rnd(30));
        if (rnd(3) == 0)
          body.append(char(0xE0 + t)).append(char(rnd(128))).append(char(rnd(128)));
        else
          body.append(char(0xB0 + t)).append(kControllers[rnd(6)]).append(char(rnd(128)));
        noteStatus = true;
        ++written;
        continue;
      }
      vlq(body, noteOn ? rnd(120) : 60 + rnd(200));
      if (written == 2 || noteStatus) body.append(char(0x90 + t));  // running status from here on
      noteStatus = false;
      if (noteOn) note = 36 + int(rnd(60));
      body.append(char(note)).append(char(noteOn ? 64 + rnd(60) : 0));
      noteOn = !noteOn;
      ++written;
    }
    body.append("\x00\xFF\x2F\x00", 4);
    song.append("MTrk", 4);
    be32(song, uint32_t(body.size()));
    song.append(body);
  }
  return song;
}
