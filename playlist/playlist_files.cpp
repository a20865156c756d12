#include "playlist/playlist_files.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "app/shared_procs.h"
#include "playlist/playlist_line.h"
#include "playlist/text_decode.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QChar q('"');

QString last3Upper(const QString& s) { return s.right(3).toUpper(); }

// hh:mm:ss.000 of the length on the line; 00:00:00.000 when it holds none.
QString asxDuration(const QString& line) {
  const auto ms = PlaylistLine::lengthMsOf(line);
  const qint64 total = ms ? *ms / 1000 : 0;
  return QStringLiteral("%1:%2:%3.000")
      .arg(total / 3600, 2, 10, QChar('0'))
      .arg((total / 60) % 60, 2, 10, QChar('0'))
      .arg(total % 60, 2, 10, QChar('0'));
}

QString entryTitle(const QString& path) {
  const QString name = File_Name_Of(path);
  return name.size() < 4 ? QString() : name.left(name.size() - 4);
}

QString param(const QString& name, const QString& value) {
  return QStringLiteral("<Param Name = ") + q + name + q + QStringLiteral(" Value = ") + q + value + q +
         QStringLiteral(" />");
}
}  // namespace

PlaylistKind Playlist_Kind_Of(const QString& listfile) {
  const QString k = last3Upper(listfile);
  if (k == "PLS") return PlaylistKind::PLS;
  if (k == "M3U") return PlaylistKind::M3U;
  if (k == "ASX") return PlaylistKind::ASX;
  if (k == "WPL") return PlaylistKind::WPL;
  return PlaylistKind::PLL;
}

QString Playlist_Save_Name(const QString& listfile) {
  static const QStringList known = {"PLS", "PLL", "M3U", "ASX", "WPL"};
  return known.contains(last3Upper(listfile)) ? listfile : listfile + QStringLiteral(".PLL");
}

QString Playlist_List_Name(const QString& listfile) { return entryTitle(listfile); }

QByteArray Write_Playlist(PlaylistKind kind, const QStringList& lines, const QString& listName) {
  QString out;
  out.reserve(lines.size() * 96 + 512);
  auto put = [&](const QString& s) { out += s; out += kCrLf; };
  auto putGap = [&](const QString& s) { out += kCrLf; out += s; out += kCrLf; };
  switch (kind) {
    case PlaylistKind::PLS:
      put(QStringLiteral("[playlist]"));
      put(QStringLiteral("NumberOfEntries = ") + QString::number(lines.size()));
      break;
    case PlaylistKind::ASX:
      put(QStringLiteral("<Asx Version = ") + q + "3.0" + q + " >");
      putGap(param("IsMediaCollectionQueryResult", "1"));
      putGap(param("Name", Xml_Escape(listName)));
      putGap(param("AllowShuffle", "yes"));
      break;
    case PlaylistKind::WPL:
      put(QStringLiteral("<?wpl version=") + q + "1.0" + q + "?>");
      put(QStringLiteral("<smil>"));
      put(QStringLiteral("    <head>"));
      put(QStringLiteral("        <meta name=") + q + "Generator" + q + " content=" + q +
          "Microsoft Windows Media Player -- 9.0.0.2980" + q + "/>");
      put(QStringLiteral("        <author/>"));
      put(QStringLiteral("        <title>Quavermoor Playlist</title>"));
      put(QStringLiteral("    </head>"));
      put(QStringLiteral("    <body>"));
      put(QStringLiteral("        <seq>"));
      break;
    default:
      break;
  }
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    const QString path = line.mid(50).trimmed();
    switch (kind) {
      case PlaylistKind::PLL:
      case PlaylistKind::M3U:
        put(path);
        break;
      case PlaylistKind::PLS:
        put(QStringLiteral("File") + QString::number(i + 1) + "=" + path);
        break;
      case PlaylistKind::ASX: {
        const QString title = Xml_Escape(entryTitle(path));
        const QString p = Xml_Escape(path);
        put(QStringLiteral("<Entry>"));
        put(QStringLiteral("<Title > ") + title + QStringLiteral("</Title>"));
        putGap(QStringLiteral("<Duration value = ") + q + asxDuration(line) + q + " />");
        putGap(param("Name", title));
        putGap(param("MediaType", "audio"));
        putGap(param("MediaAttribute", "0"));
        putGap(param("OriginalIndex", QString::number(i)));
        putGap(param("SourceURL", p));
        putGap(param("type", "local"));
        putGap(QStringLiteral("<Ref href = ") + q + p + q + "/>");
        put(QStringLiteral("</Entry>"));
        out += kCrLf;
        break;
      }
      case PlaylistKind::WPL:
        put(QStringLiteral("            <media src=") + q + Xml_Escape(path) + q + "/>");
        break;
    }
  }
  if (kind == PlaylistKind::ASX) {
    put(QStringLiteral("</Asx>"));
    out += kCrLf;
  } else if (kind == PlaylistKind::WPL) {
    put(QStringLiteral("        </seq>"));
    put(QStringLiteral("    </body>"));
    put(QStringLiteral("</smil>"));
  }
  return out.toUtf8();
}

