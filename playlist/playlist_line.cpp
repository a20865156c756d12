/*
 * Converts between a playlist entry and one fixed-column text line, and between milliseconds and
 * length texts. entryFor() builds an entry and format() lays it out; parse() takes the line apart
 * again by position, since past the ". " after the number nothing marks where a field ends. Both
 * directions rely on the same columns, so a change to one must be matched in the other or stored
 * lines stop reading back.
 */
#include "playlist/playlist_line.h"

#include "app/cd_track.h"
#include "app/shared_procs.h"

namespace PlaylistLine {
namespace {
constexpr int kTitleWidth = 35;
constexpr int kFieldPad = 108;
constexpr int kFieldKeep = 49;
constexpr int kLengthEnd = 45;  // 0-based index of column 46, where every length text ends

int digits(int n) { return int(QString::number(n).size()); }

// The first `n` characters, never splitting a surrogate pair.
QString leftChars(const QString& s, int n) {
  if (s.size() <= n) return s;
  // A high surrogate in the last kept place would lose its partner, so the cut moves back by one.
  if (n > 0 && s.at(n - 1).isHighSurrogate()) --n;
  return s.left(n);
}

// Index of the first digit of a duration (digits ' two digits ") that ends at index `end`; -1 when
// none ends there.
int durationStart(QStringView s, int end, int floor) {
  if (end >= s.size() || end < 4 || s.at(end) != u'"' || !s.at(end - 1).isDigit() || !s.at(end - 2).isDigit() ||
      s.at(end - 3) != u'\'')
    return -1;
  // Minute digits are scanned leftwards, and `floor` keeps the scan out of the entry's number. For
  // 3'05" ending at index 45 the result is 41.
  int k = end - 4;
  while (k >= floor && s.at(k).isDigit()) --k;
  return k == end - 4 ? -1 : k + 1;
}
}  // namespace

bool isCdText(const QString& text) { return text.startsWith(QStringLiteral("CD ")); }

PlaylistEntry entryFor(int number, const QString& xfile, const QString& xtim, const QString& currentFolder) {
  PlaylistEntry e;
  e.number = number;
  e.length = xtim;
  const QString x = xfile.trimmed();
  if (isCdText(x)) {
    e.title = x;
    e.path = cdTrackRef(cdTextTrackNumber(x));
  } else {
    e.title = fileNameOf(x);
    if (x.contains('/')) {
      e.path = x;
    } else {
      QString folder = currentFolder;
      if (!folder.endsWith('/')) folder += '/';
      e.path = folder + x;
    }
  }
  return e;
}

QString format(const PlaylistEntry& e) {
  QString field = leftChars(e.title, kTitleWidth);
  // Padding well past kFieldKeep makes the later cut yield exactly 49 characters even for an empty
  // title, which fixes where the path starts.
  field += QString(kTitleWidth - field.size() + kFieldPad, ' ');
  const int w = digits(e.number);
  // " " + length, written over the field from position 44 - len - w (1-based), never lengthening it.
  const QString stamp = QStringLiteral(" ") + e.length;
  // The number's width is subtracted because number and ". " stand in front of the field. Number 7
  // with 3'05" gives 44 - 5 - 1 - 1 = 37; the three characters in front move the stamp to indexes
  // 40 to 45 of the line. With a wide number the stamp can cover the end of a long title.
  const int start = 44 - int(e.length.size()) - w - 1;
  for (int k = 0; k < stamp.size(); ++k) {
    const int at = start + k;
    if (at >= 0 && at < field.size()) field[at] = stamp.at(k);
  }
  return QString::number(e.number) + QStringLiteral(". ") + field.left(kFieldKeep) + e.path.trimmed();
}

QString shown(const PlaylistEntry& e) { return format(e).left(kLengthEnd + 1); }

PlaylistEntry parse(const QString& line) {
  PlaylistEntry e;
  const int dot = int(line.indexOf(QStringLiteral(". ")));
  int titleStart = 0;
  if (dot >= 0) {
    e.number = line.left(dot).toInt();
    titleStart = dot + 2;
  }
  e.path = pathOf(line);
  // The blank written in front of the length; the title field ends before it.
  int stampBlank = kLengthEnd;
  if (line.size() > kLengthEnd) {
    // The mark has six characters, so with its stamp blank it fills indexes 39 to 45.
    if (line.mid(kLengthEnd - 6, 7) == QStringLiteral(" ") + missingLengthText()) {
      e.length = missingLengthText();
      stampBlank = kLengthEnd - 6;
    } else if (const int s = durationStart(line, kLengthEnd, titleStart); s > titleStart && line.at(s - 1) == ' ') {
      e.length = line.mid(s, kLengthEnd + 1 - s);
      stampBlank = s - 1;
      // A one-digit minute had the leading blank when the column before is blank too (written
      // either way, that column holds the same blank).
      if (kLengthEnd - s == 4 && s - 2 >= titleStart && line.at(s - 2) == ' ') {
        // With 3'05" at index 41 and blanks at 39 and 40, the length becomes " 3'05"" and the
        // title field now ends before 39.
        e.length.prepend(' ');
        --stampBlank;
      }
    }
  }
  // The stamp may begin inside the title's 35 columns. Number 1234 with a six-character length has
  // titleStart 6 and stampBlank 39, which leaves 33 characters of title.
  QString title = line.mid(titleStart, std::max(0, std::min(kTitleWidth, stampBlank - titleStart)));
  while (title.endsWith(' ')) title.chop(1);
  e.title = title;
  return e;
}

QString build(int number, const QString& xfile, const QString& xtim, const QString& currentFolder) {
  return format(entryFor(number, xfile, xtim, currentFolder));
}

QString pathOf(const QString& line) { return line.mid(51).trimmed(); }
// Column 46 is left out, so 3'05" reads as " 3'05" without its closing double quote.
QString lengthColumns(const QString& line) { return line.mid(40, 5); }
QString lengthField(const QString& line) { return parse(line).length.trimmed(); }

QString numberOf(const QString& line) {
  const int p = int(line.indexOf(QStringLiteral(". ")));
  return p < 0 ? line : line.left(p);
}

std::optional<qint64> lengthMsOf(const QString& line) { return durationTextMs(parse(line).length); }

}  // namespace PlaylistLine

