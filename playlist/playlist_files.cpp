#include "playlist/playlist_files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <optional>
#include <vector>
#include <QUrl>

#include "app/shared_procs.h"
#include "playlist/playlist_line.h"
#include "app/text_decode.h"

namespace {
// Lines end with a line feed alone, as text files do here: qmmp reads a PLS file whose lines end
// with CR LF as an empty list. The reader takes both.
const QString kEol = QStringLiteral("\n");
const QChar q('"');

QString last3Upper(const QString& s) { return s.right(3).toUpper(); }

// hh:mm:ss.000 of an entry's length; 00:00:00.000 when it has none.
QString asxDuration(const QString& length) {
  const auto ms = durationTextMs(length);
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
  const QString name = fileNameOf(path);
  return name.size() < 4 ? QString() : name.left(name.size() - 4);
}

// An ASX reference as a URL: Audacious and the players that read ASX as XML take a bare path for
// no entry. Only a local path becomes a file URL; a CD track or a web address stays as it is.
QString asxReference(const QString& path) {
  if (!path.startsWith(QLatin1Char('/'))) return path;
  return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

QString param(const QString& name, const QString& value) {
  return QStringLiteral("<Param Name = ") + q + name + q + QStringLiteral(" Value = ") + q + value + q +
         QStringLiteral(" />");
}
}  // namespace

PlaylistKind playlistKindOf(const QString& listfile) {
  const QString k = last3Upper(listfile);
  if (k == "PLS") return PlaylistKind::PLS;
  if (k == "M3U") return PlaylistKind::M3U;
  if (k == "ASX") return PlaylistKind::ASX;
  if (k == "WPL") return PlaylistKind::WPL;
  return PlaylistKind::PLL;
}

QString playlistSaveName(const QString& listfile) {
  static const QStringList known = {"PLS", "PLL", "M3U", "ASX", "WPL"};
  return known.contains(last3Upper(listfile)) ? listfile : listfile + QStringLiteral(".PLL");
}

QString playlistListName(const QString& listfile) { return entryTitle(listfile); }

QByteArray writePlaylist(PlaylistKind kind, const QList<PlaylistEntry>& entries, const QString& listName) {
  QString out;
  out.reserve(entries.size() * (kind == PlaylistKind::ASX ? 720 : 96) + 512);
  auto put = [&](const QString& s) { out += s; out += kEol; };
  auto putGap = [&](const QString& s) { out += kEol; out += s; out += kEol; };
  switch (kind) {
    case PlaylistKind::PLS:
      put(QStringLiteral("[playlist]"));
      put(QStringLiteral("NumberOfEntries = ") + QString::number(entries.size()));
      break;
    case PlaylistKind::ASX:
      put(QStringLiteral("<Asx Version = ") + q + "3.0" + q + " >");
      putGap(param("IsMediaCollectionQueryResult", "1"));
      putGap(param("Name", xmlEscape(listName)));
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
  for (int i = 0; i < entries.size(); ++i) {
    const PlaylistEntry& entry = entries.at(i);
    const QString path = entry.path.trimmed();
    switch (kind) {
      case PlaylistKind::PLL:
      case PlaylistKind::M3U:
        put(path);
        break;
      case PlaylistKind::PLS:
        put(QStringLiteral("File") + QString::number(i + 1) + "=" + path);
        break;
      case PlaylistKind::ASX: {
        const QString title = xmlEscape(entryTitle(path));
        const QString p = xmlEscape(path);
        // Appended piece by piece: this format is ten entries an entry.
        auto gapParam = [&](QLatin1String name, QStringView value) {
          out += kEol;
          out += QLatin1String("<Param Name = \"");
          out += name;
          out += QLatin1String("\" Value = \"");
          out += value;
          out += QLatin1String("\" />");
          out += kEol;
        };
        out += QLatin1String("<Entry>\n<Title > ");
        out += title;
        out += QLatin1String("</Title>\n\n<Duration value = \"");
        out += asxDuration(entry.length);
        out += QLatin1String("\" />\n");
        gapParam(QLatin1String("Name"), title);
        gapParam(QLatin1String("MediaType"), u"audio");
        gapParam(QLatin1String("MediaAttribute"), u"0");
        gapParam(QLatin1String("OriginalIndex"), QString::number(i));
        gapParam(QLatin1String("SourceURL"), p);
        gapParam(QLatin1String("type"), u"local");
        out += QLatin1String("\n<Ref href = \"");
        out += xmlEscape(asxReference(path));
        out += QLatin1String("\"/>\n</Entry>\n\n");
        break;
      }
      case PlaylistKind::WPL:
        put(QStringLiteral("            <media src=") + q + xmlEscape(path) + q + "/>");
        break;
    }
  }
  if (kind == PlaylistKind::ASX) {
    put(QStringLiteral("</Asx>"));
    out += kEol;
  } else if (kind == PlaylistKind::WPL) {
    put(QStringLiteral("        </seq>"));
    put(QStringLiteral("    </body>"));
    put(QStringLiteral("</smil>"));
  }
  return out.toUtf8();
}

bool isPlaylistReaderName(const QString& listfile) {
  return listfile.size() >= 3 && QStringLiteral("PLL,PLS,M3U,ASX,WPL").contains(last3Upper(listfile));
}

bool isPlaylistFile(const QString& path, PlaylistEntryPoint from) {
  const QString end = path.right(4).toUpper();
  if (end == ".PLL" || end == ".PLS" || end == ".M3U") return true;
  if (end == ".ASX")
    return from == PlaylistEntryPoint::AddDialog || from == PlaylistEntryPoint::OpenDialog ||
           from == PlaylistEntryPoint::SearchAdd;
  return false;
}

QString xmlEscape(const QString& text) {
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

QString xmlDecode(const QString& text) {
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

namespace {
int hexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// A `file:` URL made into a local path as RFC 8089 reads it: the authority must be empty or
// "localhost"; the path is percent-decoded as UTF-8 bytes (Windows-1252 when they are not
// UTF-8). Null for a URL that names another host or no absolute path.
QString localPathOfFileUrl(const QString& url) {
  QStringView rest = QStringView(url).mid(5);  // after "file:"
  if (rest.startsWith(u"//")) {
    rest = rest.mid(2);
    const qsizetype slash = rest.indexOf(u'/');
    const QStringView host = slash < 0 ? rest : rest.left(slash);
    if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0) return QString();
    rest = slash < 0 ? QStringView() : rest.mid(slash);
  }
  if (!rest.startsWith(u'/')) return QString();
  for (const char16_t stop : {u'?', u'#'})
    if (const qsizetype at = rest.indexOf(QChar(stop)); at >= 0) rest = rest.left(at);
  QByteArray bytes;
  bytes.reserve(rest.size());
  qsizetype plain = 0;  // start of the run of characters since the last escape
  for (qsizetype i = 0; i < rest.size(); ++i) {
    if (rest.at(i) != u'%' || i + 2 >= rest.size() || hexValue(rest.at(i + 1)) < 0 || hexValue(rest.at(i + 2)) < 0)
      continue;
    bytes += rest.mid(plain, i - plain).toUtf8();
    bytes += char(hexValue(rest.at(i + 1)) * 16 + hexValue(rest.at(i + 2)));
    i += 2;
    plain = i + 1;
  }
  bytes += rest.mid(plain).toUtf8();
  QString path = isValidUtf8(bytes) ? QString::fromUtf8(bytes) : decodeWindows1252(bytes);
  // "file:///C:/x" is another system's drive path.
  if (path.size() >= 3 && path.at(0) == u'/' && path.at(1).isLetter() && path.at(2) == u':') path.remove(0, 1);
  return path;
}
}  // namespace

namespace {
// A cleaned path loses its last "/", which can bare a blank before it ("a /" is "a "): blanks at
// the ends are what every reader and writer drops, so they are dropped here too, and an entry reads
// back the same after any save.
QString cleanEntryPath(const QString& path) {
  QString p = QDir::cleanPath(path).trimmed();
  // Until nothing changes: a trim can bare another "/" ("a/ /" is "a/ ", then "a/").
  for (QString next; (next = QDir::cleanPath(p).trimmed()) != p;) p = next;
  return p;
}
}  // namespace

QString resolvePlaylistEntry(const QString& entry, const QString& baseFolder) {
  QString e = entry.trimmed();
  if (e.isEmpty()) return e;
  if (PlaylistLine::isCdText(e)) return e;
  if (e.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
    const QString local = localPathOfFileUrl(e);
    if (local.isNull()) return e;  // another host's file: kept as written, found missing
    e = local;
    if (e.startsWith('/')) return cleanEntryPath(e);
  }
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
  if (scheme.match(e).hasMatch()) return e;
  e.replace('\\', '/');
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
  if (drive.match(e).hasMatch()) return e;  // another system's drive: kept as it is, found missing
  if (e.startsWith('/')) return cleanEntryPath(e);
  if (baseFolder.isEmpty()) return cleanEntryPath(e);
  // Joined by hand: QDir takes a name starting with ":" for one of Qt's resources.
  return cleanEntryPath(baseFolder + u'/' + e);
}

bool hasControlCharacter(QStringView text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) return true;
  }
  return false;
}

namespace {
// How often a long read looks at its cancel flag.
constexpr int kCancelStride = 1024;

bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// The lines of the bytes, each decoded on its own: UTF-8 when it is valid UTF-8, else
// Windows-1252, so that one file may mix both as editors leave them. A line ends at CR, LF or
// CR LF.
QStringList decodeLines(const QByteArray& bytes, qsizetype from) {
  QStringList out;
  const char* p = bytes.constData();
  const qsizetype n = bytes.size();
  qsizetype start = from;
  auto take = [&](qsizetype end) {
    const QByteArray line = QByteArray::fromRawData(p + start, end - start);
    out << (isValidUtf8(line) ? QString::fromUtf8(line) : decodeWindows1252(line));
  };
  for (qsizetype i = from; i < n; ++i) {
    const char c = p[i];
    if (c != '\r' && c != '\n') continue;
    take(i);
    if (c == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
    start = i + 1;
  }
  take(n);
  return out;
}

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

// Text, or null when the bytes are not text in any encoding the reader knows: UTF-16 needs its
// byte-order mark; any NUL, or more than a few control characters, marks binary data.
std::optional<QStringList> textLines(const QByteArray& bytes) {
  QStringList lines;
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    const bool le = bytes.startsWith("\xFF\xFE");
    QStringDecoder dec(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
    const QString text = dec.decode(QByteArrayView(bytes.constData() + 2, bytes.size() - 2));
    if (dec.hasError() || text.contains(QChar(0))) return std::nullopt;
    // A surrogate without its pair is no text in any encoding.
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
      else if (text.at(i).isSurrogate()) return std::nullopt;
    }
    lines = splitLines(text);
  } else {
    if (bytes.contains('\0')) return std::nullopt;
    lines = decodeLines(bytes, bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0);
  }
  qsizetype controls = 0, total = 0;
  for (const QString& l : lines) {
    total += l.size() + 1;
    for (const QChar c : l) {
      const char16_t u = c.unicode();
      if ((u < 0x20 && u != '\t' && u != '\f' && u != '\v') || u == 0x7F || (u >= 0x80 && u < 0xA0)) ++controls;
    }
  }
  // A stray byte or two is an entry's fault (refused with that entry); more is not a playlist.
  if (controls > 16 || controls * 50 > total) return std::nullopt;
  return lines;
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
      return xmlDecode(tag.mid(j + 1, k - j - 1).toString());
    }
    k = j;
    while (k < tag.size() && !isSpace(tag.at(k)) && tag.at(k) != '>' && !(tag.at(k) == '/' && k + 1 < tag.size()))
      ++k;
    return xmlDecode(tag.mid(j, k - j).toString());
  }
  return QString();
}

