#include "engine/song_texts.h"

#include <QStringDecoder>

#include "app/services.h"
#include "engine/song_engine.h"
#include "formats/midi_file.h"

namespace {

// Windows-1252 0x80..0x9F; the five unassigned codes keep their Latin-1 value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isControl(QChar c) { return c.unicode() < 32; }

}  // namespace

QString decodeSongText(const QByteArray& bytes) {
  QByteArrayView view(bytes);
  if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
  // Stateless makes a sequence cut off at the end count as an error, so such text takes the
  // single-byte path instead of losing its tail.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(view);
  if (!utf8.hasError()) return text;
  text.resize(view.size());
  QChar* out = text.data();
  for (qsizetype i = 0; i < view.size(); ++i) {
    const uchar b = uchar(view[i]);
    // Each byte becomes one character. Byte 0x85 takes table entry 5; bytes outside 0x80..0x9F
    // keep their value as the code point.
    out[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
  }
  return text;
}

QString cleanSongText(const QString& text, const QString& crLf) {
  QString s = text;
  if (s.size() >= 2) {
    // Two control characters at the start turn the whole event into a line break, and whatever
    // follows them is dropped.
    if (isControl(s[0]) && isControl(s[1])) s = crLf;
    if (!isControl(s[0]) && isControl(s.back())) s.chop(1);
    // A closing bar marks the end of a line: "word| " loses its spaces, then the bar, and becomes
    // "word" plus the line break.
    if (s.endsWith(QLatin1String("|")) || s.endsWith(QLatin1String("| "))) {
      while (s.endsWith(QLatin1Char(' '))) s.chop(1);
      s.chop(1);
      s += crLf;
    }
    return s;
  }
  // Texts shorter than two characters: an empty one or a lone control character is a line break,
  // any other single character stays as it is.
  if (s.isEmpty() || isControl(s[0])) return crLf;
  return s;
}

QString getTrackName(const Midifile& song, int track) {
  const QString plain = QStringLiteral("Track %1").arg(track);
  if (track < 1 || track > song.trackCount()) return plain;
  const MidiTrack& t = song.tracks()[size_t(track - 1)];
  for (const MidiEvent& e : t.events) {
    if (!e.isMeta() || e.data1 != 3) continue;
    if (e.dataLength == 0) return plain + QStringLiteral(" (null)");
    const auto p = t.payload(e);
    return decodeSongText(QByteArray(reinterpret_cast<const char*>(p.data()), qsizetype(p.size())));
  }
  return plain;
}

void gatherSongTexts(SongEngine& engine, const Midifile& song) {
  const Services& services = engine.services();
  engine.lyricsText.clear();
  engine.copyrightText.clear();
  const int count = song.trackCount();
  if (count < 1) return;
  for (int n = 1; n <= count; ++n) {
    const MidiTrack& t = song.tracks()[size_t(n - 1)];
    for (const MidiEvent& e : t.events) {
      if (!e.isMeta() || (e.data1 != 5 && e.data1 != 2)) continue;
      const auto p = t.payload(e);
      const QString text = cleanSongText(
          decodeSongText(QByteArray(reinterpret_cast<const char*>(p.data()), qsizetype(p.size()))), services.crLf);
      (e.data1 == 5 ? engine.lyricsText : engine.copyrightText) += text;
    }
  }
}

SongTextDelivery deliverSongTexts(const SongEngine& engine) {
  const Services& services = engine.services();
  SongTextDelivery d;
  if (!engine.lyricsText.isEmpty()) {
    d.lyricText = engine.lyricsText;
    d.enablePrint = true;
  } else {
    d.lyricText = services.msg(98, QStringLiteral("No Lyrics founded ..."));
  }
  d.copyrightText = engine.copyrightText.isEmpty()
                        ? services.msg(23060, QStringLiteral(" No Copyright Info founded ..."))
                        : engine.copyrightText;
  return d;
}
