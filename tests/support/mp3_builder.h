#pragma once
// Builds MP3 files for tests and benchmarks: a few frames of real MPEG audio (from the committed
// fixture) with an ID3v2.3 tag, an ID3v1 tag, both or none, and the copyright bit as asked.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace qvtest {

struct Mp3Tags {
  QString title, artist, album, year, comment;
  int genre = -1;         // ID3v1 genre number, or -1
  QString genreText;      // the ID3v2 genre frame's text when not empty (else "(n)" for genre)
  bool copyright = false;
  bool v1 = true, v2 = true;
};

inline QByteArray mpegAudio() {
  static const QByteArray audio = [] {
    QFile f(QStringLiteral(QV_FIXTURES_DIR) + "media/v1only.mp3");
    f.open(QIODevice::ReadOnly);
    const QByteArray all = f.readAll();
    return all.left(all.size() - 128);
  }();
  return audio;
}

inline QByteArray withCopyrightBit(QByteArray audio) {
  for (qsizetype i = 0; i + 4 <= audio.size();) {
    if (uchar(audio[i]) == 0xFF && (uchar(audio[i + 1]) & 0xE0) == 0xE0) {
      audio[i + 3] = char(uchar(audio[i + 3]) | 0x08);
      i += 4;
    } else {
      ++i;
    }
  }
  return audio;
}

inline QByteArray id3v2Frame(const char* id, const QByteArray& body) {
  QByteArray f(id);
  const quint32 n = quint32(body.size());
  for (int s = 24; s >= 0; s -= 8) f += char((n >> s) & 0xFF);
  f += QByteArray(2, 0);
  return f + body;
}

// A text frame in ISO-8859-1 when the text allows it, else in UTF-16 with a byte-order mark.
inline QByteArray id3v2Text(const char* id, const QString& text) {
  const QByteArray latin = text.toLatin1();
  if (QString::fromLatin1(latin) == text) return id3v2Frame(id, char(0) + latin);
  QByteArray utf16("\xFF\xFE", 2);
  for (const QChar c : text) utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
  return id3v2Frame(id, char(1) + utf16);
}

inline QByteArray id3v2Tag(const Mp3Tags& t) {
  QByteArray frames;
  if (!t.title.isEmpty()) frames += id3v2Text("TIT2", t.title);
  if (!t.artist.isEmpty()) frames += id3v2Text("TPE1", t.artist);
  if (!t.album.isEmpty()) frames += id3v2Text("TALB", t.album);
  if (!t.year.isEmpty()) frames += id3v2Text("TYER", t.year);
  const QString genre = !t.genreText.isEmpty() ? t.genreText : t.genre >= 0 ? "(" + QString::number(t.genre) + ")" : "";
  if (!genre.isEmpty()) frames += id3v2Text("TCON", genre);
  if (!t.comment.isEmpty()) frames += id3v2Frame("COMM", QByteArray("\0eng\0", 5) + t.comment.toLatin1());
  const quint32 n = quint32(frames.size());
  QByteArray h("ID3\x03\x00\x00", 6);
  h += char((n >> 21) & 0x7F);
  h += char((n >> 14) & 0x7F);
  h += char((n >> 7) & 0x7F);
  h += char(n & 0x7F);
  return h + frames;
}

inline QByteArray id3v1Tag(const Mp3Tags& t) {
  auto field = [](const QString& s, int n) { return s.toLatin1().left(n).leftJustified(n, '\0'); };
  return "TAG" + field(t.title, 30) + field(t.artist, 30) + field(t.album, 30) + field(t.year, 4) +
         field(t.comment, 28) + QByteArray(2, 0) + char(t.genre >= 0 ? t.genre : 255);
}

inline QByteArray mp3Bytes(const Mp3Tags& t) {
  const QByteArray audio = t.copyright ? withCopyrightBit(mpegAudio()) : mpegAudio();
  return (t.v2 ? id3v2Tag(t) : QByteArray()) + audio + (t.v1 ? id3v1Tag(t) : QByteArray());
}

}  // namespace qvtest
