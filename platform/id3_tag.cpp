#include "platform/id3_tag.h"

#include <QFile>
#include <QRegularExpression>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegproperties.h>

namespace {
QString q(const TagLib::String& s) { return QString::fromStdWString(s.toWString()); }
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
  if (t.startsWith(QLatin1String("(RX)"))) return QStringLiteral("Remix");
  if (t.startsWith(QLatin1String("(CR)"))) return QStringLiteral("Cover");
  return t;
}

bool TagLibId3TagReader::ReadTag() {
  f_ = {};
  const QByteArray name = QFile::encodeName(FileName());
  if (name.isEmpty() || !QFile::exists(FileName())) return false;
  TagLib::MPEG::File file(name.constData(), true, TagLib::AudioProperties::Fast);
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
