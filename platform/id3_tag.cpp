#include "platform/id3_tag.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <memory>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mpegproperties.h>
#include <taglib/tbytevectorstream.h>

#include "platform/regular_file.h"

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

QStringList Id3TagReader::GenreNames() {
  QStringList out;
  const TagLib::StringList list = TagLib::ID3v1::genreList();
  for (const auto& g : list) out << q(g);
  return out;
}

QString Id3TagReader::GenreName(const QString& text) {
  const QString t = text.trimmed();
  static const QRegularExpression numbered(QStringLiteral("^\\((\\d{1,3})\\)(.*)$"));
  static const QRegularExpression plain(QStringLiteral("^\\d{1,3}$"));
  int number = -1;
  if (const auto m = numbered.match(t); m.hasMatch()) number = m.captured(1).toInt();
  else if (plain.match(t).hasMatch()) number = t.toInt();
  if (number >= 0) {
    const QString name = q(TagLib::ID3v1::genre(number));
    if (!name.isEmpty()) return name;
    // A number outside the list: a refinement after it is still a name.
    if (const auto m = numbered.match(t); m.hasMatch() && !m.captured(2).trimmed().isEmpty()) return m.captured(2).trimmed();
    return t;
  }
  // The two refinements, as ID3v2.3 writes them ("(RX)") and as ID3v2.4 and the library keep them.
  if (t.startsWith(QLatin1String("(RX)")) || t == QLatin1String("RX")) return QStringLiteral("Remix");
  if (t.startsWith(QLatin1String("(CR)")) || t == QLatin1String("CR")) return QStringLiteral("Cover");
  return t;
}

bool TagLibId3TagReader::ReadTag() {
  f_ = {};
  const QByteArray name = QFile::encodeName(FileName());
  if (name.isEmpty()) return false;
  // The tag and a little of the audio, to see whether the tag needs mending first.
  qint64 kHeadBytes = 64 * 1024;
  FileReadResult head = Read_Regular_File(FileName(), kHeadBytes, OverLimit::ReadPrefix);
  if (!head) return false;
  if (head.bytes.size() >= 10 && head.bytes.startsWith("ID3")) {
    // A tag larger than the first read (pictures): read it whole, with audio after it.
    const qint64 tagEnd = 20 + qint64(syncsafe(reinterpret_cast<const unsigned char*>(head.bytes.constData()) + 6));
    if (tagEnd + 16 * 1024 > kHeadBytes && head.size > kHeadBytes) {
      kHeadBytes = tagEnd + 16 * 1024;
      head = Read_Regular_File(FileName(), kHeadBytes, OverLimit::ReadPrefix);
      if (!head) return false;
    }
  }
  std::unique_ptr<TagLib::ByteVectorStream> mended;
  std::unique_ptr<TagLib::MPEG::File> opened;
  if (repairId3v2(head.bytes)) {
    // The mended tag with the audio after it, and the ID3v1 tag at the end when there is one.
    if (head.size > kHeadBytes) {
      const FileReadResult whole = Read_Regular_File(FileName(), head.size + 1, OverLimit::ReadPrefix);
      if (whole && whole.bytes.size() >= 128 && whole.bytes.right(128).startsWith("TAG")) head.bytes += whole.bytes.right(128);
    }
    mended = std::make_unique<TagLib::ByteVectorStream>(TagLib::ByteVector(head.bytes.constData(), uint(head.bytes.size())));
    opened = std::make_unique<TagLib::MPEG::File>(mended.get(), TagLib::ID3v2::FrameFactory::instance(), true,
                                                  TagLib::AudioProperties::Fast);
  } else {
    opened = std::make_unique<TagLib::MPEG::File>(name.constData(), true, TagLib::AudioProperties::Fast);
  }
  TagLib::MPEG::File& file = *opened;
  if (!file.isOpen()) return false;
  if (const TagLib::Tag* t = file.tag()) {
    f_.title = cleanField(q(t->title()));
    f_.artist = cleanField(q(t->artist()));
    f_.album = cleanField(q(t->album()));
    f_.comment = cleanField(q(t->comment()));
    f_.genre = cleanField(GenreName(q(t->genre())));
    f_.year = t->year() ? QString::number(t->year()) : QString();
    f_.track = int(t->track());
  }
  if (const auto* props = file.isValid() ? file.audioProperties() : nullptr) f_.copyrighted = props->isCopyrighted();
  if (file.hasID3v2Tag()) {
    TagLib::ID3v2::Tag* v2 = file.ID3v2Tag();
    const unsigned major = v2->header()->majorVersion();
    f_.tagVersion = major <= 2 ? 2 : 3;
    for (const TagLib::ID3v2::Frame* fr : v2->frameList()) {
      const TagLib::ByteVector id = fr->frameID();
      QString fid = QString::fromLatin1(id.data(), int(id.size()));
      // The library keeps frames in their ID3v2.4 form; an older tag's dates keep their own ids.
      if (major == 3 && fid == QLatin1String("TDRC")) fid = QStringLiteral("TYER");
      if (major == 3 && fid == QLatin1String("TDOR")) fid = QStringLiteral("TORY");
      f_.frames.append({fid, cleanField(q(fr->toString()))});
    }
  } else if (file.hasID3v1Tag()) {
    f_.tagVersion = 1;
  }
  return true;
}