QString durationText(qint64 ms, bool leadingBlank) {
  if (ms < 0) ms = 0;
  const qint64 m = ms / 60000;
  // Part seconds are dropped: 185999 ms still gives 3'05".
  const qint64 s = (ms - m * 60000) / 1000;
  QString t = QString::number(m) + (s < 10 ? QStringLiteral("'0") : QStringLiteral("'")) + QString::number(s) +
              QChar('"');
  if (leadingBlank && m < 10) t.prepend(' ');
  return t;
}

std::optional<qint64> durationTextMs(const QString& length) {
  const QString t = length.trimmed();
  const int quote = int(t.indexOf('\''));
  // For 3'05" the quote is at 1 and the size is 5; a missing minute or a one-digit second fails
  // here.
  if (quote < 1 || t.size() != quote + 4 || !t.endsWith('"')) return std::nullopt;
  bool minutesOk = false, secondsOk = false;
  const qint64 m = QStringView(t).left(quote).toLongLong(&minutesOk);
  const qint64 s = QStringView(t).mid(quote + 1, 2).toLongLong(&secondsOk);
  // toLongLong() also accepts a sign, so the two second places are checked as digits themselves.
  if (!minutesOk || !secondsOk || m < 0 || !t.at(quote + 1).isDigit() || !t.at(quote + 2).isDigit()) return std::nullopt;
  return m * 60000 + s * 1000;
}

QString lengthFromClockText(const QString& clockText) {
  QString t = clockText.trimmed();
  const int i = int(t.indexOf(' '));
  // An inner blank would make the text too long for durationTextMs(): 3' 05" becomes 3'05".
  if (i >= 0) t.remove(i, 1);
  return t;
}
