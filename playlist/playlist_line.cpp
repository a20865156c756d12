#include "playlist/playlist_line.h"


#include "app/cd_track.h"
#include "app/shared_procs.h"

namespace PlaylistLine {
namespace {
constexpr int kTitleWidth = 35;
constexpr int kFieldPad = 108;
constexpr int kFieldKeep = 49;

int digits(int n) { return int(QString::number(n).size()); }

// The first `n` characters, never splitting a surrogate pair.
QString leftChars(const QString& s, int n) {
  if (s.size() <= n) return s;
  if (n > 0 && s.at(n - 1).isHighSurrogate()) --n;
  return s.left(n);
}
}  // namespace

bool isCdText(const QString& text) { return text.startsWith(QStringLiteral("CD ")); }

QString build(int number, const QString& xfile, const QString& xtim, const QString& currentFolder) {
  const QString x = xfile.trimmed();
  QString title;
  QString path;
  if (isCdText(x)) {
    title = x;
    path = Cd_Track_Ref(Cd_Text_Track_Number(x));
  } else {
    title = File_Name_Of(x);
    if (x.contains('/')) {
      path = x;
    } else {
      QString folder = currentFolder;
      if (!folder.endsWith('/')) folder += '/';
      path = folder + x;
    }
  }
  QString field = leftChars(title, kTitleWidth);
  field += QString(kTitleWidth - field.size() + kFieldPad, ' ');
  const int w = digits(number);
  // " " + length, written over the field from position 44 - len - w (1-based), never lengthening it.
  const QString stamp = QStringLiteral(" ") + xtim;
  int start = 44 - int(xtim.size()) - w - 1;
  for (int k = 0; k < stamp.size(); ++k) {
    const int at = start + k;
    if (at >= 0 && at < field.size()) field[at] = stamp.at(k);
  }
  return QString::number(number) + QStringLiteral(". ") + field.left(kFieldKeep) + path;
}

QString pathOf(const QString& line) { return line.mid(51).trimmed(); }
QString lengthColumns(const QString& line) { return line.mid(40, 5); }

QString lengthField(const QString& line) {
  const QString head = line.left(46);
  if (head.size() < 46) return QString();
  // The length is the text after the blank written in front of it; titles may reach up to it.
  const QString tail = head.mid(36);
  const int lastBlankBeforeEnd = tail.left(tail.size() - 1).lastIndexOf(' ');
  return tail.mid(lastBlankBeforeEnd + 1).trimmed();
}

QString numberOf(const QString& line) {
  const int p = line.indexOf(QStringLiteral(". "));
  return p < 0 ? line : line.left(p);
}

std::optional<qint64> lengthMsOf(const QString& line) {
  if (line.size() < 46 || line.at(45) != '"') return std::nullopt;
  // digits ' two digits " ending in column 46
  if (!line.at(44).isDigit() || !line.at(43).isDigit() || line.at(42) != '\'') return std::nullopt;
  int k = 41;
  while (k >= 36 && line.at(k).isDigit()) --k;
  if (k == 41) return std::nullopt;
  const qint64 minutes = QStringView(line).mid(k + 1, 41 - k).toLongLong();
  const qint64 seconds = QStringView(line).mid(43, 2).toLongLong();
  return minutes * 60000 + seconds * 1000;
}

QString renumber(const QString& line, int number) {
  const int p = int(line.indexOf(QStringLiteral(". ")));
  if (p < 1 || line.size() < 46) return line;
  const int a = p;
  const int b = digits(number);
  QString s = QString::number(number) + line.mid(p);
  if (a > b) {
    s.insert(34, QString(a - b, ' '));
  } else if (a < b) {
    const int k = b - a;
    s.remove(34 - k, k);
  }
  // A length pushed past column 41 by a long title is put back in its place.
  const int c0 = int(s.indexOf(' ', 35));
  if (c0 >= 0) {
    const int c = c0 + 1;  // 1-based
    if (c > 41 && c - 7 >= 0 && 37 - b >= 0) {
      const QString seven = s.mid(c - 7, 7);
      for (int k = 0; k < seven.size(); ++k) {
        const int at = 37 - b + k;
        if (at < s.size()) s[at] = seven.at(k);
      }
    }
  }
  return s;
}

}  // namespace PlaylistLine

QString DurationText(qint64 ms, bool leadingBlank) {
  if (ms < 0) ms = 0;
  const qint64 m = ms / 60000;
  const qint64 s = (ms - m * 60000) / 1000;
  QString t = QString::number(m) + (s < 10 ? QStringLiteral("'0") : QStringLiteral("'")) + QString::number(s) +
              QChar('"');
  if (leadingBlank && m < 10) t.prepend(' ');
  return t;
}

QString LengthFromClockText(const QString& clockText) {
  QString t = clockText.trimmed();
  const int i = int(t.indexOf(' '));
  if (i >= 0) t.remove(i, 1);
  return t;
}