bool endsWithUpper(const QString& v, const char* end) { return v.trimmed().toUpper().endsWith(QLatin1String(end)); }

// One pass over the markup: calls fn(name, closing, tag) for every tag outside comments, with
// `name` lower-cased and `tag` the text from "<" to ">". Each character is looked at a bounded
// number of times, whatever the nesting. False when cancelled.
template <typename Fn>
bool forEachTag(QStringView text, const std::atomic<bool>* cancel, Fn fn) {
  qsizetype pos = 0;
  int seen = 0;
  QString name;
  while ((pos = text.indexOf(u'<', pos)) >= 0) {
    if (++seen % kCancelStride == 0 && cancelled(cancel)) return false;
    if (text.mid(pos, 4) == u"<!--") {
      const qsizetype end = text.indexOf(u"-->", pos + 4);
      if (end < 0) return true;  // an unclosed comment runs to the end
      pos = end + 3;
      continue;
    }
    const qsizetype close = text.indexOf(u'>', pos + 1);
    if (close < 0) return true;
    qsizetype i = pos + 1;
    const bool closing = i < close && text.at(i) == u'/';
    if (closing) ++i;
    const qsizetype nameStart = i;
    while (i < close && !isSpace(text.at(i)) && text.at(i) != u'/') ++i;
    name = text.mid(nameStart, i - nameStart).toString().toLower();
    fn(QStringView(name), closing, text.mid(pos, close - pos + 1));
    pos = close + 1;
  }
  return true;
}

