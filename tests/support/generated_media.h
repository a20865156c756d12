#pragma once
// Real media files made on the spot for the tests and the benchmarks: WAV written here, MIDI songs
// from the SMF builder, MP3 encoded by `lame` from a WAV of ours. Each kind comes in a few shapes
// (sample formats, extra chunks, tempo changes, CBR with and without an Info frame, VBR, ID3v2
// tags), so that every length reader meets what real collections hold.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "smf_builder.h"

namespace qvtest {

inline void putLe(QByteArray& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

// A PCM WAV of `frames` sample frames. With `extraChunk` a LIST chunk of odd size (so with its pad
// byte) stands between "fmt " and "data", as taggers write it.
inline QByteArray wavBytes(int rate, int channels, int bits, uint32_t frames, bool extraChunk = false) {
  const int blockAlign = channels * ((bits + 7) / 8);
  const uint32_t dataBytes = frames * uint32_t(blockAlign);
  QByteArray b("RIFF\0\0\0\0WAVEfmt ", 16);
  putLe(b, 16, 4);
  putLe(b, 1, 2);
  putLe(b, uint32_t(channels), 2);
  putLe(b, uint32_t(rate), 4);
  putLe(b, uint32_t(rate * blockAlign), 4);
  putLe(b, uint32_t(blockAlign), 2);
  putLe(b, uint32_t(bits), 2);
  if (extraChunk) {
    b += "LIST";
    putLe(b, 4 + 8 + 5, 4);
    b += "INFOINAM";
    putLe(b, 5, 4);
    b += QByteArray("tune\0\0", 6);  // 5 bytes and the pad byte
  }
  b += "data";
  putLe(b, dataBytes, 4);
  QByteArray pcm(qsizetype(dataBytes), char(bits == 8 ? 0x80 : 0));
  // A quiet square wave, so that an encoder has something to encode.
  for (uint32_t f = 0; f < frames; f += 40)
    for (uint32_t i = f; i < std::min(frames, f + 20); ++i) pcm[qsizetype(i) * blockAlign] = char(bits == 8 ? 0xA0 : 0x20);
  b += pcm;
  QByteArray size;
  putLe(size, uint32_t(b.size() - 8), 4);
  b.replace(4, 4, size);
  return b;
}

// A format-1 song of `quarters` quarter notes at `usPerQuarter`, with one tempo change half-way
// when `tempoChange` is set.
inline QByteArray midiSongBytes(int quarters, int usPerQuarter, bool tempoChange) {
  TrackBytes conductor;
  conductor.tempo(0, usPerQuarter);
  if (tempoChange) conductor.tempo(uint32_t(96 * (quarters / 2)), usPerQuarter / 2);
  conductor.end();
  TrackBytes notes;
  notes.program(0, 1, 0);
  for (int q = 0; q < quarters; ++q) notes.on(0, 1, 60 + q % 12).off(96, 1, 60 + q % 12);
  notes.end();
  return song(1, 96, {conductor, notes});
}

inline QString lamePath() { return QStandardPaths::findExecutable(QStringLiteral("lame")); }

// Encodes a WAV into `mp3` with lame and the given options; false when lame is missing or fails.
inline bool encodeMp3(const QByteArray& wav, const QString& mp3, const QStringList& options) {
  const QString lame = lamePath();
  if (lame.isEmpty()) return false;
  const QString src = mp3 + QStringLiteral(".src.wav");
  {
    QFile f(src);
    if (!f.open(QIODevice::WriteOnly) || f.write(wav) != wav.size()) return false;
  }
  QProcess p;
  p.start(lame, QStringList{QStringLiteral("--quiet")} + options + QStringList{src, mp3});
  const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  QFile::remove(src);
  return ok;
}

// One file's bytes and the name ending it goes under.
struct MediaSample {
  QByteArray bytes;
  QString suffix;
};

// The shapes of each kind, a few seconds long at most. MP3 shapes are missing when lame is.
inline std::vector<MediaSample> mediaSamples(const QString& workFolder) {
  std::vector<MediaSample> s;
  const int wavShapes[][4] = {{8000, 1, 8, 8000}, {11025, 2, 16, 16537}, {22050, 1, 16, 30000}, {8000, 1, 8, 23999}};
  for (int i = 0; i < 4; ++i)
    s.push_back({wavBytes(wavShapes[i][0], wavShapes[i][1], wavShapes[i][2], uint32_t(wavShapes[i][3]), i % 2 == 1), "wav"});
  s.push_back({midiSongBytes(8, 500000, false), "mid"});
  s.push_back({midiSongBytes(13, 400000, true), "mid"});
  s.push_back({midiSongBytes(30, 250000, true), "mid"});
  const QStringList mp3Options[] = {
      {"-b", "64"},                            // CBR with its Info frame
      {"-b", "32", "-t"},                      // CBR, no Info frame: the length comes from the frames
      {"-V", "6"},                             // VBR with a Xing frame
      {"-b", "48", "--tt", "Tune", "--ta", "Band", "--add-id3v2"},  // ID3v2 tag in front
  };
  const QByteArray wavs[] = {wavBytes(22050, 1, 16, 33075), wavBytes(16000, 1, 16, 40000),
                             wavBytes(22050, 2, 16, 50000), wavBytes(11025, 1, 16, 20000)};
  for (int i = 0; i < 4; ++i) {
    const QString mp3 = QDir(workFolder).filePath(QStringLiteral("sample%1.mp3").arg(i));
    if (!encodeMp3(wavs[i], mp3, mp3Options[i])) continue;
    QFile f(mp3);
    if (f.open(QIODevice::ReadOnly)) s.push_back({f.readAll(), "mp3"});
    f.remove();
  }
  return s;
}

// Writes `count` files into `folder` (ten a sub-folder, as albums), cycling through the samples;
// gives their paths in order. Empty when a file cannot be written.
inline QStringList writeMediaFiles(const QString& folder, int count, const std::vector<MediaSample>& samples) {
  QStringList paths;
  if (samples.empty()) return paths;
  paths.reserve(count);
  for (int i = 0; i < count; ++i) {
    const MediaSample& m = samples[size_t(i) % samples.size()];
    const QString sub = QDir(folder).filePath(QStringLiteral("album %1").arg(i / 10));
    if (i % 10 == 0) QDir().mkpath(sub);
    const QString p = QDir(sub).filePath(QStringLiteral("track %1.%2").arg(i).arg(m.suffix));
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(m.bytes) != m.bytes.size()) return {};
    paths << p;
  }
  return paths;
}

}  // namespace qvtest
