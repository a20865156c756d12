/*
 * Turns INI text in the style of QSettings into a map from "section/key" to value, and such a map
 * back into text. Reading goes line by line, with a current section that prefixes the keys after
 * it. Writing has two forms: one builds the text from the map alone, the other walks the earlier
 * text, copies its comments, blank lines and headers, and puts the new values into its key lines.
 * Each escape helper has a counterpart that undoes it, so a change to one side must be matched on
 * the other.
 */
#include "formats/settings_ini.h"

#include <QStringList>

#include "formats/text_decode.h"

namespace settings_ini {
namespace {
// ASCII digits only, so the number conversions that follow this test cannot fail.
bool isHex(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Backslash escapes as QSettings writes them; any other backslash stays as the user wrote it. The
// letter escapes of controls ("\n", "\t", ...) count only inside quotes, where QSettings puts
// them: outside, "C:\music\new" is the path it looks like.
QString unescape(QStringView v, bool quoted) {
  QString out;
  out.reserve(v.size());
  for (qsizetype i = 0; i < v.size(); ++i) {
    const QChar c = v.at(i);
    if (c != u'\\' || i + 1 >= v.size()) {
      out += c;
      continue;
    }
    const QChar n = v.at(i + 1);
    // Only the backslash is emitted; the letter after it is copied by the next pass of the loop.
    if (!quoted && QStringView(u"abfnrtv0").contains(n)) {
      out += c;
      continue;
    }
    switch (n.unicode()) {
      case '\\': case '"': case '\'': case ';': case ',': case '=': out += n; ++i; continue;
      case 'a': out += QChar(7); ++i; continue;
      case 'b': out += QChar(8); ++i; continue;
      case 'f': out += QChar(12); ++i; continue;
      case 'n': out += QChar(10); ++i; continue;
      case 'r': out += QChar(13); ++i; continue;
      case 't': out += QChar(9); ++i; continue;
      case 'v': out += QChar(11); ++i; continue;
      case 'x': {
        // At most four digits are taken, the number escapeValue writes, so "\x00e9a" is U+00E9
        // followed by a plain "a". With no digit at all the backslash stays as text.
        qsizetype j = i + 2;
        uint code = 0;
        while (j < v.size() && j < i + 2 + 4 && isHex(v.at(j))) code = code * 16 + uint(QString(v.at(j++)).toUInt(nullptr, 16));
        if (j == i + 2) { out += c; continue; }
        out += QChar(char16_t(code));
        i = j - 1;
        continue;
      }
      case '0': {
        // Up to five octal digits may follow the zero: "\0101" gives code 65, "A", and a bare "\0"
        // gives code 0.
        qsizetype j = i + 2;
        uint code = 0;
        while (j < v.size() && j < i + 2 + 5 && v.at(j) >= u'0' && v.at(j) <= u'7') code = code * 8 + uint(v.at(j++).unicode() - '0');
        out += QChar(char16_t(code & 0xFFFF));
        i = j - 1;
        continue;
      }
      default:
        out += c;  // kept: "C:\music" stays "C:\music"
        continue;
    }
  }
  return out;
}

QString valueOf(QStringView raw) {
  QStringView v = raw.trimmed();
  bool quoted = false;
  if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"') {
    // One quoted string, as QSettings writes a value with ";", "," or edge blanks.
    bool closedEarly = false;
    // Looks for an unescaped quote before the last character. In "a","b" the quote after a ends
    // the first string early, so the outer quotes are no pair and stay in the value; in "a\"b" the
    // inner quote is skipped with its backslash and the outer pair is removed.
    for (qsizetype i = 1; i + 1 < v.size(); ++i) {
      if (v.at(i) == u'\\') { ++i; continue; }
      if (v.at(i) == u'"') { closedEarly = true; break; }
    }
    if (!closedEarly) {
      v = v.mid(1, v.size() - 2);
      quoted = true;
    }
  }
  QString s = unescape(v, quoted);
  // Undoes the doubling of a leading "@" in escapeValue: "@@x" is read as "@x".
  if (s.startsWith(QLatin1String("@@"))) s.remove(0, 1);
  return s;
}

// Undoes escapeKey: a backslash becomes "/", "%20" a blank and "%U0416" the character U+0416. A
// percent sign without enough hex digits after it stays as it is, so "100%" is read unchanged.
QString unescapeKey(QStringView k) {
  QString out;
  for (qsizetype i = 0; i < k.size(); ++i) {
    const QChar c = k.at(i);
    if (c == u'\\') { out += u'/'; continue; }
    if (c == u'%' && i + 2 < k.size() + 1) {
      if (i + 5 < k.size() + 0 && k.at(i + 1) == u'U' && isHex(k.at(i + 2)) && isHex(k.at(i + 3)) && isHex(k.at(i + 4)) &&
          isHex(k.at(i + 5))) {
        out += QChar(char16_t(k.mid(i + 2, 4).toString().toUInt(nullptr, 16)));
        i += 5;
        continue;
      }
      if (i + 2 < k.size() && isHex(k.at(i + 1)) && isHex(k.at(i + 2))) {
        out += QChar(char16_t(k.mid(i + 1, 2).toString().toUInt(nullptr, 16)));
        i += 2;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// Output is plain ASCII. The escapes stand for UTF-16 units, not UTF-8 bytes: U+00E9 becomes
// "%E9", and a character beyond U+FFFF becomes two "%U" groups. "%" and "=" are escaped too, so a
// key cannot be misread as an escape or end at its own equals sign.
void escapeKey(const QString& key, QByteArray& out) {
  static const char hex[] = "0123456789ABCDEF";
  for (const QChar qc : key) {
    const char16_t c = qc.unicode();
    if (c == '/') {
      out += '\\';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.') {
      out += char(c);
    } else if (c <= 0xFF) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += "%U";
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 15];
    }
  }
}

void escapeValue(const QString& value, QByteArray& out) {
  static const char hex[] = "0123456789abcdef";
  QString s = value;
  if (s.startsWith(u'@')) s.prepend(u'@');
  const bool quote = s.contains(u';') || s.contains(u',') || s.contains(u'=') || s.startsWith(u'"') ||
                     (!s.isEmpty() && (s.front().isSpace() || s.back().isSpace()));
  // Always four digits, so a hex digit that follows in the text is not swallowed: a newline before
  // "1" gives "\x000a1", where "\xa1" would read as one character. This form is also decoded
  // outside quotes, unlike "\n".
  auto escaped = [&](char16_t c) {
    out += "\\x";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 15];
  };
  if (quote) out += '"';
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s.at(i).unicode();
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      default: break;
    }
    // Both halves of a pair must be converted together, since one half alone has no UTF-8 form.
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      out += QStringView(s).mid(i, 2).toUtf8();
      ++i;
      continue;
    }
    // Controls, and surrogates that make no pair, as four-digit escapes: the file stays text.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || QChar::isSurrogate(c) || (QChar(c).isSpace() && c > 0x7F)) {
      escaped(c);
      continue;
    }
    out += QStringView(s).mid(i, 1).toUtf8();
  }
  if (quote) out += '"';
}
}  // namespace

