#include "app/ini_reader.h"

#include <QFile>

#include "app/shared_procs.h"
#include "app/text_decode.h"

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

QString Cut_Value(const QString& value) {
  if (value.size() <= kMaxValue) return value;
  int n = kMaxValue;
  if (value.at(n - 1).isHighSurrogate()) --n;
  return value.left(n);
}

QString Shape_Default(const QString& def) {
  qsizetype e = def.size();
  while (e > 0 && isBlank(def[e - 1])) --e;
  return Cut_Value(def.left(e));
}

bool Find_Value(const QString& text, const QString& section, const QString& key, QString* value) {
  const QStringView wantSection = trimmed(section);
  const QStringView wantKey = trimmed(key);
  bool inSection = false;
  const QStringView all(text);
  qsizetype pos = 0;
  while (pos <= all.size()) {
    qsizetype end = all.indexOf(u'\n', pos);
    if (end < 0) end = all.size();
    const QStringView line = trimmed(all.mid(pos, end - pos));
    pos = end + 1;
    if (line.isEmpty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      const qsizetype close = line.indexOf(u']');
      const QStringView name = trimmed(close < 0 ? line.mid(1) : line.mid(1, close - 1));
      inSection = name.compare(wantSection, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inSection) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    if (trimmed(line.left(eq)).compare(wantKey, Qt::CaseInsensitive) != 0) continue;
    QStringView v = trimmed(line.mid(eq + 1));
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
      v = v.mid(1, v.size() - 2);
    if (value) *value = Cut_Value(v.toString());
    return true;
  }
  return false;
}
}  // namespace ini

QString Read_Ini_String(const QString& section, const QString& key, const QString& def, const QString& file) {
  QFile f(file);
  if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) return ini::Shape_Default(def);
  // A message file is a few kilobytes; a huge or foreign file is read only in part.
  constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
  const QString text = Decode_Text(f.read(kMaxBytes));
  QString value;
  if (ini::Find_Value(text, section, key, &value)) return value;
  return ini::Shape_Default(def);
}