// ASX: each entry's SourceURL parameter, else its first Ref. An entry opened inside another, or
// never closed, ends where the next one starts.
bool readAsx(const QString& text, const std::atomic<bool>* cancel, QStringList& out) {
  bool inEntry = false;
  QString source, ref;
  auto finish = [&] {
    const QString value = !source.isEmpty() ? source : ref;
    if (inEntry && !value.isEmpty() && !endsWithUpper(value, ".ASX")) out << value;
    inEntry = false;
    source.clear();
    ref.clear();
  };
  const bool whole = forEachTag(QStringView(text), cancel, [&](QStringView name, bool closing, QStringView tag) {
    if (name == u"entry") {
      finish();
      inEntry = !closing;
      return;
    }
    if (!inEntry || closing) return;
    if (name == u"param" && source.isEmpty()) {
      if (attribute(tag, QLatin1String("name")).compare(QLatin1String("SourceURL"), Qt::CaseInsensitive) == 0)
        source = attribute(tag, QLatin1String("value")).trimmed();
    } else if (name == u"ref" && ref.isEmpty()) {
      ref = attribute(tag, QLatin1String("href")).trimmed();
    }
  });
  if (!whole) return false;
  finish();
  return true;
}

bool readWpl(const QString& text, const std::atomic<bool>* cancel, QStringList& out) {
  return forEachTag(QStringView(text), cancel, [&](QStringView name, bool closing, QStringView tag) {
    if (closing || name != u"media") return;
    const QString v = attribute(tag, QLatin1String("src")).trimmed();
    if (!v.isEmpty() && !endsWithUpper(v, ".WPL") && !endsWithUpper(v, ".ASX")) out << v;
  });
}

