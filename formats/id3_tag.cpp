#include "formats/id3_tag.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mpegproperties.h>

#include "formats/file_ends.h"
#include "formats/regular_file.h"

namespace {
QString q(const TagLib::String& s) { return QString::fromStdWString(s.toWString()); }

quint32 syncsafe(const unsigned char* p) {
  return quint32(p[0] & 0x7F) << 21 | quint32(p[1] & 0x7F) << 14 | quint32(p[2] & 0x7F) << 7 | quint32(p[3] & 0x7F);
}
quint32 be32(const unsigned char* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

// Mends, in place, what other writers put into an ID3v2.3 or v2.4 tag that the library would
// misread: the footer of a v2.4 tag (the library then loses the last 10 bytes of frames) is
// dropped with its flag, and UTF-16 text without a byte-order mark, which other readers take as
// little-endian, is turned into the same text in the big-endian form that needs no mark. Frames
// that are compressed, encrypted or unsynchronised are left alone. `head` starts with the tag;
// true when anything changed.
bool repairId3v2(QByteArray& head) {
  if (head.size() < 10 || !head.startsWith("ID3")) return false;
  auto* p = reinterpret_cast<unsigned char*>(head.data());
  const int major = p[3];
  if (major != 3 && major != 4) return false;
  const unsigned flags = p[5];
  const qint64 tagEnd = 10 + qint64(syncsafe(p + 6));
  bool changed = false;
  if (major == 4 && (flags & 0x10) && tagEnd + 10 <= head.size() && head.mid(tagEnd, 3) == "3DI") {
    head.remove(qsizetype(tagEnd), 10);
    p = reinterpret_cast<unsigned char*>(head.data());
    p[5] = char(flags & ~0x10u);
    changed = true;
  }
  if (flags & 0x80) return changed;  // an unsynchronised tag: its bytes are not the frames' bytes
  qint64 at = 10;
  if (flags & 0x40) {  // an extended header
    if (head.size() < 14) return changed;
    at += major == 3 ? 4 + qint64(be32(p + 10)) : qint64(syncsafe(p + 10));
  }
  const qint64 end = std::min<qint64>(tagEnd, head.size());
  while (at + 10 <= end && p[at] != 0) {
    const qint64 size = major == 3 ? qint64(be32(p + at + 4)) : qint64(syncsafe(p + at + 4));
    const unsigned formatFlags = p[at + 9];
    const bool plain = major == 3 ? (formatFlags & 0xE0) == 0 : (formatFlags & 0x4F) == 0;
    const qint64 body = at + 10;
    if (size <= 0 || body + size > end) break;
    const bool textFrame = p[at] == 'T' && std::memcmp(p + at, "TXXX", 4) != 0;
    if (plain && textFrame && size >= 3 && p[body] == 1) {
      const unsigned char b0 = p[body + 1], b1 = p[body + 2];
      const bool marked = (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF);
      if (!marked) {
        p[body] = 2;  // UTF-16BE
        for (qint64 i = body + 1; i + 1 < body + size; i += 2) std::swap(p[i], p[i + 1]);
        changed = true;
      }
    }
    at = body + size;
  }
  return changed;
}
}  // namespace

QString Id3TagReader::cleanField(const QString& text) {
  QString s = text;
  while (!s.isEmpty() && (s.back() == QChar(0) || s.back().isSpace())) s.chop(1);
  while (!s.isEmpty() && (s.front() == QChar(0) || s.front().isSpace())) s.remove(0, 1);
  if (s == QString(QChar(26))) return {};
  return s;
}

QStringList Id3TagReader::genreNames() {
  QStringList out;
  const TagLib::StringList list = TagLib::ID3v1::genreList();
  for (const auto& g : list) out << q(g);
  return out;
}

QString Id3TagReader::genreName(const QString& text) {
  const QString t = text.trimmed();
  // "(17)" with an optional refinement after it, or "17": a genre by number (1 to 3 digits).
  auto digits = [](QStringView v) { return !v.isEmpty() && v.size() <= 3 && std::all_of(v.begin(), v.end(), [](QChar c) { return c >= '0' && c <= '9'; }); };
  int number = -1;
  QString refinement;
  const qsizetype close = t.startsWith('(') ? t.indexOf(')') : -1;
  if (close > 0 && digits(QStringView(t).mid(1, close - 1))) {
    number = t.mid(1, close - 1).toInt();
    refinement = t.mid(close + 1).trimmed();
  } else if (digits(t)) {
    number = t.toInt();
  }
  if (number >= 0) {
    const QString name = q(TagLib::ID3v1::genre(number));
    if (!name.isEmpty()) return name;
    // A number outside the list: a refinement after it is still a name.
    return refinement.isEmpty() ? t : refinement;
  }
  // The two refinements, as ID3v2.3 writes them ("(RX)") and as ID3v2.4 and the library keep them.
  if (t.startsWith(QLatin1String("(RX)")) || t == QLatin1String("RX")) return QStringLiteral("Remix");
  if (t.startsWith(QLatin1String("(CR)")) || t == QLatin1String("CR")) return QStringLiteral("Cover");
  return t;
}

bool TagLibId3TagReader::readTag() {
  std::optional<Id3Fields> read = readId3Fields(fileName());
  f_ = read ? std::move(*read) : Id3Fields();
  return bool(read);
}

std::function<std::optional<Id3Fields>()> TagLibId3TagReader::tagReading(const QString& path) {
  return [path] { return readId3Fields(path); };
}

std::optional<Id3Fields> readId3Fields(const QString& path) {
  Id3Fields f;
  const QByteArray name = QFile::encodeName(path);
  if (name.isEmpty()) return std::nullopt;
  const RegularFile source(name);
  if (!source.isOpen()) return std::nullopt;
  // The tag and a little of the audio after it (to see whether the tag needs mending, and for the
  // first frame's copyright bit), and the end of the file for an ID3v1 or APE tag.
  FileEnds ends = readTagEnds(source);
  if (ends.status != FileReadStatus::Ok) return std::nullopt;
  const qsizetype before = ends.head.size();
  if (repairId3v2(ends.head)) ends.size -= before - ends.head.size();  // a dropped footer moves what follows
  FileEndsStream stream(std::move(ends), name);
  TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true, TagLib::AudioProperties::Fast);
  if (!file.isOpen()) return std::nullopt;
  if (const TagLib::Tag* t = file.tag()) {
    f.title = Id3TagReader::cleanField(q(t->title()));
    f.artist = Id3TagReader::cleanField(q(t->artist()));
    f.album = Id3TagReader::cleanField(q(t->album()));
    f.comment = Id3TagReader::cleanField(q(t->comment()));
    f.genre = Id3TagReader::cleanField(Id3TagReader::genreName(q(t->genre())));
    f.year = t->year() ? QString::number(t->year()) : QString();
    f.track = int(t->track());
  }
  if (const auto* props = file.isValid() ? file.audioProperties() : nullptr) f.copyrighted = props->isCopyrighted();
  if (file.hasID3v2Tag()) {
    TagLib::ID3v2::Tag* v2 = file.ID3v2Tag();
    const unsigned major = v2->header()->majorVersion();
    f.tagVersion = major <= 2 ? 2 : 3;
    for (const TagLib::ID3v2::Frame* fr : v2->frameList()) {
      const TagLib::ByteVector id = fr->frameID();
      QString fid = QString::fromLatin1(id.data(), int(id.size()));
      // The library keeps frames in their ID3v2.4 form; an older tag's dates keep their own ids.
      if (major == 3 && fid == QLatin1String("TDRC")) fid = QStringLiteral("TYER");
      if (major == 3 && fid == QLatin1String("TDOR")) fid = QStringLiteral("TORY");
      f.frames.append({fid, Id3TagReader::cleanField(q(fr->toString()))});
    }
  } else if (file.hasID3v1Tag()) {
    f.tagVersion = 1;
  }
  return f;
}
