#include "playlist/playlist_files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "app/shared_procs.h"
#include "playlist/playlist_line.h"
#include "app/text_decode.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QChar q('"');

QString last3Upper(const QString& s) { return s.right(3).toUpper(); }

// hh:mm:ss.000 of the length on the line; 00:00:00.000 when it holds none.
QString asxDuration(const QString& line) {
  const auto ms = PlaylistLine::lengthMsOf(line);
  const qint64 total = ms ? *ms / 1000 : 0;
  const qint64 parts[3] = {total / 3600, (total / 60) % 60, total % 60};
  QString out;
  out.reserve(16);
  for (int k = 0; k < 3; ++k) {
    if (k) out += ':';
    if (parts[k] < 10) out += '0';
    out += QString::number(parts[k]);
  }
  out += QLatin1String(".000");
  return out;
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
  out.reserve(lines.size() * (kind == PlaylistKind::ASX ? 720 : 96) + 512);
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
        // Appended piece by piece: this format is ten lines an entry.
        auto gapParam = [&](QLatin1String name, QStringView value) {
          out += kCrLf;
          out += QLatin1String("<Param Name = \"");
          out += name;
          out += QLatin1String("\" Value = \"");
          out += value;
          out += QLatin1String("\" />");
          out += kCrLf;
        };
        out += QLatin1String("<Entry>\r\n<Title > ");
        out += title;
        out += QLatin1String("</Title>\r\n\r\n<Duration value = \"");
        out += asxDuration(line);
        out += QLatin1String("\" />\r\n");
        gapParam(QLatin1String("Name"), title);
        gapParam(QLatin1String("MediaType"), u"audio");
        gapParam(QLatin1String("MediaAttribute"), u"0");
        gapParam(QLatin1String("OriginalIndex"), QString::number(i));
        gapParam(QLatin1String("SourceURL"), p);
        gapParam(QLatin1String("type"), u"local");
        out += QLatin1String("\r\n<Ref href = \"");
        out += p;
        out += QLatin1String("\"/>\r\n</Entry>\r\n\r\n");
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
  QStringList out;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != '\r' && c != '\n') continue;
    out << text.mid(start, i - start);
    if (c == '\r' && i + 1 < n && text.at(i + 1) == '\n') ++i;
    start = i + 1;
  }
  out << text.mid(start);
  return out;
}

bool isSpace(QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of attribute `name` in `tag` (quoted with " or ', or bare), entities decoded; null when absent.
QString attribute(QStringView tag, QLatin1String name) {
  qsizetype i = 0;
  while ((i = tag.indexOf(name, i, Qt::CaseInsensitive)) >= 0) {
    const bool startsWord = i > 0 && isSpace(tag.at(i - 1));
    qsizetype j = i + name.size();
    i = j;
    if (!startsWord) continue;
    while (j < tag.size() && isSpace(tag.at(j))) ++j;
    if (j >= tag.size() || tag.at(j) != '=') continue;
    ++j;
    while (j < tag.size() && isSpace(tag.at(j))) ++j;
    if (j >= tag.size()) return QString();
    const QChar quote = tag.at(j);
    qsizetype k;
    if (quote == '"' || quote == '\'') {
      k = tag.indexOf(quote, j + 1);
      if (k < 0) return QString();
      return Xml_Decode(tag.mid(j + 1, k - j - 1).toString());
    }
    k = j;
    while (k < tag.size() && !isSpace(tag.at(k)) && tag.at(k) != '>' && !(tag.at(k) == '/' && k + 1 < tag.size()))
      ++k;
    return Xml_Decode(tag.mid(j, k - j).toString());
  }
  return QString();
}

bool endsWithUpper(const QString& v, const char* end) { return v.trimmed().toUpper().endsWith(QLatin1String(end)); }

// Calls fn for every start tag named `name` (any case) in `text`, given as the text from "<" to ">".
template <typename Fn>
void forEachTag(QStringView text, QLatin1String name, Fn fn) {
  const QString open = QStringLiteral("<") + name;
  qsizetype pos = 0;
  while ((pos = text.indexOf(open, pos, Qt::CaseInsensitive)) >= 0) {
    const qsizetype after = pos + open.size();
    if (after < text.size() && !isSpace(text.at(after)) && text.at(after) != '>' && text.at(after) != '/') {
      pos = after;
      continue;
    }
    const qsizetype close = text.indexOf('>', after);
    if (close < 0) return;
    fn(text.mid(pos, close - pos + 1));
    pos = close + 1;
  }
}

QStringList readPls(const QStringList& lines) {
  static const QRegularExpression key(QStringLiteral("^\\s*file\\s*\\d+\\s*=(.*)$"),
                                      QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  for (const QString& l : lines) {
    const QString t = l.trimmed();
    if (!t.startsWith(QLatin1String("file"), Qt::CaseInsensitive)) continue;
    const auto m = key.match(t);
    if (m.hasMatch() && !m.captured(1).trimmed().isEmpty()) out << m.captured(1).trimmed();
  }
  return out;
}

QStringList readAsx(const QString& text) {
  QStringList out;
  const QStringView all(text);
  // Each entry: its SourceURL parameter, or else its first Ref.
  forEachTag(all, QLatin1String("entry"), [&](QStringView openTag) {
    const qsizetype bodyStart = openTag.data() - all.data() + openTag.size();
    qsizetype end = all.indexOf(QLatin1String("</entry"), bodyStart, Qt::CaseInsensitive);
    if (end < 0) end = all.size();
    const QStringView body = all.mid(bodyStart, end - bodyStart);
    QString value;
    forEachTag(body, QLatin1String("param"), [&](QStringView tag) {
      if (value.isEmpty() &&
          attribute(tag, QLatin1String("name")).compare(QLatin1String("SourceURL"), Qt::CaseInsensitive) == 0)
        value = attribute(tag, QLatin1String("value")).trimmed();
    });
    if (value.isEmpty())
      forEachTag(body, QLatin1String("ref"), [&](QStringView tag) {
        if (value.isEmpty()) value = attribute(tag, QLatin1String("href")).trimmed();
      });
    if (!value.isEmpty() && !endsWithUpper(value, ".ASX")) out << value;
  });
  return out;
}

QStringList readWpl(const QString& text) {
  QStringList out;
  forEachTag(QStringView(text), QLatin1String("media"), [&](QStringView tag) {
    const QString v = attribute(tag, QLatin1String("src")).trimmed();
    if (!v.isEmpty() && !endsWithUpper(v, ".WPL") && !endsWithUpper(v, ".ASX")) out << v;
  });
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
  const QString text = Decode_Text(bytes);
  static const QRegularExpression plsKey(QStringLiteral("^[ \\t]*(\\[playlist\\]|file[ \\t]*\\d+[ \\t]*=)"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::MultilineOption);
  QStringList raw;
  if (plsKey.match(text).hasMatch()) raw = readPls(splitLines(text));
  else if (text.contains(QStringLiteral("<asx"), Qt::CaseInsensitive)) raw = readAsx(text);
  else if (text.contains(QStringLiteral("<?wpl"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("<smil"), Qt::CaseInsensitive))
    raw = readWpl(text);
  else raw = readPlain(splitLines(text));

  const QString base = playlistPath.isEmpty() ? QString() : QFileInfo(playlistPath).absolutePath();
  QStringList out;
  out.reserve(raw.size());
  for (const QString& r : raw) {
    const QString p = Resolve_Playlist_Entry(r, base);
    if (!p.isEmpty()) out << p;
  }
  return out;
}