// PLS: the FileN keys in the order of their numbers, as other players read them; the first of
// two equal numbers wins.
bool readPls(const QStringList& lines, const std::atomic<bool>* cancel, QStringList& out) {
  std::vector<std::pair<qint64, QString>> found;
  int seen = 0;
  for (const QString& l : lines) {
    if (++seen % kCancelStride == 0 && cancelled(cancel)) return false;
    const QStringView t = QStringView(l).trimmed();
    if (!t.startsWith(u"file", Qt::CaseInsensitive)) continue;
    qsizetype i = 4;
    while (i < t.size() && (t.at(i) == u' ' || t.at(i) == u'\t')) ++i;
    const qsizetype digits = i;
    while (i < t.size() && t.at(i).isDigit() && i - digits < 9) ++i;
    if (i == digits) continue;
    const qint64 number = t.mid(digits, i - digits).toLongLong();
    while (i < t.size() && (t.at(i) == u' ' || t.at(i) == u'\t')) ++i;
    if (i >= t.size() || t.at(i) != u'=') continue;
    const QString value = t.mid(i + 1).trimmed().toString();
    if (!value.isEmpty()) found.emplace_back(number, value);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  qint64 last = -1;
  for (auto& [number, value] : found) {
    if (number == last) continue;
    last = number;
    out << std::move(value);
  }
  return true;
}

bool readPlain(const QStringList& lines, const std::atomic<bool>* cancel, QStringList& out) {
  int seen = 0;
  for (const QString& l : lines) {
    if (++seen % kCancelStride == 0 && cancelled(cancel)) return false;
    const QString t = l.trimmed();
    if (t.isEmpty() || t.startsWith('#')) continue;
    out << t;
  }
  return true;
}

PlaylistKind kindOfText(const QStringList& lines, const QString& playlistPath) {
  // The first line that says something, past an XML declaration and comments.
  for (const QString& l : lines) {
    QStringView t = QStringView(l).trimmed();
    while (!t.isEmpty()) {
      if (t.startsWith(u"<?xml", Qt::CaseInsensitive) || t.startsWith(u"<!--")) {
        const qsizetype end = t.indexOf(t.startsWith(u"<!--") ? u"-->" : u"?>");
        if (end < 0) { t = {}; break; }
        t = t.mid(end + (t.startsWith(u"<!--") ? 3 : 2)).trimmed();
        continue;
      }
      break;
    }
    if (t.isEmpty()) continue;
    if (t.startsWith(u"[playlist]", Qt::CaseInsensitive)) return PlaylistKind::PLS;
    if (t.startsWith(u"<asx", Qt::CaseInsensitive)) return PlaylistKind::ASX;
    if (t.startsWith(u"<?wpl", Qt::CaseInsensitive) || t.startsWith(u"<smil", Qt::CaseInsensitive))
      return PlaylistKind::WPL;
    if (t.startsWith(u"#EXTM3U", Qt::CaseInsensitive)) return PlaylistKind::M3U;
    break;
  }
  return playlistKindOf(playlistPath);
}
}  // namespace

