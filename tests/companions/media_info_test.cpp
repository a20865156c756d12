// What the information window shows for each kind of file: MP3 tags with the ID3v2 frames, the
// WAV header (also when another chunk comes first), Windows Media clip strings, and nothing for
// the kinds without a reader.
#include <QtEndian>
#include <gtest/gtest.h>

#include "app/services.h"
#include "companions/lyrics/lyrics_texts.h"
#include "companions_fakes.h"
#include "engine/song_engine.h"
#include "engine/song_texts.h"
#include "formats/id3_tag.h"
#include "platform/media_output.h"
#include "platform/media_player.h"
#include "player/media/media_info.h"
#include "player/media/wave_header.h"

using namespace companiontest;

namespace {
const QString kSep = QStringLiteral("\r\n\r\n");

MediaInfo readMp3(const Id3Fields& f) {
  FakeId3TagReader reader;
  reader.tags.append({QStringLiteral("/m/a.mp3"), f});
  MediaInfoReaders r;
  r.tags = &reader;
  return readMediaInfo(QStringLiteral("/m/a.mp3"), QStringLiteral("MP3"), r);
}

// A canonical 44-byte header, or one with a LIST chunk before the format chunk.
QByteArray waveBytes(int channels, int rate, int bits, bool listFirst = false) {
  QByteArray fmt("fmt ", 4);
  auto le = [](QByteArray& b, quint32 v, int n) {
    for (int i = 0; i < n; ++i) b.append(char((v >> (8 * i)) & 0xFF));
  };
  le(fmt, 16, 4);
  le(fmt, 1, 2);
  le(fmt, quint32(channels), 2);
  le(fmt, quint32(rate), 4);
  le(fmt, quint32(rate * channels * bits / 8), 4);
  le(fmt, quint32(channels * bits / 8), 2);
  le(fmt, quint32(bits), 2);
  QByteArray body("WAVE", 4);
  if (listFirst) {
    body.append("LIST", 4);
    le(body, 5, 4);
    body.append("INFOx", 5).append('\0');  // odd size: one pad byte
  }
  body.append(fmt).append("data", 4);
  le(body, 4, 4);
  body.append(4, '\0');
  QByteArray out("RIFF", 4);
  le(out, quint32(body.size()), 4);
  return out + body;
}
}  // namespace

TEST(MediaInfo, Mp3TagsWithFramesYearAndCopyright) {
  Id3Fields f;
  f.artist = QStringLiteral("Verdi");
  f.album = QStringLiteral("Opere");
  f.year = QStringLiteral("1853");
  f.genre = QString();
  f.tagVersion = 3;
  f.copyrighted = true;
  f.frames = {{"TIT2", QString::fromUtf8("La donna è mobile")},
              {"TPE1", "Second artist"},
              {"TIT2", "Later title"},
              {"TCON", "(8)"}};
  MediaInfo m = readMp3(f);
  EXPECT_EQ(m.text, QString::fromUtf8("Title : La donna è mobile  (1853)") + kSep + "Artist : Verdi (c)" + kSep +
                        "Album: Opere" + kSep + "Genre : Jazz");
  EXPECT_EQ(m.tags.copyright, "(c) Verdi");
  EXPECT_FALSE(m.isMidi());

  // No artist, flag set: "(c)" alone; no year: the title line ends after the title; the first of
  // two TPE1 frames fills the empty artist.
  f = {};
  f.title = "T";
  f.copyrighted = true;
  m = readMp3(f);
  EXPECT_TRUE(m.text.startsWith("Title : T" + kSep + "Artist : " + kSep));
  EXPECT_EQ(m.tags.copyright, "(c)");
  f.copyrighted = false;
  f.tagVersion = 2;
  f.frames = {{"TPE1", "First"}, {"TPE1", "Second"}};
  m = readMp3(f);
  EXPECT_TRUE(m.text.contains("Artist : First" + kSep));
  EXPECT_TRUE(m.tags.copyright.isEmpty());
  // A version-1 tag is not walked.
  f.tagVersion = 1;
  m = readMp3(f);
  EXPECT_TRUE(m.text.contains("Artist : " + kSep));

  // A file the tag reader cannot read shows the four labels, empty, and no copyright.
  FakeId3TagReader none;
  MediaInfoReaders r;
  r.tags = &none;
  m = readMediaInfo("/m/gone.mp3", "MP3", r);
  EXPECT_EQ(m.text, "Title : " + kSep + "Artist : " + kSep + "Album: " + kSep + "Genre : ");
  EXPECT_TRUE(m.tags.copyright.isEmpty());
}