bool Is_Playlist_Reader_Name(const QString& listfile) {
  return listfile.size() >= 3 && QStringLiteral("PLL,PLS,M3U,ASX,WPL").contains(last3Upper(listfile));
}

bool Is_Playlist_File(const QString& path, PlaylistEntryPoint from) {
  const QString end = path.right(4).toUpper();
  if (end == ".PLL" || end == ".PLS" || end == ".M3U") return true;
  if (end == ".ASX")
    return from == PlaylistEntryPoint::AddDialog || from == PlaylistEntryPoint::OpenDialog ||
           from == PlaylistEntryPoint::SearchAdd;
  return false;
}

QString Xml_Escape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&': out += QStringLiteral("&amp;"); break;
      case '<': out += QStringLiteral("&lt;"); break;
      case '>': out += QStringLiteral("&gt;"); break;
      case '"': out += QStringLiteral("&quot;"); break;
      case '\'': out += QStringLiteral("&apos;"); break;
      default: out += c;
    }
  }
  return out;
}

QString Xml_Decode(const QString& text) {
  if (!text.contains('&')) return text;
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    if (text.at(i) != '&') { out += text.at(i); continue; }
    const int semi = int(text.indexOf(';', i + 1));
    if (semi < 0 || semi - i > 12) { out += text.at(i); continue; }
    const QString name = text.mid(i + 1, semi - i - 1);
    QString rep;
    if (name == "amp") rep = "&";
    else if (name == "lt") rep = "<";
    else if (name == "gt") rep = ">";
    else if (name == "quot") rep = "\"";
    else if (name == "apos") rep = "'";
    else if (name.startsWith('#')) {
      bool ok = false;
      const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                   : name.mid(1).toUInt(&ok, 10);
      if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
        const char32_t c32 = code;
        rep = QString::fromUcs4(&c32, 1);
      }
    }
    if (rep.isNull()) { out += text.at(i); continue; }
    out += rep;
    i = semi;
  }
  return out;
}

QString Resolve_Playlist_Entry(const QString& entry, const QString& baseFolder) {
  QString e = entry.trimmed();
  if (e.isEmpty()) return e;
  if (PlaylistLine::isCdText(e)) return e;
  if (e.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
    const QUrl url(e);
    const QString local = url.toLocalFile();
    return local.isEmpty() ? e : QDir::cleanPath(local);
  }
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
  if (scheme.match(e).hasMatch()) return e;
  e.replace('\\', '/');
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
  if (drive.match(e).hasMatch()) return e;  // another system's drive: kept as it is, found missing
  if (e.startsWith('/')) return QDir::cleanPath(e);
  if (baseFolder.isEmpty()) return QDir::cleanPath(e);
  return QDir::cleanPath(QDir(baseFolder).filePath(e));
}

