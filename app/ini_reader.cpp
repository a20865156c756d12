/*
 * Reads values from INI text, with a default wherever the file, section or key is missing.
 * readIniString reads the file on each call and stops at the first match, while MessageCatalogue
 * keeps one whole section in memory under a lock. Both go through forEachEntry, so they agree on
 * blanks, quotes, letter case and duplicates.
 */
#include "app/ini_reader.h"

#include <QMutexLocker>

#include "app/shared_procs.h"
#include "formats/regular_file.h"
#include "formats/text_decode.h"

namespace ini {
namespace {
bool isBlank(QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

QStringView trimmed(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.mid(b, e - b);
}
}  // namespace

QString cutValue(const QString& value) {
  if (value.size() <= kMaxValue) return value;
  int n = kMaxValue;
  // Steps back one unit rather than cut a surrogate pair in half, which would leave an invalid
  // last character.
  if (value.at(n - 1).isHighSurrogate()) --n;
  return value.left(n);
}

QString shapeDefault(const QString& def) {
  // Only trailing blanks go; leading ones stay part of the default.
  qsizetype e = def.size();
  while (e > 0 && isBlank(def[e - 1])) --e;
  return cutValue(def.left(e));
}

namespace {
// Calls fn(key, value) for each entry of `section` in file order; fn returns false to stop.
template <typename Fn>
void forEachEntry(const QString& text, const QString& section, Fn fn) {
  const QStringView wantSection = trimmed(section);
  bool inSection = false;
  const QStringView all(text);
  qsizetype pos = 0;
  // pos may equal the size, which gives one last empty line; the next pos is past the end and
  // stops the loop, with or without a final newline.
  while (pos <= all.size()) {
    qsizetype end = all.indexOf(u'\n', pos);
    if (end < 0) end = all.size();
    const QStringView line = trimmed(all.mid(pos, end - pos));
    pos = end + 1;
    if (line.isEmpty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      const qsizetype close = line.indexOf(u']');
      // A header without its closing bracket still counts: "[msgIT" opens section msgIT.
      const QStringView name = trimmed(close < 0 ? line.mid(1) : line.mid(1, close - 1));
      inSection = name.compare(wantSection, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inSection) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    QStringView v = trimmed(line.mid(eq + 1));
    // Quotes go after the trimming, so blanks inside them survive: key = " a " gives a value of
    // three characters.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
      v = v.mid(1, v.size() - 2);
    if (!fn(trimmed(line.left(eq)), v)) return;
  }
}
}  // namespace

bool findValue(const QString& text, const QString& section, const QString& key, QString* value) {
  const QStringView wantKey = trimmed(key);
  bool found = false;
  forEachEntry(text, section, [&](QStringView k, QStringView v) {
    if (k.compare(wantKey, Qt::CaseInsensitive) != 0) return true;
    // value may be null to test only for presence; it stays untouched when the key is not found.
    if (value) *value = cutValue(v.toString());
    found = true;
    return false;
  });
  return found;
}

QHash<QString, QString> readSection(const QString& text, const QString& section) {
  QHash<QString, QString> out;
  forEachEntry(text, section, [&](QStringView k, QStringView v) {
    const QString key = k.toString().toLower();
    // The first of several equal keys wins, as in findValue.
    if (!out.contains(key)) out.insert(key, cutValue(v.toString()));
    return true;
  });
  return out;
}

QString readFileText(const QString& file) {
  // A message file is a few kilobytes; a huge or foreign file is read only in part.
  constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
  const FileReadResult r = readRegularFile(file, kMaxBytes, OverLimit::ReadPrefix);
  return r ? decodeText(r.bytes) : QString();
}
}  // namespace ini

QString readIniString(const QString& section, const QString& key, const QString& def, const QString& file) {
  if (file.isEmpty()) return ini::shapeDefault(def);
  QString value;
  // An entry that exists but is empty returns the empty text, not the default.
  if (ini::findValue(ini::readFileText(file), section, key, &value)) return value;
  return ini::shapeDefault(def);
}

QString MessageCatalogue::lookup(const QString& file, const QString& section, int number, const QString& english) {
  QMutexLocker hold(&lock_);
  // One file and section are held at a time, so alternating between two rereads on each call.
  // Changes on disk are seen only after reload.
  if (!loaded_ || file != file_ || section != section_) {
    file_ = file;
    section_ = section;
    values_ = file.isEmpty() ? QHash<QString, QString>() : ini::readSection(ini::readFileText(file), section);
    loaded_ = true;
    ++reads_;
  }
  const auto it = values_.constFind(QString::number(number));
  return it != values_.cend() ? *it : ini::shapeDefault(english);
}

void MessageCatalogue::reload() {
  QMutexLocker hold(&lock_);
  loaded_ = false;
  values_.clear();
}

MessageCatalogue& messageCatalogue() {
  static MessageCatalogue catalogue;
  return catalogue;
}

QString msgSectionFor(const QString& langCode) {
  // Pads or cuts to exactly five characters: "IT" gives "msgIT", "E" gives "msgE " and "ITA" also
  // gives "msgIT". The padding does no harm, since forEachEntry trims section names.
  return (QStringLiteral("msg") + langCode).leftJustified(5, ' ', true);
}
