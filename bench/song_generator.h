#pragma once
// A large generated song for the benchmarks: `events` channel events over 16 tracks (one per
// channel), running status, tempo changes in track 1, a lyric now and then. With
// `controllerEvery` > 0, every so many events of a track is a controller or a pitch bend instead
// of a note (a song that rides its faders and wheels).
#include <QByteArray>
#include <cstdint>

namespace songgen {
inline void vlq(QByteArray& out, uint32_t v) {
  char buf[4];
  int n = 0;
  buf[n++] = char(v & 0x7F);
  while (v >>= 7) buf[n++] = char((v & 0x7F) | 0x80);
  while (n) out.append(buf[--n]);
}
inline void be32(QByteArray& out, uint32_t v) {
  out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}
// One note of a beat every 250 ms at 120 bpm, 480 a quarter: struck 40 ticks after the last
// one's release (at once for the first), held 200 ticks.
inline void appendBeatNote(QByteArray& body, int ch, int note, bool first) {
  vlq(body, first ? 0 : 40);
  body.append(char(0x90 + ch)).append(char(note)).append(char(90));
  vlq(body, 200);
  body.append(char(0x80 + ch)).append(char(note)).append(char(0));
}

// A track chunk around `body`.
inline void appendTrack(QByteArray& song, const QByteArray& body) {
  song.append("MTrk", 4);
  be32(song, uint32_t(body.size()));
  song.append(body);
}
}  // namespace songgen

inline QByteArray generateLargeSong(int events = 500000, int tracks = 16, int controllerEvery = 0) {
  using songgen::vlq;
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
      // A meta event ends the running status: the next note names its status again, as strict
      // readers (fluidsynth's) require.
      if (t == 0 && written % 5000 == 0) {
        vlq(body, 0);
        const int tempo = 400000 + int(rnd(200000));
        body.append("\xFF\x51\x03", 3).append(char(tempo >> 16)).append(char(tempo >> 8)).append(char(tempo));
        noteStatus = true;
      }
      if (written % 1000 == 0) {
        vlq(body, 0);
        body.append("\xFF\x05\x03la ", 6);
        noteStatus = true;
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
    songgen::appendTrack(song, body);
  }
  return song;
}

// A click track: a hi wood block on the drum channel every 100 ms for `seconds`, with the tempo
// changed twice (at a third and at two thirds of it) and the ticks between clicks changed with it,
// so that the clicks stay 100 ms apart.
inline QByteArray generateClickTrack(int seconds) {
  using songgen::vlq;
  auto setTempo = [&](QByteArray& out, uint32_t delta, int us) {
    vlq(out, delta);
    out.append("\xFF\x51\x03", 3).append(char(us >> 16)).append(char(us >> 8)).append(char(us));
  };
  // Division 480: 96 ticks per 100 ms at 120 bpm, 120 at 150 bpm, 64 at 80 bpm.
  const int clicks = seconds * 10, third = clicks / 3, twoThirds = 2 * clicks / 3;
  QByteArray tempo;
  setTempo(tempo, 0, 500000);
  setTempo(tempo, uint32_t(third * 96), 400000);
  setTempo(tempo, uint32_t((twoThirds - third) * 120), 750000);
  tempo.append("\x00\xFF\x2F\x00", 4);
  QByteArray body;
  uint32_t delta = 0;
  for (int i = 0; i <= clicks; ++i) {
    vlq(body, delta);
    body.append("\x99\x4C\x78", 3);
    vlq(body, 24);
    body.append("\x89\x4C\x00", 3);
    delta = uint32_t((i < third ? 96 : i < twoThirds ? 120 : 64) - 24);
  }
  body.append("\x00\xFF\x2F\x00", 4);
  QByteArray song("MThd\0\0\0\x06\0\x01\0\x02\x01\xE0", 14);
  songgen::appendTrack(song, tempo);
  songgen::appendTrack(song, body);
  return song;
}

// A strictly formed General MIDI song (no running status), as any player reads it: `channels`
// tracks, each with its own instrument and volume, playing a note every 250 ms for `seconds`, plus
// a drum track.
inline QByteArray generateGmSong(int seconds, int channels = 8) {
  using songgen::vlq;
  QByteArray song("MThd\0\0\0\x06\0\x01", 10);
  song.append(char(0)).append(char(channels + 1)).append("\x01\xE0", 2);  // 480 per quarter, 120 bpm
  for (int t = 0; t <= channels; ++t) {
    const int ch = t == channels ? 9 : (t >= 9 ? t + 1 : t);
    QByteArray body;
    body.append(char(0)).append(char(0xC0 + ch)).append(char((t * 13 + 1) % 128));
    body.append(char(0)).append(char(0xB0 + ch)).append(char(7)).append(char(100));
    for (int i = 0; i < seconds * 4; ++i)
      songgen::appendBeatNote(body, ch, ch == 9 ? (i % 2 ? 38 : 36) : 48 + (i * 5 + t * 3) % 24, i == 0);
    body.append("\x00\xFF\x2F\x00", 4);
    songgen::appendTrack(song, body);
  }
  return song;
}
