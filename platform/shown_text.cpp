/*
 * Shortens text in two steps: line by line, where long lines lose their middle and surplus lines
 * are dropped, then the joined result as a whole.
 */
#include "platform/shown_text.h"

namespace {
const QChar kEllipsis(0x2026);

// A cut at `at` moved off the second half of a character.
qsizetype whole(const QString& s, qsizetype at) {
  return at > 0 && at < s.size() && s.at(at).isLowSurrogate() ? at - 1 : at;
}

QString elided(const QString& line) {
  if (line.size() <= kShownLineMax) return line;
  // 299 / 2 gives 149 units a side; a tail moved back off a low surrogate has 150, which still
  // makes 300 at most.
  const qsizetype keep = (kShownLineMax - 1) / 2;
  const qsizetype head = whole(line, keep);
  const qsizetype tail = whole(line, line.size() - keep);
  return line.left(head) + kEllipsis + line.mid(tail);
}
}  // namespace

QString cutForDisplay(const QString& text) {
  QString out;
  qsizetype lines = 0;
  qsizetype start = 0;
  const qsizetype n = text.size();
  while (start <= n) {
    qsizetype end = start;
    while (end < n && text.at(end) != u'\r' && text.at(end) != u'\n') ++end;
    qsizetype next = end;
    if (next < n) next += (text.at(next) == u'\r' && next + 1 < n && text.at(next + 1) == u'\n') ? 2 : 1;
    if (++lines > kShownLinesMax) {
      out += kEllipsis;
      break;
    }
    out += elided(text.mid(start, end - start));
    out += QStringView(text).mid(end, next - end);
    // A line ending that closes the text starts no further line to count.
    if (next >= n) break;
    start = next;
  }
  // Sixty lines of 300 can still exceed 6000.
  if (out.size() > kShownTextMax) out = out.left(whole(out, kShownTextMax - 1)) + kEllipsis;
  return out;
}