// A list is joined by hand because QVariant's own conversion gives text only for a list of one
// item.
QString textOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(u',');
  return v.toString();
}

Values parse(const QByteArray& bytes) {
  Values out;
  QString section;
  qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  while (start <= bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    const QString line = decodeLine8bit(QByteArrayView(bytes.constData() + start, end - start));
    start = end + 1;
    const QStringView t = QStringView(line).trimmed();
    if (t.isEmpty() || t.front() == u';' || t.front() == u'#') continue;
    if (t.front() == u'[') {
      const qsizetype close = t.lastIndexOf(u']');
      // Without a closing bracket the rest of the line is the name: "[Audio" and "[Audio]" both
      // give "Audio".
      const QStringView raw = t.mid(1, (close < 0 ? t.size() : close) - 1).trimmed();
      if (raw.compare(u"General", Qt::CaseInsensitive) == 0) section.clear();
      else if (raw.compare(u"%General", Qt::CaseInsensitive) == 0) section = QStringLiteral("General");
      else section = unescapeKey(raw);
      continue;
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0) continue;
    // The first "=" splits the line, so a value may hold more of them.
    const QString key = unescapeKey(t.left(eq).trimmed());
    if (key.isEmpty()) continue;
    const QString full = section.isEmpty() ? key : section + u'/' + key;
    // A key with an empty part ("a//b", "x/") names nothing the program can write again.
    if (full.startsWith(u'/') || full.endsWith(u'/') || full.contains(QLatin1String("//"))) continue;
    // The first of two equal keys wins, as the program's other readers have it.
    if (!out.contains(full)) out.insert(full, valueOf(t.mid(eq + 1)));
  }
  return out;
}

QByteArray write(const Values& values) {
  // Sections in order, [General] first; within a section the keys in order.
  QMap<QString, QList<QPair<QString, QString>>> sections;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    // Only the first slash separates the section: "Audio/Out/Rate" goes under [Audio] as
    // "Out\Rate", which parse turns back into the same full key.
    const qsizetype slash = it.key().indexOf(u'/');
    const QString section = slash > 0 ? it.key().left(slash) : QString();
    const QString key = slash > 0 ? it.key().mid(slash + 1) : it.key();
    if (key.isEmpty()) continue;
    sections[section].append({key, textOf(it.value())});
  }
  QByteArray out;
  bool first = true;
  for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
    if (!first) out += '\n';
    first = false;
    out += '[';
    if (it.key().isEmpty()) {
      out += "General";
    } else if (it.key() == QLatin1String("General")) {
      out += "%General";
    } else if (it.key().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
      // "general" would read as the keys of no section: its first letter goes escaped.
      out += QByteArray("%") + QByteArray::number(it.key().at(0).unicode(), 16).toUpper();
      // "general" is written as "%67eneral"; parse compares the name with "General" before
      // decoding it, so the two no longer match.
      escapeKey(it.key().mid(1), out);
    } else {
      escapeKey(it.key(), out);
    }
    out += "]\n";
    for (const auto& [key, value] : it.value()) {
      escapeKey(key, out);
      out += '=';
      escapeValue(value, out);
      out += '\n';
    }
  }
  return out;
}
}  // namespace settings_ini