PlaylistReadResult readPlaylistBytes(const QByteArray& bytes, const QString& playlistPath,
                                       const std::atomic<bool>* cancel) {
  PlaylistReadResult r;
  const std::optional<QStringList> lines = textLines(bytes);
  if (!lines) {
    r.status = PlaylistReadStatus::NotText;
    return r;
  }
  QStringList raw;
  bool whole = true;
  switch (kindOfText(*lines, playlistPath)) {
    case PlaylistKind::PLS: whole = readPls(*lines, cancel, raw); break;
    case PlaylistKind::ASX: whole = readAsx(lines->join('\n'), cancel, raw); break;
    case PlaylistKind::WPL: whole = readWpl(lines->join('\n'), cancel, raw); break;
    default: whole = readPlain(*lines, cancel, raw); break;
  }
  if (!whole) {
    r.status = PlaylistReadStatus::Cancelled;
    return r;
  }
  const QString base = playlistPath.isEmpty() ? QString() : QFileInfo(playlistPath).absolutePath();
  r.entries.reserve(raw.size());
  int seen = 0;
  for (const QString& e : raw) {
    if (++seen % kCancelStride == 0 && cancelled(cancel)) {
      r.entries.clear();
      r.status = PlaylistReadStatus::Cancelled;
      return r;
    }
    const QString p = resolvePlaylistEntry(e, base);
    if (p.isEmpty()) continue;
    // A line break or a NUL in a name would split or cut it wherever it is written next.
    if (hasControlCharacter(p)) {
      ++r.refused;
      continue;
    }
    r.entries << p;
  }
  r.status = PlaylistReadStatus::Ok;
  return r;
}

PlaylistReadResult readPlaylistFile(const QString& path, const std::atomic<bool>* cancel) {
  PlaylistReadResult r;
  const FileReadResult f = readRegularFile(path, kMaxPlaylistBytes);
  if (!f) {
    r.fileStatus = f.status;
    r.status = f.status == FileReadStatus::TooLarge ? PlaylistReadStatus::TooLarge : PlaylistReadStatus::Unreadable;
    return r;
  }
  r = readPlaylistBytes(f.bytes, path, cancel);
  r.fileStatus = FileReadStatus::Ok;
  return r;
}

QStringList readPlaylistEntries(const QByteArray& bytes, const QString& playlistPath) {
  return readPlaylistBytes(bytes, playlistPath).entries;
}

MessageText playlistLoadFailureText(const PlaylistReadResult& r) {
  switch (r.status) {
    case PlaylistReadStatus::Ok:
    case PlaylistReadStatus::Cancelled:
      return {0, ""};
    case PlaylistReadStatus::TooLarge:
      return kMsgPlaylistTooLarge;
    case PlaylistReadStatus::NotText:
      return kMsgPlaylistNotText;
    case PlaylistReadStatus::Unreadable:
      break;
  }
  return r.fileStatus == FileReadStatus::NotRegular ? kMsgNotRegularFile : kMsgPlaylistUnreadable;
}