namespace {
QStringList splitLines(const QString& text) {
  static const QRegularExpression ends(QStringLiteral("\r\n|\r|\n"));
  return text.split(ends);
}

// The value of attribute `name` in `tag` (quoted with " or '), entities decoded; null when absent.
QString attribute(const QString& tag, const QString& name) {
  static QHash<QString, QRegularExpression> cache;
  auto found = cache.find(name);
  if (found == cache.end())
    found = cache.insert(name, QRegularExpression(QStringLiteral("\\b") + name +
                                                      QStringLiteral("\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"),
                                                  QRegularExpression::CaseInsensitiveOption));
  const auto m = found->match(tag);
  if (!m.hasMatch()) return QString();
  const QString v = m.captured(2).isNull() ? m.captured(3) : m.captured(2);
  return Xml_Decode(v.isNull() ? QStringLiteral("") : v);
}

bool endsWithUpper(const QString& v, const char* end) { return v.trimmed().toUpper().endsWith(QLatin1String(end)); }

QStringList readPls(const QStringList& lines) {
  static const QRegularExpression key(QStringLiteral("^\\s*file\\s*\\d+\\s*=(.*)$"),
                                      QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  for (const QString& l : lines) {
    const auto m = key.match(l);
    if (m.hasMatch() && !m.captured(1).trimmed().isEmpty()) out << m.captured(1).trimmed();
  }
  return out;
}

QStringList readAsx(const QString& text) {
  static const QRegularExpression entryRe(QStringLiteral("<entry\\b[^>]*>(.*?)</entry\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression paramRe(QStringLiteral("<param\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression refRe(QStringLiteral("<ref\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  auto it = entryRe.globalMatch(text);
  while (it.hasNext()) {
    const QString body = it.next().captured(1);
    QString value;
    auto params = paramRe.globalMatch(body);
    while (params.hasNext() && value.isEmpty()) {
      const QString tag = params.next().captured(0);
      if (attribute(tag, QStringLiteral("name")).compare(QStringLiteral("SourceURL"), Qt::CaseInsensitive) == 0)
        value = attribute(tag, QStringLiteral("value")).trimmed();
    }
    if (value.isEmpty()) {
      const auto ref = refRe.match(body);
      if (ref.hasMatch()) value = attribute(ref.captured(0), QStringLiteral("href")).trimmed();
    }
    if (!value.isEmpty() && !endsWithUpper(value, ".ASX")) out << value;
  }
  return out;
}

QStringList readWpl(const QString& text) {
  static const QRegularExpression mediaRe(QStringLiteral("<media\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  auto it = mediaRe.globalMatch(text);
  while (it.hasNext()) {
    const QString v = attribute(it.next().captured(0), QStringLiteral("src")).trimmed();
    if (!v.isEmpty() && !endsWithUpper(v, ".WPL") && !endsWithUpper(v, ".ASX")) out << v;
  }
  return out;
}

QStringList readPlain(const QStringList& lines) {
  QStringList out;
  for (const QString& l : lines) {
    const QString t = l.trimmed();
    if (t.isEmpty() || t.startsWith('#')) continue;
    out << t;
  }
  return out;
}
}  // namespace

QStringList Read_Playlist_Entries(const QByteArray& bytes, const QString& playlistPath) {
  const QString text = Decode_Text_File(bytes);
  const QStringList lines = splitLines(text);
  static const QRegularExpression plsKey(QStringLiteral("^\\s*(\\[playlist\\]|file\\s*\\d+\\s*=)"),
                                         QRegularExpression::CaseInsensitiveOption);
  QStringList raw;
  bool pls = false;
  for (const QString& l : lines) {
    if (plsKey.match(l).hasMatch()) { pls = true; break; }
  }
  if (pls) raw = readPls(lines);
  else if (text.contains(QStringLiteral("<asx"), Qt::CaseInsensitive)) raw = readAsx(text);
  else if (text.contains(QStringLiteral("<?wpl"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("<smil"), Qt::CaseInsensitive))
    raw = readWpl(text);
  else raw = readPlain(lines);

  const QString base = playlistPath.isEmpty() ? QString() : QFileInfo(playlistPath).absolutePath();
  QStringList out;
  out.reserve(raw.size());
  for (const QString& r : raw) {
    const QString p = Resolve_Playlist_Entry(r, base);
    if (!p.isEmpty()) out << p;
  }
  return out;
}