TEST(MediaInfo, WaveHeaders) {
  struct Case {
    QByteArray bytes;
    QString text;
  };
  const Case cases[] = {
      {waveBytes(2, 44100, 16), "WaveAudio Stereo" + kSep + "Sampling rate (Hz) : 44100" + kSep +
                                    "Bit rate (bps) : 1411200" + kSep + "Bits per sample: 16"},
      {waveBytes(1, 8000, 8), "WaveAudio Mono" + kSep + "Sampling rate (Hz) : 8000" + kSep + "Bit rate (bps) : 64000" +
                                  kSep + "Bits per sample: 8"},
      {waveBytes(6, 48000, 24), "WaveAudio Stereo" + kSep + "Sampling rate (Hz) : 48000" + kSep +
                                    "Bit rate (bps) : 6912000" + kSep + "Bits per sample: 24"},
      // Another chunk before the format chunk: its fields are found, not read from the wrong bytes.
      {waveBytes(1, 22050, 16, true), "WaveAudio Mono" + kSep + "Sampling rate (Hz) : 22050" + kSep +
                                          "Bit rate (bps) : 352800" + kSep + "Bits per sample: 16"},
      // Short but valid at its start: what lies beyond the end reads 0.
      {QByteArray("RIFF\0\0\0\0WAVE", 12), "WaveAudio Stereo" + kSep + "Sampling rate (Hz) : 0" + kSep +
                                               "Bit rate (bps) : 0" + kSep + "Bits per sample: 0"},
      {QByteArray("riff\0\0\0\0WAVEfmt ", 16), "INVALID FILE FORMAT !!!"},
      {QByteArray("ID3 not a wave at all"), "INVALID FILE FORMAT !!!"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const QString p = writeFile(qvtest::tempPath(QStringLiteral("w%1.wav").arg(i++)), c.bytes);
    const MediaInfo m = readMediaInfo(p, "WAV", {});
    EXPECT_EQ(m.text, c.text) << i;
    EXPECT_TRUE(m.tags.copyright.isEmpty());
  }
  // Missing, a folder, a FIFO: the invalid-format text, never a wait.
  EXPECT_EQ(readMediaInfo(qvtest::tempPath("missing.wav"), "WAV", {}).text, "INVALID FILE FORMAT !!!");
  QDir().mkpath(qvtest::tempPath("dir.wav"));
  EXPECT_EQ(readMediaInfo(qvtest::tempPath("dir.wav"), "WAV", {}).text, "INVALID FILE FORMAT !!!");
  const QString fifo = qvtest::tempPath("pipe.wav");
  ASSERT_EQ(QProcess::execute("mkfifo", {fifo}), 0);
  EXPECT_EQ(readMediaInfo(fifo, "WAV", {}).text, "INVALID FILE FORMAT !!!");
}

TEST(MediaInfo, WindowsMediaKindsAndTheWindow) {
  FakeMediaPlayer head;
  const QString wma = "/m/clip.asf";
  head.durations[wma] = 10;
  head.infoStrings[wma] = {{MediaPlayer::InfoTitle, "Clip"}, {MediaPlayer::InfoAuthor, "Me"},
                           {MediaPlayer::InfoCopyright, "(c) 2001 Me"}};
  MediaInfoReaders r;
  r.clipInfo = &head;
  for (const char* kind : {"ASF", "asx", "WMA"}) {
    const MediaInfo m = readMediaInfo(wma, kind, r);
    EXPECT_EQ(m.kind, "WMA");
    EXPECT_EQ(m.text, "Title : Clip" + kSep + "Artist : Me");
    EXPECT_EQ(m.tags.copyright, "(c) 2001 Me");
  }
  // The head reads the clip's strings without loading it.
  EXPECT_EQ(head.calls.mid(0, 1), QStringList({"ClipInfo=" + wma}));
  // Without a media player both labels still show.
  EXPECT_EQ(readMediaInfo(wma, "WMA", {}).text, "Title : " + kSep + "Artist : ");

  // What the window holds: a MIDI song keeps the song's texts and turns maximise on; a file
  // without a reader (a CD track's tail) empties both boxes and turns maximise off, print on.
  LyricsContent c;
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  MidiPorts ports;
  SongEngine engine(services, ports);
  engine.lyricsText = "words";
  engine.copyrightText = "(c) us";
  c.showSongTexts(deliverSongTexts(engine));
  c.showMediaInfo(readMediaInfo("/m/a.mid", "MID", {}));
  EXPECT_EQ(c.lyricText(), "words");
  EXPECT_EQ(c.copyrightText(), "(c) us");
  EXPECT_TRUE(c.maximiseEnabled());
  c.showMediaInfo(readMediaInfo("CD Track 3", "K 3", {}));
  EXPECT_TRUE(c.lyricText().isEmpty());
  EXPECT_TRUE(c.copyrightText().isEmpty());
  EXPECT_FALSE(c.maximiseEnabled());
  EXPECT_TRUE(c.printEnabled());
  c.showMediaInfo(readMediaInfo(wma, "WMA", r));
  EXPECT_EQ(c.copyrightText(), "(c) 2001 Me");
  c.clear();
  EXPECT_TRUE(c.lyricText().isEmpty());
  EXPECT_FALSE(c.printEnabled());
}

TEST(MediaInfo, RealFilesThroughTheRealReaders) {
  auto media = [](const char* name) { return qvtest::fixture(QStringLiteral("media/") + name); };
  TagLibId3TagReader tags;
  MediaOutputConfig out = MediaOutputConfig::fromStored(QString(), QString());
  out.prerollTimeoutMs = 3000;
  GstMediaPlayer head(out, true);
  MediaInfoReaders r;
  r.tags = &tags;
  r.clipInfo = &head;
  // An ID3v2.3 tag with two TPE1 frames and the copyright bit set in the audio.
  MediaInfo m = readMediaInfo(media("tagged.mp3"), "MP3", r);
  EXPECT_EQ(m.text, "Title : Harbour Lights  (1998)" + kSep + "Artist : The Quay Band (c)" + kSep +
                        "Album: Tidal Songs" + kSep + "Genre : Rock");
  EXPECT_EQ(m.tags.copyright, "(c) The Quay Band");
  m = readMediaInfo(media("stereo.wav"), "WAV", r);
  EXPECT_EQ(m.text, "WaveAudio Stereo" + kSep + "Sampling rate (Hz) : 11025" + kSep + "Bit rate (bps) : 176400" +
                        kSep + "Bits per sample: 8");
  m = readMediaInfo(media("clip.wma"), "WMA", r);
  EXPECT_EQ(m.text, "Title : Windward" + kSep + "Artist : Gale Ensemble");
  EXPECT_EQ(m.tags.copyright, "(C) 2003 Gale");
  EXPECT_TRUE(head.fileName().isEmpty());  // the clip is let go again
}