namespace settings_ini {
namespace {
// A line that Parse reads as no section and no key.
bool isCommentLine(QStringView t) {
  // Blank lines are not counted, so a file with blanks but no comments is still written afresh.
  // The test for "=" must agree with parse, or a line it reads as a key would be kept as a
  // comment.
  if (t.isEmpty()) return false;
  if (t.front() == u';' || t.front() == u'#') return true;
  return t.front() != u'[' && t.indexOf(u'=') <= 0;
}

// Must name sections just as parse does, with an empty string for [General], because the result is
// looked up in the pending values.
QString sectionOf(QStringView t) {
  const qsizetype close = t.lastIndexOf(u']');
  const QStringView raw = t.mid(1, (close < 0 ? t.size() : close) - 1).trimmed();
  if (raw.compare(u"General", Qt::CaseInsensitive) == 0) return QString();
  if (raw.compare(u"%General", Qt::CaseInsensitive) == 0) return QStringLiteral("General");
  return unescapeKey(raw);
}

void keyLine(const QString& key, const QString& value, QByteArray& out) {
  escapeKey(key, out);
  out += '=';
  escapeValue(value, out);
  out += '\n';
}
}  // namespace

QByteArray write(const Values& values, const QByteArray& previous) {
  const qsizetype begin = previous.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  QList<QByteArray> lines = previous.mid(begin).split('\n');
  // Splitting text that ends in a newline leaves an empty last piece, which would come out as an
  // extra blank line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  bool comments = false;
  for (const QByteArray& l : lines)
    if (isCommentLine(QStringView(decodeLine8bit(l)).trimmed())) comments = true;
  // Without comments the file is written in its usual order.
  if (!comments) return write(values);

  // The values still to write, by section.
  QMap<QString, QList<QPair<QString, QString>>> pending;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    const qsizetype slash = it.key().indexOf(u'/');
    const QString section = slash > 0 ? it.key().left(slash) : QString();
    const QString key = slash > 0 ? it.key().mid(slash + 1) : it.key();
    if (!key.isEmpty()) pending[section].append({key, textOf(it.value())});
  }
  // Hands out a value once and removes it, which is why a repeated key finds nothing the second
  // time.
  auto take = [&](const QString& section, const QString& key, QString* value) {
    auto s = pending.find(section);
    if (s == pending.end()) return false;
    for (qsizetype i = 0; i < s->size(); ++i)
      if (s->at(i).first == key) {
        *value = s->at(i).second;
        s->removeAt(i);
        return true;
      }
    return false;
  };

  QByteArray out;
  QByteArray trailing;  // comments and blanks after a section's last key: they stay after its new keys
  QString section;
  // Writes the section's remaining values, then the held comments and blanks. The entry must be
  // erased, because whatever is still pending after the last line is written again as a new
  // section.
  auto endSection = [&] {
    auto s = pending.find(section);
    if (s != pending.end()) {
      for (const auto& [key, value] : *s) keyLine(key, value, out);
      pending.erase(s);
    }
    out += trailing;
    trailing.clear();
  };
  for (const QByteArray& raw : lines) {
    const QString decoded = decodeLine8bit(raw);
    const QStringView t = QStringView(decoded).trimmed();
    if (t.isEmpty() || isCommentLine(t)) {
      // Held back until the next line is known: the text goes out above the next key that is kept,
      // or at the end of the section. If the key below a comment is dropped, the comment waits for
      // the one after it.
      trailing += raw + '\n';
      continue;
    }
    if (t.front() == u'[') {
      endSection();
      section = sectionOf(t);
      out += raw + '\n';
      continue;
    }
    // Always above 0 here, as lines without a usable "=" were taken as comments above.
    const qsizetype eq = t.indexOf(u'=');
    const QString key = unescapeKey(t.left(eq).trimmed());
    QString value;
    // A key that is gone, or the second of two equal keys, loses its line.
    if (!take(section, key, &value)) continue;
    out += trailing;
    trailing.clear();
    keyLine(key, value, out);
  }
  // No header follows the last section, so its new keys and held comments are flushed here.
  endSection();
  // Sections the file did not have, in the usual form.
  QMap<QString, QVariant> rest;
  for (auto it = pending.cbegin(); it != pending.cend(); ++it)
    for (const auto& [key, value] : it.value()) rest.insert(it.key().isEmpty() ? key : it.key() + u'/' + key, value);
  if (!rest.isEmpty()) {
    // One blank line sets the new sections apart, unless the text already ends with one.
    if (!out.isEmpty() && !out.endsWith("\n\n")) out += '\n';
    out += write(rest);
  }
  return out;
}
}  // namespace settings_ini
